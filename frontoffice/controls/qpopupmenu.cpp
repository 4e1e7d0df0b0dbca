// TQPopupMenu and the command table of the front office's context menus.
#include "frontoffice/controls/qpopupmenu.h"

#include <algorithm>

#include "frontoffice/helpers/operador.h"

// The position in the table is the command number that AddCommand and RestrictedCommands use, so a
// row inserted in the middle would renumber the rows after it. Commands 11, 12 and 16 are the only
// ones with a parent, 15, which is itself at top level; RemoveCommand relies on nesting being one
// level deep.
const std::array<TPopupCommand, kPopupCommandCount + 1> PopupCommands = {{
    {"", 0},
    {"~Seleccionar", 0},
    {"~Introducir", 0},
    {"~Borrar", 0},
    {"~Extras de la habitación", 0},
    {"~Facturar", 0},
    {"fac~Turas", 0},
    {"c~Obros", 0},
    {"~Precios", 0},
    {"~Cupos", 0},
    {"~Redodids", 0},
    {"~Bloquear", 15},  // 11
    {"~Desbloquear", 15},
    {"~Localizar", 0},
    {"o~Perador", 0},
    {"~Cambiar estado", 0},
    {"~Libre", 15},
    {"e~Xtras de la redodid", 0},
    {"~Redodid", 0},
    {"e~Xtras de la factura", 0},
    {"~Llamadas", 0},
    {"~Elegir", 0},  // 21
    {"~Anular", 0},
    {"~Modificar", 0},
    {"~Cargar", 0},
    {"li~Mpia", 0},
    {"s~Ucia", 0},
    {"s~Olucionado", 0},
    {"Pendiente", 0},
    {"im~Primir redodid", 0},
    {"~Detalle clientes", 0},
    {"~Todas limpias", 0},  // 31
    {"Cambio de fecha", 0},
    {"im~Primir hoja de trabajo", 0},
    {"~Clientes", 0},
    {"~Principal", 0},
    {"p~Arte de entrada", 0},
    {"im~Primir", 0},
    {"~Dividir redodid", 0},
    {"Asignar extensión", 0},
    {"Desasignar extensión", 0},
    {"~Subir", 0},  // 41
    {"~Bajar", 0},
    {"~Detalle", 0},
    {"datos ~Cliente", 0},
    {"~Roominglist", 0},
    {"~Detalle", 0},
    {"~Documento de admisión", 0},
    {"~Redodids internet", 0},
    {"~Averías", 0},
    {"introducir ~Cobro / pago", 0},
    {"introducir ~Factura", 0},  // 51
    {"~Imprimir", 0},
    {"c~Alendario", 0},
    {"~Asignar propietario", 0},
    {"Apartamentos", 0},
    {"~Disponible alquiler", 0},
    {"No disponible alquiler", 0},
    {"~Liquidaciones", 0},
    {"Generar liquidación", 0},
    {"~Recalcular", 0},
    {"~Log", 0},  // 61
    {"leer ~D.N.I.", 0},
    {"leer ~Pasaporte", 0},
    {"Exportar", 0},
    {"~Check in", 0},
    {"Cobros - pagos liquidaciones", 0},
    {"Duplicar", 0},
}};

// These are positions in PopupCommands, so the two tables must change together. Parent 15 is
// listed along with its sub-items 11, 12 and 16.
const std::array<int32_t, 28> RestrictedCommands = {2,  3,  5,  11, 12, 15, 16, 21, 22, 23, 24, 25, 26, 27,
                                                    31, 32, 35, 38, 39, 40, 51, 52, 59, 62, 63, 64, 65, 67};

const std::array<const char*, 5> HistoriaClienteCaptions = {"Última estancia", "Nº de estancias", "Nº de noches",
                                                            "Nº de habitaciones", "Pernoctaciones"};

namespace {

// Starts at 1 to leave out the empty row 0, and keeps negative or too large numbers from indexing
// the arrays.
bool InTable(int32_t command) { return command >= 1 && command <= kPopupCommandCount; }

}  // namespace

std::string PopupCaption(int32_t command) { return InTable(command) ? PopupCommands[command].Caption : ""; }

bool IsRestrictedCommand(int32_t command)
{
    return std::find(RestrictedCommands.begin(), RestrictedCommands.end(), command) != RestrictedCommands.end();
}

TQPopupMenu::TQPopupMenu(TComponent* owner) : TPopupMenu(owner) {}

TMenuItem* TQPopupMenu::Item(int32_t command) const { return InTable(command) ? items_[command] : nullptr; }

void TQPopupMenu::AddCommand(int32_t command)
{
    // The slot test also ends the parent call below when the parent is already there.
    if (!InTable(command) || items_[command]) return;
    if (IsSoloLectura() && IsRestrictedCommand(command)) return;
    const int32_t parent = PopupCommands[command].Parent;
    TMenuItem* under = &Items();
    if (parent != 0) {
        // On an empty menu AddCommand(11) first adds 15 at top level and then puts 11 under it; a
        // later AddCommand(12) finds 15 in place and adds only itself.
        AddCommand(parent);
        under = items_[parent];
        if (!under) return;  // the parent was refused, so is its sub-item
    }
    items_[command] = under->Add(PopupCommands[command].Caption, [this](TObject* sender) { ItemClick(sender); });
}

void TQPopupMenu::RemoveCommand(int32_t command)
{
    TMenuItem* item = Item(command);
    if (!item) return;
    // Delete must be called on the list that holds the item: the parent's item for a sub-item,
    // otherwise the menu's own list.
    TMenuItem& under = PopupCommands[command].Parent != 0 && items_[PopupCommands[command].Parent]
                           ? *items_[PopupCommands[command].Parent]
                           : Items();
    // Its sub-items go with it.
    for (int32_t n = 1; n <= kPopupCommandCount; ++n)
        if (PopupCommands[n].Parent == command) items_[n] = nullptr;
    // The slots are emptied before Delete frees the items, so items_ keeps no pointer to a freed
    // one. Removing 15 empties 11, 12, 15 and 16.
    items_[command] = nullptr;
    for (int i = 0; i < under.Count(); ++i) {
        if (under.Items(i) == item) {
            under.Delete(i);
            return;
        }
    }
}

void TQPopupMenu::SetReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    // When the loop reaches 16, the removal of 15 has already taken it out, and RemoveCommand does
    // nothing for it.
    if (readOnly)
        for (int32_t command : RestrictedCommands) RemoveCommand(command);
}

void TQPopupMenu::ItemClick(TObject* sender)
{
    for (int32_t n = 1; n <= kPopupCommandCount; ++n) {
        if (items_[n] == sender) {
            // Stored before the call because the handler reads it through Command(). The search
            // ends right after the handler, so a handler may add or remove commands.
            command_ = n;
            if (OnClick) OnClick(this);
            return;
        }
    }
}
