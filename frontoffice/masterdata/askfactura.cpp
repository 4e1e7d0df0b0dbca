/*
 * Asks how a booking is to be invoiced and turns the answers into a set of result values. The
 * caller supplies origin, agency and booking header, which together with GENDAT and the options
 * decide the invoice types and rows offered. A change of type, payment form or prepayment leads to
 * Actualizar, which recomputes the rows' shown flags and has Resize lay them out. Aceptar copies
 * the controls into result fields and calls OnAceptar, where the adapter packs them for the
 * booking model. The flags tipoCambiando_ and arranging_ keep change and size events from
 * re-entering.
 */
#include "frontoffice/masterdata/askfactura.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/factdef.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qlists.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/codeboxmembers.h"
#include "frontoffice/masterdata/resheader.h"
#include "frontoffice/redodidtion/askfactura.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tbutton.h"
#include "platform/classlib/types.h"

namespace {

constexpr uint8_t kElementoCopias = 'K';
constexpr int32_t kDatafonoPrograma = 1;  // card-terminal mode run through `dataphoneprog`
constexpr int32_t kDatafonoPayLink = 2;

// Reads row 1 anew at each call, so changed settings apply while the dialog is open; without that
// row a default record stands in.
GD_RECORD Gendat()
{
    OwnTable t("GENDAT");
    return t->Find(1) ? t->Rec<GD_RECORD>() : GD_RECORD{};
}

uint8_t PrecioModoTabla(int16_t agencia)
{
    OwnTable t("AGTABLA");
    return t->Find(agencia) ? t->Rec<AT_RECORD>().PrecioModo : 0;
}

bool Setting(int key) { return !GetIniEntry(key).empty(); }

}  // namespace

// The copy count sits in the Posicion of the element coded K. If several carry that code the last
// one wins; without the format or such an element the number passed in is returned.
int32_t CopiasDeFormato(int32_t formato, int32_t copias)
{
    OwnTable t("FACTDEF");
    if (!t->Find(formato)) return copias;
    for (const FdElemento& e : t->Rec<FD_RECORD>().Elementos)
        if (e.Codigo == kElementoCopias) copias = e.Posicion;
    return copias;
}

TAskFactura::TAskFactura(TComponent* owner) : TQForm(owner) {}

// The order matters: controls first, then the rows that refer to them, then the starting values,
// and the change handlers last, so that the starting values do not run them on a half-filled
// dialog.
void TAskFactura::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Facturar");
    Header = Create<TResHeader>(this);
    Header->SetParent(this);
    Group = Create<TQGroupBox>(this);
    Group->SetParent(this);
    auto label = [this](const char* caption) {
        auto* l = Create<TLabel>(Group);
        l->SetParent(Group);
        l->SetCaption(caption);
        return l;
    };
    auto check = [this] {
        auto* c = Create<TCheckBox>(Group);
        c->SetParent(Group);
        c->SetWidth(CharHeights(1) + GapWidth());
        return c;
    };
    // Stores the row under its Fila value, so the order of those values, not that of these calls,
    // is the order Resize shows. Rows with beside set join the line above.
    auto put = [&](Fila fila, const char* caption, TControl* control, bool beside = false) {
        Filas[fila] = {label(caption), control, beside, true};
    };
    PrepagoBox = check();
    AbonoBox = check();
    TipoBox = Create<TQComboBox>(Group);
    HabitacionBox = Create<TQComboBox>(Group);
    BonoEdit = Create<TQEdit>(Group);
    BonoEdit->SetWidth(CharWidths(12));
    LimitToField(*BonoEdit, EG_RECORD{}.Bono);  // stored as the booking's voucher
    FormaPagoBox = Create<TTarjetaBox>(Group);
    EfectivoEdit = Create<TNEdit>(Group);
    AcumuladaBox = check();
    ParcialBox = check();
    PantallaBox = check();
    FaxBox = check();
    PdfBox = check();
    DocumentoBox = Create<TFactDocuBox>(Group);
    CopiasEdit = Create<TNEdit>(Group);
    RestauranteBox = check();
    DatafonoBox = check();
    TitularBox = Create<TQComboBox>(Group);
    for (TControl* c :
         {static_cast<TControl*>(TipoBox), static_cast<TControl*>(HabitacionBox), static_cast<TControl*>(BonoEdit),
          static_cast<TControl*>(FormaPagoBox), static_cast<TControl*>(EfectivoEdit), static_cast<TControl*>(DocumentoBox),
          static_cast<TControl*>(CopiasEdit), static_cast<TControl*>(TitularBox)})
        c->SetParent(Group);
    EfectivoEdit->SetEType('M');
    EfectivoEdit->SetEMask("10");
    CopiasEdit->SetEType('L');
    CopiasEdit->SetEMask("Z9");
    CopiasEdit->SetWidth(CharWidths(4));
    TipoBox->SetWidth(CharWidths(12));
    HabitacionBox->SetWidth(CharWidths(8));
    TitularBox->SetWidth(CharWidths(10));
    // Aceptar goes by position: index 0 stands for the company and index 1 for the client.
    TitularBox->Items().Add("Empresa");
    TitularBox->Items().Add("Cliente");
    put(kPrepago, "Factura de prepago", PrepagoBox);
    put(kAbono, "Abono", AbonoBox, true);
    put(kTipo, "Tipo de factura", TipoBox);
    put(kHabitacion, "Habitación", HabitacionBox);
    put(kBono, "Bono", BonoEdit);
    put(kFormaPago, "Forma de pago", FormaPagoBox);
    put(kEfectivo, "Efectivo", EfectivoEdit);
    put(kAcumulada, "Acumulada", AcumuladaBox);
    put(kParcial, "Factura parcial", ParcialBox);
    put(kPantalla, "Por pantalla", PantallaBox);
    put(kFax, "Fax", FaxBox, true);
    put(kPdf, "PDF", PdfBox, true);
    put(kDocumento, "Documento", DocumentoBox);
    put(kCopias, "Copias", CopiasEdit);
    put(kRestaurante, "Factura de restaurante", RestauranteBox);
    put(kDatafono, "Datafono", DatafonoBox);
    put(kTitular, "Titular factura", TitularBox);
    AcceptButton = Create<TQButton>(Group);
    AcceptButton->SetParent(Group);
    AcceptButton->SetCaption("Facturar");
    AcceptButton->OnClick = [this](TObject* s) { Aceptar(s); };
    CancelButton = Create<TQButton>(Group);
    CancelButton->SetParent(Group);
    CancelButton->SetCaption("Cancelar");
    CancelButton->OnClick = [this](TObject* s) { Cancelar(s); };

    const GD_RECORD gd = Gendat();
    FormaPagoBox->SetCode(0);
    AcumuladaBox->SetChecked(gd.FacturaAcumulada != 0);
    PantallaBox->SetChecked(OptFacturasPorPantalla());
    MostrarDocumento(gd.FormatoFactura);
    TitularBox->SetItemIndex(0);

    PrepagoBox->OnClick = [this](TObject*) {
        // The types are refilled first, because Actualizar reads the selected type to decide on
        // other rows.
        LlenarTipos();
        Actualizar();
    };
    RestauranteBox->OnClick = [this](TObject*) {
        const GD_RECORD g = Gendat();
        MostrarDocumento(RestauranteBox->Checked() ? g.FormatoRestaurante : g.FormatoFactura);
    };
    TipoBox->OnChange = [this](TObject*) { TipoCambiado(); };
    DocumentoBox->OnChange = [this](TObject*) { DocumentoCambiado(); };
    FormaPagoBox->OnChange = [this](TObject*) { FormaPagoCambiada(); };
    Actualizar();
}

// A ticked prepayment box counts as begun, so cash and perhaps credit invoices are offered before
// the arrival day.
bool TAskFactura::Empezada() const { return Cabecera.Llegada <= BusinessDate() || PrepagoBox->Checked(); }

// Letras runs parallel to the items of TipoBox. With no selection the result is the null
// character, which Aceptar treats like a pro forma.
char TAskFactura::LetraElegida() const
{
    const int i = TipoBox->ItemIndex();
    return i >= 0 && i < static_cast<int>(Letras.size()) ? Letras[static_cast<size_t>(i)] : '\0';
}

void TAskFactura::SetOrigen(char origen)
{
    Origen = origen;
    Actualizar();
}

void TAskFactura::SetAgencia(const AG_RECORD& agencia)
{
    Agencia = agencia;
    Header->SetAgencia(agencia);
}

// Cabecera is stored first because the type and room lists are built from it. LlenarHabitaciones
// also reads HabitacionFija and HabitacionDefecto, so those must be set before this call to show
// in the list.
void TAskFactura::SetRedodid(const EG_RECORD& cabecera)
{
    Cabecera = cabecera;
    Header->SetRedodid(cabecera);
    BonoEdit->SetCaption(cabecera.Bono.Text());
    LlenarTipos();
    const uint16_t hoy = BusinessDate();
    if (hoy >= cabecera.Llegada && hoy <= cabecera.Salida) {
        HabitacionBox->SetEnabled(true);
        LlenarHabitaciones();
    } else {
        HabitacionBox->SetEnabled(false);
    }
    Actualizar();
}

void TAskFactura::SetFacturaParcial(bool flag)
{
    FacturaParcialFija = flag ? 1 : 0;
    if (!flag) return;
    ParcialBox->SetChecked(true);
    ParcialBox->SetEnabled(false);
}

bool TAskFactura::UsarDatafono() const { return FormaPagoBox->GetCode() != 0 && DatafonoBox->Checked(); }

// Letras is filled along with the items, so LetraElegida can tell the type whatever its position:
// a stay not begun has Pro Forma alone at index 0, a begun one with credit has O, R, P.
void TAskFactura::LlenarTipos()
{
    const bool prepago = PrepagoBox->Checked();
    tipoCambiando_ = true;  // the items change; the choice is made below
    TipoBox->Items().Clear();
    Letras.clear();
    auto add = [this](const char* text, char letra) {
        TipoBox->Items().Add(text);
        Letras.push_back(letra);
    };
    if (Empezada()) {
        add("Contado", 'O');
        if (Cabecera.Agencia != Gendat().AgenciaPropia && Cabecera.FormaPago != 'O' && PrecioModoTabla(Cabecera.Agencia) == 0)
            add("Crédito", 'R');
    }
    if (!prepago) add("Pro Forma", 'P');
    // Released before the selection, so a change event from it reaches TipoCambiado with the list
    // complete.
    tipoCambiando_ = false;
    TipoBox->SetItemIndex(0);
}

void TAskFactura::LlenarHabitaciones()
{
    HabitacionBox->Items().Clear();
    Numeros.clear();
    if (HabitacionFija != 0) {
        HabitacionBox->Items().Add(std::to_string(HabitacionFija));
        Numeros.push_back(HabitacionFija);
        HabitacionBox->SetItemIndex(0);
        return;
    }
    // From 12:00 the room's booking of tonight counts, before it the one of last night.
    const bool tarde = IsTarde();
    OwnTable rack("HABRACK");
    int elegida = -1;
    for (bool ok = rack->First(); ok; ok = rack->Next()) {
        const HR_RECORD hr = rack->Rec<HR_RECORD>();  // a copy: its fields are packed
        // Adding 0 makes a plain value of each packed field, so no reference to a possibly
        // unaligned member is formed.
        const int32_t localizador = tarde ? hr.HR_LOCALIZADOR + 0 : hr.HR_LOCSALIDA + 0;
        const int32_t numero = hr.HR_NUMERO;
        if (localizador != Cabecera.Localizador) continue;
        // The size before the push is the index this room is about to get: with two rooms already
        // listed it is 2.
        if (numero == HabitacionDefecto) elegida = static_cast<int>(Numeros.size());
        HabitacionBox->Items().Add(std::to_string(numero));
        Numeros.push_back(numero);
    }
    // Without the default room in the list nothing is selected here, and Aceptar falls back on
    // HabitacionDefecto.
    if (elegida >= 0) HabitacionBox->SetItemIndex(elegida);
}

void TAskFactura::MostrarDocumento(int32_t codigo)
{
    DocumentoBox->SetCode(codigo);
    DocumentoCambiado();
}

void TAskFactura::DocumentoCambiado()
{
    // The present number of copies is the fallback, so a format without a count leaves what the
    // user typed.
    CopiasEdit->SetValue(CopiasDeFormato(DocumentoBox->GetCode(), CopiasEdit->GetELongInt()));
}

void TAskFactura::TipoCambiado()
{
    if (tipoCambiando_) return;
    tipoCambiando_ = true;
    const GD_RECORD gd = Gendat();
    // With FormatoProforma 0 a change of type leaves the chosen document as it is; otherwise the
    // default for the type and the restaurant box replaces it.
    if (gd.FormatoProforma != 0) {
        const bool restaurante = RestauranteBox->Checked();
        if (LetraElegida() == 'P') MostrarDocumento(restaurante ? gd.FormatoProformaRestaurante : gd.FormatoProforma);
        else MostrarDocumento(restaurante ? gd.FormatoRestaurante : gd.FormatoFactura);
    }
    tipoCambiando_ = false;
    Actualizar();
}

void TAskFactura::FormaPagoCambiada()
{
    if (OptConexionDatafono()) DatafonoBox->SetChecked(FormaPagoBox->GetCode() != 0);
    Actualizar();
}

void TAskFactura::Actualizar()
{
    // TitularBox is the last of the row controls to be created; before that there are no rows to
    // work on.
    if (!TitularBox) return;
    if (PrepagoForzado) {
        PrepagoBox->SetChecked(true);
        PrepagoBox->SetEnabled(false);
    }
    const GD_RECORD gd = Gendat();
    const bool prepago = PrepagoBox->Checked();
    const bool empezada = Empezada();
    auto show = [this](Fila fila, bool flag) { Filas[fila].Shown = flag; };
    show(kPrepago, Cabecera.Prepago != 0 && OptFacturasDePrepagos());
    // The order of these calls counts: this row reads the flag of the prepayment row set just
    // above, as the cash row reads that of the payment form.
    show(kAbono, Filas[kPrepago].Shown && prepago && AbonosPermitidos != 0);
    show(kTipo, true);
    show(kHabitacion, Cabecera.Salon == 0 && !prepago);
    show(kBono, OptPedirBonoParaFacturar());
    show(kFormaPago, empezada && TipoBox->ItemIndex() != 1);
    show(kEfectivo, Filas[kFormaPago].Shown && FormaPagoBox->ItemIndex() > 0);
    show(kAcumulada, !prepago);
    show(kParcial, empezada && Origen == 'R' && (TipoBox->ItemIndex() <= 0 || OptFacturaParcialCredito()) && !prepago &&
                       OpcionEnRecord(gd, 2));
    show(kPantalla, true);
    show(kFax, Setting(inikey::faxprinter));
    show(kPdf, Setting(inikey::pdfprinter));
    show(kDocumento, OptMultiplesDocumentos());
    show(kCopias, true);
    show(kRestaurante, OptRestauranteSeparado() && (OptProformaRestauranteSeparada() || TipoBox->ItemIndex() != 2));
    // A hidden tick must not survive, as Aceptar reads the box whether or not its row is shown.
    if (!Filas[kRestaurante].Shown) RestauranteBox->SetChecked(false);
    show(kDatafono,
         OptConexionDatafono() && FormaPagoBox->GetCode() != 0 &&
             ((gd.Intermediario == kDatafonoPrograma && Setting(inikey::dataphoneprog)) || gd.Intermediario == kDatafonoPayLink));
    if (empezada) show(kTitular, Cabecera.Empresa != 0);
    Resize();
}

void TAskFactura::Resize()
{
    if (!arranging_ && CancelButton) {
        arranging_ = true;
        const int gap = GapWidth();
        int labelWidth = 0;
        // Hidden rows are measured too, so the control column stays in place when rows appear or
        // vanish.
        for (const TFila& f : Filas)
            if (!f.Beside) labelWidth = std::max(labelWidth, TextWidth(f.Label->Caption()));
        // The visual lines from the top: each row, and the marked rows on the line above.
        std::vector<std::vector<const TFila*>> lines;
        for (const TFila& f : Filas) {
            f.Label->SetVisible(f.Shown);
            f.Control->SetVisible(f.Shown);
            if (!f.Shown) continue;
            // A beside row joins the last shown line, whichever that is: with Fax hidden, PDF
            // still stands next to Por pantalla.
            if (f.Beside && !lines.empty()) lines.back().push_back(&f);
            else lines.push_back({&f});
        }
        AcceptButton->SetLeft(gap);
        AcceptButton->SetBottom(gap);
        int bottom = TopPlusGap(*AcceptButton);
        int right = RightPlusGap(*AcceptButton) + CancelButton->Width();
        for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
            int height = CharHeights(1);
            for (const TFila* f : *line) height = std::max(height, f->Control->Height());
            int x = gap;
            for (const TFila* f : *line) {
                const int width = f->Beside ? TextWidth(f->Label->Caption()) : labelWidth;
                f->Label->SetBounds(x, 0, width, f->Label->Height());
                f->Label->SetBottom(bottom + (height - f->Label->Height()) / 2);
                f->Control->SetLeft(x + width + gap);
                f->Control->SetBottom(bottom + (height - f->Control->Height()) / 2);
                x = RightPlusGap(*f->Control);
            }
            // x already includes a gap after the last control, which is taken off here and added
            // once in the final width.
            right = std::max(right, x - gap);
            bottom += height + gap;
        }
        const int width = std::max(right + gap, Header->Width());
        Group->SetLeft(gap);
        Group->SetBottom(gap);
        Group->SetWidth(width);
        Group->SetHeight(bottom);
        // Placed this late because the right edge is known only after the rows have been measured.
        CancelButton->SetLeft(width - gap - CancelButton->Width());
        CancelButton->SetBottom(gap);
        Header->SetWidth(width);
        Header->SetLeft(gap);
        Header->SetBottom(TopPlusGap(*Group));
        SetClientWidth(width + 2 * gap);
        SetClientHeight(Header->Top() + gap);
        Center();
        arranging_ = false;
    }
    TQForm::Resize();
}

void TAskFactura::Aceptar(TObject*)
{
    if (OptFacturasConOperador()) {
        Operador = IdentificarOperadorOAvisar();
        if (Operador == 0) return;  // the dialog stays open
    }
    if (OptPedirBonoParaFacturar()) Bono = BonoEdit->Caption();
    const bool prepago = PrepagoBox->Checked();
    if (HabitacionFija == 0) {
        const int i = HabitacionBox->ItemIndex();
        Habitacion = i >= 0 && i < static_cast<int>(Numeros.size()) ? Numeros[static_cast<size_t>(i)] : HabitacionDefecto;
    } else {
        Habitacion = HabitacionFija;
    }
    if (TipoBox->ItemIndex() < 0 && !Letras.empty()) TipoBox->SetItemIndex(0);
    const char letra = LetraElegida();
    const bool abono = AbonoBox->Checked();
    // The first matching test wins. Cash for room 101, with a default room of 0, gives 4 even for
    // the own agency; without a different room the own agency gives 3, a price mode other than 0
    // gives 5, and payment form O gives 2.
    switch (letra) {
    case 'R': TipoFactura = prepago ? (abono ? '8' : '6') : '1'; break;
    case 'O':
        if (prepago) TipoFactura = abono ? '9' : '7';
        else if (Habitacion != 0 && Habitacion != HabitacionDefecto) TipoFactura = '4';
        else if (IsAgenciaPropia(Cabecera.Agencia)) TipoFactura = '3';
        else if (GetPrecioModo(Agencia) != 0) TipoFactura = '5';
        else if (Cabecera.FormaPago == 'O') TipoFactura = '2';
        else TipoFactura = '4';
        break;
    default: TipoFactura = '0'; break;
    }
    // A payment form whose row is hidden (credit, pro forma of a stay not begun) is not taken.
    Tarjeta = Filas[kFormaPago].Shown ? FormaPagoBox->GetCode() : 0;
    Efectivo = Tarjeta != 0 ? EfectivoEdit->GetELongInt() : 0;
    Acumulada = AcumuladaBox->Checked();
    // The tick may remain after a switch to credit hides the row, so credit is checked again here.
    Parcial = ParcialBox->Checked() && (letra != 'R' || OptFacturaParcialCredito());
    Restaurante = RestauranteBox->Checked();
    // The first entry or no selection means the company, but a booking without one is invoiced to
    // the client.
    Titular = Cabecera.Empresa != 0 && TitularBox->ItemIndex() <= 0 ? 'E' : 'C';
    Pantalla = PantallaBox->Checked();
    Fax = FaxBox->Checked();
    Pdf = PdfBox->Checked();
    // Fax and PDF output take one copy whatever the field says.
    Copias = Fax || Pdf ? 1 : CopiasEdit->GetELongInt();
    Documento = DocumentoBox->GetCode();
    // The result fields must be complete by now, because the handler reads them; the modal result
    // is set after it returns.
    if (OnAceptar) OnAceptar(this);
    SetModalResult(mrOk);
}

void TAskFactura::Cancelar(TObject*)
{
    if (OnCancelar) OnCancelar(this);
    SetModalResult(mrCancel);
}

namespace {

// The booking model's view of the dialog.
class TAskFacturaAdapter : public TAskFacturaDialog {
public:
    TAskFacturaAdapter() : form_(CreateUnique<TAskFactura>(nullptr)) {}

    void SetOrigen(char origen) override { form_->SetOrigen(origen); }
    void SetAgencia(const AG_RECORD& agencia) override { form_->SetAgencia(agencia); }
    void SetRedodid(const EG_RECORD& cabecera) override { form_->SetRedodid(cabecera); }
    // Stored without refreshing the room list, hence to be called before SetRedodid.
    void SetHabitacionSalida(int32_t habitacion) override { form_->HabitacionDefecto = habitacion; }
    void SetHabitacionFactura(int32_t habitacion) override { form_->HabitacionFija = habitacion; }
    // A credit note is offered for a prepayment invoice not credited yet; the model never forces
    // a prepayment invoice.
    void SetPrepagos(bool factura, bool abono) override
    {
        form_->AbonosPermitidos = factura && !abono ? 1 : 0;
        // AbonosPermitidos is a bare field, so the rows have to be recomputed here.
        form_->Actualizar();
    }
    void SetPeriodoCerrado(bool cerrado) override { form_->SetFacturaParcial(cerrado); }
    void ShowModal() override
    {
        form_->OnAceptar = [this](TObject*) {
            if (OnFacturar) OnFacturar(Opciones(*form_));
        };
        form_->OnCancelar = [this](TObject*) {
            if (OnSegundo) OnSegundo();
        };
        form_->ShowModal();
    }

private:
    static TAskFacturaOpciones Opciones(const TAskFactura& f)
    {
        TAskFacturaOpciones o;
        o.Operador = f.Operador;
        o.FormaPago = f.Tarjeta;
        o.ImporteForma = f.Efectivo;
        o.Acumular = f.Acumulada ? 1 : 0;
        o.Pantalla = f.Pantalla ? 1 : 0;
        o.Copias = f.Copias;
        o.Tipo = f.TipoFactura;
        o.Formato = f.Documento;
        o.Habitacion = f.Habitacion;
        o.Parcial = f.Parcial ? 1 : 0;
        // Asked of the live controls rather than a stored field, which works because the form
        // still exists during the callback.
        o.CobrarTarjeta = f.UsarDatafono();
        o.Restaurante = f.Restaurante ? 1 : 0;
        o.Fax = f.Fax ? 1 : 0;
        o.Pdf = f.Pdf ? 1 : 0;
        o.Titular = f.Titular;
        o.Bono = f.Bono;
        return o;
    }

    std::unique_ptr<TAskFactura> form_;
};

}  // namespace

std::unique_ptr<TAskFacturaDialog> NewAskFacturaDialog() { return std::make_unique<TAskFacturaAdapter>(); }

void RegisterAskFactura() { SetAskFacturaFactory(NewAskFacturaDialog); }
