// The eight code-table pages.
#include "frontoffice/config/codetablepages.h"

#include "frontoffice/client/credentials.h"
#include "frontoffice/controls/qpopupmenu.h"

namespace {

// SetModo adds this number to the menu and PopupMenuOnClick recognises it, so both must use the
// same constant.
constexpr int32_t kAveriasCommand = 49;  // "~Averías"

}  // namespace

// --- the pages ---------------------------------------------------------------------------------

void TMlPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("MAILING", 25, 13, {{"Nombre", 2, 25, 0, 13, 25}});
}

void TTnPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("TECNICO", 25, 13, {{"Nombre", 2, 25, 25, 13, 25}, {"Clave", 2, 10, 10, -1, 10}});
    UsePasswordRow(3, CredentialOwner::Technician);
}

void TUbPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("UBICA", 25, 13, {{"Descripción", 2, 25, 0, 13, 20}});
}

// The mode is stored whatever its value, but only 'A' changes the menu. The lookup keeps a
// repeated call from adding the command twice. Switching to another mode later does not take the
// command out again.
void TUbPanel::SetModo(char modo)
{
    modo_ = modo;
    if (modo == 'A' && !PopupMenu->Item(kAveriasCommand)) PopupMenu->AddCommand(kAveriasCommand);
}

// Handles command 49 itself and returns, so the base class never sees it; every other command goes
// to the base unchanged. Without a handler in OnAverias, choosing the command only records it.
void TUbPanel::PopupMenuOnClick(TObject* sender)
{
    if (PopupMenu->Command() == kAveriasCommand) {
        // Set before the callback, so a handler that reads Command already finds 49.
        Command = kAveriasCommand;
        if (OnAverias) OnAverias(this);
        return;
    }
    TCodeTablePanel::PopupMenuOnClick(sender);
}

void TChPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("CARHAB", 25, 13, {{"Descripción", 2, 25, 0, 13, 25}});
}

void TNtPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("TEMPORA", 12, 13, {{"Descripción", 2, 12, 0, 13, 10}});
}

void TPoPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("PROCEDEN", 25, 13, {{"Descripción", 2, 25, 0, 13, 25}});
}

void TTlPanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("TIPOCL", 25, 17, {{"Descripción", 2, 25, 0, 17, 25}, {"Tarifa", 18, 25, 0, 13, 4}});
}

void TDePanel::SetupComponent()
{
    TCodeTablePanel::SetupComponent();
    Build("DESCUENT", 25, 17,
          {{"Descripción", 2, 25, 0, 17, 15}, {"Noches estancia", 3, 5, 0, 13, 2}, {"Noches factura", 3, 5, 0, 15, 2}});
}
