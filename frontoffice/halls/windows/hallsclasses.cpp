#include "frontoffice/halls/windows/hallsclasses.h"

#include <memory>
#include <string>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/controls/controlclasses.h"

namespace salones {

void TSalonRedodidObject::Facturar(std::function<void()> done)
{
    DbReport(DbReportKind::DebugLog,
             "Facturación de salones no disponible: redodid " + std::to_string(redodid_.GetLocalizador()));
    if (done) done();
}

}  // namespace salones

void RegisterHallsClasses()
{
    auto& registry = ClassRegistry();
    registry.Register("TSalonDia", [] { return std::unique_ptr<TObject>(std::make_unique<salones::TSalonDiaObject>()); });
    registry.Register("TSalonRedodid", [] { return std::unique_ptr<TObject>(std::make_unique<salones::TSalonRedodidObject>()); });
}
