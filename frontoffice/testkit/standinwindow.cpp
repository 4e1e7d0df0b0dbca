#include "frontoffice/testkit/standinwindow.h"

#include <memory>
#include <utility>

TStandInWindow::TStandInWindow(TComponent* owner, std::string name) : TQForm(owner), name_(std::move(name)) { SetCaption(name_); }

std::vector<std::string>& TStandInWindow::Calls()
{
    static std::vector<std::string> calls;
    return calls;
}

TClassRegistry::Factory TStandInWindow::Factory(std::string name)
{
    return [name = std::move(name)] { return std::unique_ptr<TObject>(Create<TStandInWindow>(nullptr, name)); };
}

// For a window named "W", kind 'C' and numero 7 give "W C7".
void TStandInWindow::Note(char kind, int32_t numero) { Calls().push_back(name_ + " " + kind + std::to_string(numero)); }
