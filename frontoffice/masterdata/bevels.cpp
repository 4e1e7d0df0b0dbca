/*
 * Shows one record in a framed group box and fits the frame around its controls. Each box creates
 * its children in SetupComponent and then calls its own Resize, which places them from the bottom
 * edge upward; a Resize that comes before the last child exists, or while another is running,
 * places nothing. The owner then hands over a record, and its fields are copied into the controls.
 * Corrections made in the invoice header stay in the public members Factura, NuevoNumero and
 * Titular, where the owner reads them.
 */
#include "frontoffice/masterdata/bevels.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/bancos.h"
#include "frontoffice/client/records/sociedad.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/client/records/tarifa.h"
#include "frontoffice/controls/qpagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/windows/dedit.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "platform/classlib/stdctrls.h"

namespace {

constexpr int32_t kListKindFactura = 21;
constexpr int32_t kListKindTalon = 9;
constexpr uint32_t kRowSelect = 0x20;  // the grid's option bit 5

template <typename E> E* Field(TControl* owner, int cells)
{
    E* e = Create<E>(owner);
    e->SetParent(owner);
    if (cells > 0) e->SetWidth(CharWidths(cells));
    return e;
}

void ReadOnlyDisplay(TEdit* e)
{
    e->SetReadOnly(true);
    e->SetTabStop(false);
}

TLabel* Label(TControl* owner, const char* caption)
{
    auto* l = Create<TLabel>(owner);
    l->SetParent(owner);
    l->SetCaption(caption);
    return l;
}

// The label left of its control, centred on the control's row, as wide as its caption.
void PlaceRow(TLabel* label, int labelLeft, TControl* control, int controlLeft, int bottom)
{
    control->SetLeft(controlLeft);
    control->SetBottom(bottom);
    label->SetWidth(std::max(label->Width(), TextWidth(label->Caption())));
    label->SetLeft(labelLeft);
    // Half the height difference lifts the label: a control 20 high and a label 14 high give 3.
    label->SetBottom(bottom + (control->Height() - label->Height()) / 2);
}

// The AGTABLA entry of an agency; an empty one when it has none.
AT_RECORD AgencySummary(int32_t agencia)
{
    OwnTable t("AGTABLA");
    if (t->Find(agencia)) return t->Rec<AT_RECORD>();
    return AT_RECORD{};
}

// On a miss out keeps what it held, so the caller has to go by the result.
template <typename R> bool FindRecord(const char* table, int32_t code, R& out)
{
    OwnTable t(table);
    if (!t->Find(code)) return false;
    out = t->Rec<R>();
    return true;
}

}  // namespace

// ---- TFhBevel ----

TFhBevel::TFhBevel(TComponent* owner) : TQGroupBox(owner) {}

// Debug mode decides the variant: the number and the date either get handlers and accept input, or
// become plain displays. Editable starts with the same value and is applied to the payment form by
// SetFaRecord.
void TFhBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Factura");
    Depuracion = DebugMode() ? 1 : 0;
    Editable = Depuracion;
    NumeroLabel = Label(this, "Número");
    GrupoLabel = Label(this, "Grupo / Cliente");
    HabitacionLabel = Label(this, "Habitación");
    FechaLabel = Label(this, "Fecha");
    FormaPagoLabel = Label(this, "Forma de pago");
    TraspasoLabel = Label(this, "Traspaso");
    CifLabel = Label(this, "CIF / DNI");
    DocumentoLabel = Label(this, "Documento");
    TitularLabel = Label(this, "Titular");
    Numero = Field<TQEdit>(this, 10);
    Grupo = Field<TQEdit>(this, 30);
    Habitacion = Field<TQEdit>(this, 5);
    Fecha = Field<TDEdit>(this, 10);
    FormaPagoTexto = Field<TQEdit>(this, 10);
    Traspaso = Field<TDEdit>(this, 0);
    Cif = Field<TQEdit>(this, 15);
    Documento = Field<TFactDocuBox>(this, 0);
    TitularBox = Field<TQComboBox>(this, 0);
    // Has to stay the last control created: Resize and SetReadOnly take a non-null FormaPago as
    // the sign that the others exist, and would otherwise use null pointers.
    FormaPago = Field<TTarjetaBox>(this, 0);
    FormaPago->SetVisible(false);
    for (TEdit* e : {static_cast<TEdit*>(Grupo), static_cast<TEdit*>(Habitacion), static_cast<TEdit*>(FormaPagoTexto),
                     static_cast<TEdit*>(Traspaso), static_cast<TEdit*>(Cif)})
        ReadOnlyDisplay(e);
    if (Depuracion) {
        Numero->OnChange = [this](TObject* s) { Changed(s); };
        Numero->OnExit = [this](TObject* s) { NumeroExit(s); };
        Fecha->OnDateChange = [this](TObject* s) { Changed(s); };
    } else {
        ReadOnlyDisplay(Numero);
        ReadOnlyDisplay(Fecha);
    }
    // The order counts: index 0 goes with 'E' and index 1 with 'C' in both SetFaRecord and
    // TitularSelected.
    TitularBox->Items().Add("Empresa");
    TitularBox->Items().Add("Cliente");
    TitularBox->SetItemIndex(0);
    TitularBox->OnItemSelect = [this](TObject* s, int index) { TitularSelected(s, index); };
    FormaPago->OnChange = [this](TObject* s) { Changed(s); };
    Resize();
}

void TFhBevel::Resize()
{
    TQGroupBox::Resize();
    if (arranging_ || !FormaPago) return;
    arranging_ = true;
    const int gap = GapWidth();
    int leftLabels = 0;
    for (TLabel* l : {NumeroLabel, GrupoLabel, HabitacionLabel, TraspasoLabel, CifLabel})
        leftLabels = std::max(leftLabels, TextWidth(l->Caption()));
    int rightLabels = 0;
    for (TLabel* l : {FechaLabel, FormaPagoLabel, CifLabel}) rightLabels = std::max(rightLabels, TextWidth(l->Caption()));
    // The columns follow from the widest captions. With a gap of 8, left captions up to 90 wide
    // and a tax id box of 120, the left fields start at 8 + 90 + 16 = 114 and the right labels at
    // 114 + 24 + 120 = 258.
    const int leftField = gap + leftLabels + 2 * gap;
    const int rightLabel = leftField + 3 * gap + Cif->Width();
    const int rightField = rightLabel + gap + rightLabels;
    const int rowHeight = std::max(Numero->Height(), CharHeights(1));
    DocumentoLabel->SetVisible(ShowDocumento != 0);
    Documento->SetVisible(ShowDocumento != 0);
    // Rows from the bottom: 5 tax id and holder, 4 transfer and document, 3 room and payment,
    // 2 group, 1 number and date.
    auto bottomOf = [&](int row) { return gap + (5 - row) * (rowHeight + gap); };
    // With a gap of 8 and rows 20 high, row 5 sits at 8, row 4 at 36 and row 1 at 120.
    PlaceRow(CifLabel, gap, Cif, leftField, bottomOf(5));
    PlaceRow(TitularLabel, rightLabel, TitularBox, rightField, bottomOf(5));
    PlaceRow(TraspasoLabel, gap, Traspaso, leftField, bottomOf(4));
    PlaceRow(DocumentoLabel, rightLabel, Documento, rightField, bottomOf(4));
    PlaceRow(HabitacionLabel, gap, Habitacion, leftField, bottomOf(3));
    PlaceRow(FormaPagoLabel, rightLabel, FormaPagoTexto, rightField, bottomOf(3));
    // The choice box and the text share one place; SetEditable shows one and hides the other.
    FormaPago->SetLeft(rightField);
    FormaPago->SetBottom(bottomOf(3));
    PlaceRow(GrupoLabel, gap, Grupo, leftField, bottomOf(2));
    Grupo->SetWidth(std::max(Grupo->Width(), FormaPagoTexto->Left() + FormaPagoTexto->Width() - leftField));
    PlaceRow(NumeroLabel, gap, Numero, leftField, bottomOf(1));
    PlaceRow(FechaLabel, rightLabel, Fecha, rightField, bottomOf(1));
    // FormaPagoTexto needs no entry in this list: Grupo, widened above, reaches at least as far
    // right.
    int right = 0;
    for (TControl* c : {static_cast<TControl*>(Grupo), static_cast<TControl*>(Fecha), static_cast<TControl*>(FormaPago),
                        static_cast<TControl*>(TitularBox), static_cast<TControl*>(Documento)})
        if (c->Visible()) right = std::max(right, c->Left() + c->Width());
    // The frame only widens, so a larger width given by the owner survives, while the height is
    // set anew.
    SetWidth(std::max(Width(), right + gap));
    SetHeight(Numero->Top() + gap + CharHeights(1));
    arranging_ = false;
}

void TFhBevel::SetReadOnly(bool flag)
{
    if (IsSoloLectura() || !FormaPago) {
        TQGroupBox::SetReadOnly(flag);
        return;
    }
    FormaPago->SetReadOnly(flag);
    TitularBox->SetReadOnly(flag);
}

// AGTABLA is read only for credit invoices, because the first test already settles the others.
bool TFhBevel::SinFormaPago() const { return IsFacturaCredito(Factura) && AgencySummary(Factura.Agencia).PrecioModo == 0; }

void TFhBevel::SetFaRecord(FA_RECORD fa)
{
    filling_ = true;
    Factura = fa;
    Numero->SetCaption(GetNumeroFactura(Factura));
    NuevoNumero = Factura.Numero;
    Fecha->SetDate(Factura.Fecha);
    Traspaso->SetDate(static_cast<uint16_t>(Factura.Traspaso));
    // The header is kept between calls, so successive invoices of one booking read EGRE once. A
    // header changed there meanwhile is not seen while the locator stays the same.
    if (Factura.Localizador != Cabecera.Localizador) {
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = Factura.Localizador;
        Cabecera = eg->Find() ? eg->Rec<EG_RECORD>() : EG_RECORD{};
        Cabecera.Localizador = Factura.Localizador;  // a missing header is not looked for again
    }
    Grupo->SetCaption(Cabecera.Nombre.Text());
    Habitacion->SetCaption(std::to_string(Factura.Habitacion));
    Cif->SetCaption(Factura.Cif.Text());
    const bool titular = Cabecera.Empresa != 0 && Factura.Serie != 'T';
    TitularLabel->SetVisible(titular);
    // Another payer type leaves the box on its former entry, while Titular below still takes the
    // record's own value.
    if (Factura.TipoPagador == 'C') TitularBox->SetItemIndex(1);
    else if (Factura.TipoPagador == 'E') TitularBox->SetItemIndex(0);
    TitularBox->SetVisible(titular);
    // SetEditable returns early for such an invoice, so the three controls hidden here stay
    // hidden.
    if (SinFormaPago()) {
        FormaPagoLabel->SetVisible(false);
        FormaPagoTexto->SetVisible(false);
        FormaPago->SetVisible(false);
    } else {
        FormaPagoLabel->SetVisible(true);
        FormaPago->SetCode(Factura.FormaPago);
        // The text is taken from the choice box's selected entry, so SetCode has to run first;
        // with nothing selected the text is empty.
        FormaPagoTexto->SetCaption(FormaPago->ItemIndex() >= 0 ? FormaPago->Items()[FormaPago->ItemIndex()] : "");
    }
    Titular = Factura.TipoPagador;
    filling_ = false;
    SetEditable(Editable != 0);
}

// The flag is stored even for an invoice without a payment form, so that the next one that has it
// appears in the wanted mode.
void TFhBevel::SetEditable(bool flag)
{
    Editable = flag ? 1 : 0;
    if (SinFormaPago()) return;
    FormaPago->SetVisible(flag);
    FormaPagoTexto->SetVisible(!flag);
}

int32_t TFhBevel::GetDocumento() { return Documento->GetCode(); }

// A new date or payment form goes straight into Factura. A typed number only raises OnChange here;
// NumeroExit decides whether it becomes NuevoNumero.
void TFhBevel::Changed(TObject* sender)
{
    if (filling_) return;
    if (sender == FormaPago) Factura.FormaPago = static_cast<int16_t>(FormaPago->GetCode());
    else if (sender == Fecha) Factura.Fecha = Fecha->Date();
    if (OnChange) OnChange(this);
}

// Takes the typed number only if it begins with seven digits; what follows them is ignored, so
// "0012345/A" gives 12345. The invoice's own number passes without a lookup, which would find the
// stored invoice itself. NuevoNumero keeps its value when a check fails.
void TFhBevel::NumeroExit(TObject*)
{
    if (!Depuracion) return;
    const std::string text = Numero->Caption();
    // The length is tested first so that begin() + 7 stays within the text, and the cast keeps
    // isdigit defined for characters above 127.
    const bool digits = text.size() >= 7 && std::all_of(text.begin(), text.begin() + 7,
                                                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
    if (!digits) {
        ShowMessageBeep("Número erróneo");
        // Putting the old number back must not count as a change, so Changed is silenced around
        // it.
        filling_ = true;
        Numero->SetCaption(GetNumeroFactura(Factura));
        filling_ = false;
        return;
    }
    // Seven checked digits give at most 9999999, so stoi can neither throw nor overflow.
    const int32_t numero = std::stoi(text.substr(0, 7));
    if (numero != Factura.Numero && !NumeroLibre(numero)) {
        ShowMessageBeep("Número ya existe");
        return;
    }
    NuevoNumero = numero;
}

// The lookup uses number and series together, so the same number in another series does not count
// as taken.
bool TFhBevel::NumeroLibre(int32_t numero)
{
    OwnCursor fa("FANUMERO");
    fa->Clear();
    fa->Rec<FA_RECORD>().Numero = numero;
    fa->Rec<FA_RECORD>().Serie = Factura.Serie;
    return !fa->Find();
}

// Only Titular changes and OnChange is not raised, so the owner has to read the member itself. An
// index other than 0 or 1 keeps the holder.
void TFhBevel::TitularSelected(TObject*, int index)
{
    if (index == 0) Titular = 'E';
    else if (index == 1) Titular = 'C';
}

// ---- TFaBevel ----

TFaBevel::TFaBevel(TComponent* owner) : TQGroupBox(owner) {}

// The grid gets two rows, and the records are written into row 1.
void TFaBevel::SetupGrid(int32_t listKind, std::initializer_list<int32_t> hidden)
{
    FPAGEGRID = Create<TQPageGrid>(this);
    FPAGEGRID->SetParent(this);
    FPAGEGRID->SetPageButtons(false);
    FPAGEGRID->SetOptions(FPAGEGRID->Options() & ~kRowSelect);
    FPAGEGRID->SetRowCount(2);
    FPAGEGRID->SetListKind(listKind);
    for (int32_t column : hidden) FPAGEGRID->HideColumn(column);
    FPAGEGRID->SetupColumns();
    FPAGEGRID->SetTabStop(false);
    FPAGEGRID->RecalcSize();
}

void TFaBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Factura");
    SetupGrid(kListKindFactura, {});
    Resize();
}

// The frame follows the grid: a width set from outside is replaced by the grid's width plus two
// gaps.
void TFaBevel::Resize()
{
    TQGroupBox::Resize();
    if (arranging_ || !FPAGEGRID) return;
    arranging_ = true;
    const int gap = GapWidth();
    FPAGEGRID->SetLeft(gap);
    FPAGEGRID->SetBottom(gap);
    SetWidth(FPAGEGRID->Width() + 2 * gap);
    SetHeight(FPAGEGRID->Top() + gap + CharHeights(1));
    arranging_ = false;
}

// SetupComponent must have run, as the grid is used without a test. The same five cells are
// overwritten each time, so no clearing is needed.
void TFaBevel::SetFaRecord(FA_RECORD fa)
{
    FPAGEGRID->SetFieldValue(0, 1, GetNumeroFactura(fa));
    FPAGEGRID->SetFieldValue(1, 1, fa.Fecha);
    FPAGEGRID->SetFieldValue(2, 1, fa.Neto);
    FPAGEGRID->SetFieldValue(3, 1, fa.Pendiente);
    FPAGEGRID->SetFieldValue(4, 1, static_cast<uint16_t>(fa.Traspaso));
}

int TFaBevel::GetAncho() const { return FPAGEGRID->Width() + 2 * GapWidth(); }

// ---- TTaBevel ----

TTaBevel::TTaBevel(TComponent* owner) : TFaBevel(owner) {}

void TTaBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();  // not TFaBevel's: another kind, two columns fewer
    SetCaption("Talon");
    SetupGrid(kListKindTalon, {25, 26});
    Resize();
}

void TTaBevel::SetTaRecord(TA_RECORD ta)
{
    // Fields 1 and 2 are not written below, so the row is emptied first to leave nothing of the
    // previous record.
    FPAGEGRID->ClearFrom(1);
    SO_RECORD so{};
    BaRecord ba{};
    const std::string sociedad = FindRecord("SOCIEDAD", ta.Sociedad, so) ? so.Nombre.Text() : std::string();
    const std::string banco = FindRecord("BANCOS", ta.Banco, ba) ? ba.Banco.Text() : std::string();
    FPAGEGRID->SetFieldValue(0, 1, ta.Fecha);
    FPAGEGRID->SetFieldValue(3, 1, sociedad);
    FPAGEGRID->SetFieldValue(4, 1, ta.Importe);
    // The subtraction is done in 64 bits so that large amounts cannot overflow; 10000 with 2500
    // assigned shows 7500.
    FPAGEGRID->SetFieldValue(5, 1, int64_t{ta.Importe} - ta.Asignado);
    FPAGEGRID->SetFieldValue(6, 1, ta.FechaTraspaso);
    FPAGEGRID->SetFieldValue(7, 1, ta.Vencimiento);
    FPAGEGRID->SetFieldValue(8, 1, banco);
    FPAGEGRID->SetFieldValue(9, 1, ta.Identificacion.Text());
    Resize();
}

// Hides the base version instead of overriding it, so a call through a TFaBevel pointer takes the
// other formula. Both agree once Resize has put the grid one gap from the left.
int TTaBevel::GetAncho() const { return FPAGEGRID->Left() + FPAGEGRID->Width() + GapWidth(); }

// ---- TBaBevel ----

TBaBevel::TBaBevel(TComponent* owner) : TQGroupBox(owner) {}

void TBaBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    const int cells[3] = {25, 25, 20};
    for (int i = 0; i < 3; ++i) {
        Fields[i] = Field<TQEdit>(this, cells[i]);
        Fields[i]->SetReadOnly(true);
    }
    Resize();
}

void TBaBevel::Resize()
{
    TQGroupBox::Resize();
    if (Busy != 0 || !Fields[2]) return;
    Busy = 1;
    const int gap = GapWidth();
    int bottom = gap;
    // Runs backwards because placing starts at the bottom, which leaves the bank name on top.
    for (int i = 2; i >= 0; --i) {
        Fields[i]->SetLeft(gap);
        Fields[i]->SetBottom(bottom);
        bottom = TopPlusGap(*Fields[i]);
    }
    // Field 0 can stand for all three because none is created wider. The height is left to the
    // owner.
    if (Width() < Fields[0]->Left() + Fields[0]->Width() + gap) SetWidth(Fields[0]->Left() + Fields[0]->Width() + gap);
    ::FitWidth(*Fields[0]);
    Busy = 0;
}

void TBaBevel::SetBaRecord(BaRecord ba)
{
    Fields[0]->SetCaption(ba.Banco.Text());
    Fields[1]->SetCaption(ba.Sucursal.Text());
    Fields[2]->SetCaption(ba.NumeroCuenta.Text());
}

// ---- TTtBevel ----

TTtBevel::TTtBevel(TComponent* owner) : TQGroupBox(owner) {}

void TTtBevel::SetupComponent()
{
    TQGroupBox::SetupComponent();
    SetCaption("Tarifa");
    Numero = Field<TQEdit>(this, 5);
    // Created last, so Resize can take it as the sign that Numero exists too.
    Nombre = Field<TQEdit>(this, 25);
    ReadOnlyDisplay(Numero);
    ReadOnlyDisplay(Nombre);
    Resize();
}

void TTtBevel::Resize()
{
    TQGroupBox::Resize();
    if (Busy != 0 || !Nombre) return;
    Busy = 1;
    const int gap = GapWidth();
    Numero->SetLeft(gap);
    Numero->SetBottom(gap);
    Nombre->SetLeft(RightPlusGap(*Numero));
    Nombre->SetBottom(gap);
    const int right = Nombre->Left() + Nombre->Width() + gap;
    // Widens the frame when the fields need it but never narrows it, so the calendar form can
    // stretch it across its own width.
    if (Width() < right) SetWidth(right);
    // Without a caption no line is reserved above the fields.
    SetHeight(Nombre->Top() + gap + (Caption().empty() ? 0 : CharHeights(1)));
    Busy = 0;
}

void TTtBevel::SetTtRecord(TtRecord tt)
{
    Numero->SetCaption(std::to_string(tt.Numero));
    Nombre->SetCaption(tt.Nombre.Text());
}
