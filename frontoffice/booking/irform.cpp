/*
 * Shows one internet booking request read-only in four captioned groups. SetupComponent creates
 * the fields through AddEdit, AddNumber and AddRow, which enter each label and control in rows_;
 * Resize measures and places from that list, so a field missing there gets no position.
 * ShowTiposHabitacion loads the room types into tipos_, which ties together the captions, the
 * number of visible type rows and the quantities. SetIrRecord fills the existing fields and
 * therefore has to follow SetupComponent.
 */
#include "frontoffice/booking/irform.h"

#include <algorithm>
#include <string>

#include "frontoffice/booking/gatewaytables.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/synctable.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/gatewayresults.h"
#include "frontoffice/helpers/texts.h"
#include "platform/classlib/stdctrls.h"

namespace {
// These values index kGrupos, Grupos and rows_ alike, and their order is the order on screen from
// top to bottom.
enum { kGenerales = 0, kHabitaciones, kCobro, kResultado };
constexpr const char* kGrupos[] = {"Datos generales", "Habitaciones", "Datos cobro", "Resultado"};
constexpr const char* kRegimenes[] = {"Sólo alojamiento", "Alojamiento y desayuno", "Media pensión", "Pensión completo"};
constexpr const char* kComidas[] = {"Almuerzo de entrada", "Almuerzo de salida", "Almuerzo de entrada y salida", "Cena"};

// An index outside 0 to 3 gives an empty text, so an unknown code in a record shows as a blank
// field.
std::string Texto(const char* const (&textos)[4], int32_t i) { return i >= 0 && i < 4 ? textos[i] : std::string(); }
const GatewayRequestKey& Clave(int i) { return GatewayRequestKeys.at(static_cast<size_t>(i)); }
}  // namespace

TIrForm::TIrForm(TComponent* owner) : TQForm(owner) {}

TQEdit* TIrForm::AddEdit(int grupo, const char* titulo, int ancho)
{
    auto* edit = Create<TQEdit>(this);
    edit->SetWidth(CharWidths(ancho));
    AddRow(grupo, titulo, edit);
    return edit;
}

TNEdit* TIrForm::AddNumber(int grupo, const char* titulo, char tipo, const char* picture)
{
    auto* edit = Create<TNEdit>(this);
    edit->SetEType(tipo);
    edit->SetEMask(picture);
    AddRow(grupo, titulo, edit);
    return edit;
}

// The order of the calls is the order on screen, the first row of a group at the top.
void TIrForm::AddRow(int grupo, const char* titulo, TControl* control)
{
    TQGroupBox* box = Grupos.at(static_cast<size_t>(grupo));
    auto* label = Create<TLabel>(this);
    label->SetParent(box);
    label->SetCaption(titulo);
    control->SetParent(box);
    rows_.at(static_cast<size_t>(grupo)).push_back({label, control});
}

void TIrForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Detalle redodid de internet");
    Salir = Create<TExitButton>(this);
    Salir->SetParent(this);
    // The groups come before any field, since AddRow takes the parent box from Grupos.
    for (size_t g = 0; g < Grupos.size(); ++g) {
        Grupos[g] = Create<TQGroupBox>(this);
        Grupos[g]->SetParent(this);
        Grupos[g]->SetCaption(kGrupos[g]);
    }
    // The protocol's first fifteen request keys give the captions and widths of their rows.
    FechaSolicitud = AddEdit(kGenerales, "Fecha solicitud", 10);
    HoraSolicitud = AddEdit(kGenerales, "Hora solicitud", 10);
    Apellido1 = AddEdit(kGenerales, Clave(0).Titulo, Clave(0).Ancho);
    Apellido2 = AddEdit(kGenerales, Clave(1).Titulo, Clave(1).Ancho);
    Nombre = AddEdit(kGenerales, Clave(2).Titulo, Clave(2).Ancho);
    Dni = AddEdit(kGenerales, Clave(3).Titulo, Clave(3).Ancho);
    // The date fields, the number fields and the check box take only their caption from the table
    // and keep their own width.
    Entrada = Create<TDEdit>(this);
    AddRow(kGenerales, Clave(4).Titulo, Entrada);
    Salida = Create<TDEdit>(this);
    AddRow(kGenerales, Clave(5).Titulo, Salida);
    Telefono = AddEdit(kGenerales, Clave(6).Titulo, Clave(6).Ancho);
    Fax = AddEdit(kGenerales, Clave(7).Titulo, Clave(7).Ancho);
    Regimen = AddEdit(kGenerales, Clave(8).Titulo, Clave(8).Ancho);
    // This key's caption is empty, so the meal stands as an unlabelled row right under the board.
    Comida = AddEdit(kGenerales, Clave(9).Titulo, Clave(9).Ancho);
    EMail = AddEdit(kGenerales, Clave(10).Titulo, Clave(10).Ancho);
    Observaciones = AddEdit(kGenerales, Clave(11).Titulo, Clave(11).Ancho);
    Personas = AddNumber(kHabitaciones, Clave(12).Titulo, 'L', "ZZ9");
    Ninos = AddNumber(kHabitaciones, Clave(13).Titulo, 'L', "ZZ9");
    ProForma = Create<TQCheckBox>(this);
    AddRow(kHabitaciones, Clave(14).Titulo, ProForma);
    // All kTipos rows are made in advance and hidden, because the number of room types is known
    // only once the table is read. The label is fetched from the row AddNumber has just appended.
    for (int t = 0; t < kTipos; ++t) {
        TipoEdits[t] = AddNumber(kHabitaciones, "", 'L', "ZZ9");
        TipoLabels[t] = rows_[kHabitaciones].back().label;
        TipoLabels[t]->SetVisible(false);
        TipoEdits[t]->SetVisible(false);
    }
    // Has to follow the loop above, whose labels it captions.
    ShowTiposHabitacion();
    Autorizacion = AddEdit(kCobro, "Autorización", 12);
    Transaccion = AddEdit(kCobro, "Transacción", 12);
    Factura = AddEdit(kCobro, "Factura", 10);
    Resultado = AddEdit(kResultado, "Resultado", 40);
    Localizador = AddNumber(kResultado, "Localizador", 'L', "ZZZZZZZZ9");
    Base = AddNumber(kResultado, "Base", 'M', "10");
    Iva = AddNumber(kResultado, "I.V.A.", 'M', "10");
    Total = AddNumber(kResultado, "Total", 'M', "10");
    Prepago = AddNumber(kResultado, "Prepago", 'M', "10");
    // Comes after the last field has been created.
    SetReadOnly(true);
    Resize();
}

void TIrForm::ShowTiposHabitacion()
{
    // The position in tipos_ is the row number: with types 3, 5 and 8 in the table, type 5 is row
    // 1. Types beyond kTipos get no row. The rows are shown or hidden at the next Resize.
    tipos_.clear();
    OwnTable t("HATIPO");
    for (bool ok = t->First(); ok && tipos_.size() < static_cast<size_t>(kTipos); ok = t->Next()) {
        const HT_RECORD& ht = t->Rec<HT_RECORD>();
        TipoLabels[tipos_.size()]->SetCaption(ht.Descripcion.Text());
        tipos_.push_back(int32_t{ht.Numero});
    }
}

void TIrForm::Resize()
{
    // Prepago is the last field SetupComponent creates, so once it is set all the rows exist; an
    // earlier call skips the layout.
    if (arranging_ || !Salir || !Prepago) return TQForm::Resize();
    arranging_ = true;
    for (int t = 0; t < kTipos; ++t) {
        const bool shown = t < static_cast<int>(tipos_.size());
        TipoLabels[t]->SetVisible(shown);
        TipoEdits[t]->SetVisible(shown);
    }
    const int gap = GapWidth();
    // The widest label and the widest field over all groups, hidden type rows included, so the
    // columns line up from group to group.
    int etiqueta = 0;
    for (const auto& rows : rows_)
        for (const Row& r : rows) etiqueta = std::max(etiqueta, TextWidth(r.label->Caption()));
    int ancho = 0;
    for (const auto& rows : rows_)
        for (const Row& r : rows) ancho = std::max(ancho, r.control->Width());
    // Three gaps: left of the label, between label and field, and right of the field.
    const int boxWidth = etiqueta + ancho + 3 * gap;
    // Bottom up: the exit button, then the groups from the last to the first.
    int y = gap;
    Salir->SetBounds(gap, y, boxWidth, TExitBar::ButtonHeight());
    y += Salir->Height() + gap;
    for (int g = static_cast<int>(Grupos.size()) - 1; g >= 0; --g) {
        int row = gap;
        const auto& rows = rows_[static_cast<size_t>(g)];
        // Rows are placed upwards, so the list is walked from its last row to its first.
        for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
            // Hidden rows take up no height, so unused type rows leave no hole.
            if (!it->control->Visible()) continue;
            const int alto = std::max(it->control->Height(), CharHeights(1));
            it->label->SetBounds(gap, row, etiqueta, CharHeights(1));
            it->control->SetLeft(gap + etiqueta + gap);
            it->control->SetBottom(row);
            row += alto + gap / 2;
        }
        TQGroupBox* box = Grupos[static_cast<size_t>(g)];
        // The extra text line above the top row leaves room for the group's caption.
        box->SetBounds(gap, y, boxWidth, row + CharHeights(1));
        y = TopPlusGap(*box);
    }
    SetClientWidth(boxWidth + 2 * gap);
    // After the first group has been placed, y is the height of the whole content.
    SetClientHeight(y);
    Center();
    arranging_ = false;
    TQForm::Resize();
}

void TIrForm::SetIrRecord(const IR_RECORD& ir)
{
    ir_ = ir;
    FechaSolicitud->SetText(ShowDate(ir.Fecha));
    HoraSolicitud->SetText(TimeStr(ir.Hora).substr(0, 8));
    Apellido1->SetText(ir.Apellido1.Text());
    Apellido2->SetText(ir.Apellido2.Text());
    Nombre->SetText(ir.Nombre.Text());
    Dni->SetText(ir.Documento.Text());
    Entrada->SetDate(ir.Llegada);
    Salida->SetDate(ir.Salida);
    Telefono->SetText(ir.Telefono.Text());
    Fax->SetText(ir.Fax.Text());
    Regimen->SetText(Texto(kRegimenes, ir.Regimen));
    // The meal is shown only from index 2, "Media pensión", upwards; for the first two boards the
    // field is blank.
    Comida->SetText(ir.Regimen > 1 ? Texto(kComidas, ir.ComidaEntradaSalida) : std::string());
    EMail->SetText(ir.EMail.Text());
    Observaciones->SetText(ir.Observaciones.Text());
    Personas->SetValue(int32_t{ir.Personas});
    Ninos->SetValue(int32_t{ir.Ninos});
    ProForma->SetChecked(ir.SoloPrecio != 0);
    // Clears the quantities of the request shown before, as the loop below writes only the rows it
    // has a line for.
    for (TNEdit* e : TipoEdits) e->SetText("");
    // A line's quantity goes to the row of the HATIPO record with its code; a later line of the
    // same code replaces an earlier one.
    for (const IrLinea& l : ir.Lineas) {
        const int16_t cantidad = l.Habitaciones;
        // Lines without rooms or with a type code outside 1 to kTipos are passed over.
        if (cantidad == 0 || l.Tipo < 1 || l.Tipo > kTipos) continue;
        const auto found = std::find(tipos_.begin(), tipos_.end(), int32_t{l.Tipo});
        // A type without a row in tipos_ is dropped. With tipos_ holding 3, 5 and 8, a line of 2
        // rooms of type 5 puts 2 into TipoEdits[1].
        if (found == tipos_.end()) continue;
        TipoEdits[static_cast<size_t>(found - tipos_.begin())]->SetValue(int32_t{cantidad});
    }
    Autorizacion->SetText(ir.Autorizacion.Text());
    Transaccion->SetText(ir.Transaccion.Text());
    Factura->SetText(GetFacturaSolicitud(ir));
    Resultado->SetText(GatewayResultText(ir.Resultado));
    Localizador->SetValue(int32_t{ir.Localizador});
    Base->SetValue(int32_t{ir.Base});
    Iva->SetValue(int32_t{ir.Iva});
    Total->SetValue(int32_t{ir.Total});
    Prepago->SetValue(int32_t{ir.Prepago});
}
