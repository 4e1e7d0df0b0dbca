/*
 * Shows one stored invoice with its VAT grid, amounts and holder boxes, and lets it be edited,
 * renumbered, deleted, recalculated and printed again. The form's factura_ is the invoice as last
 * stored: fields are filled from it, edits are gathered into a copy on accepting, and
 * GrabarFactura or BorrarFactura write to the store inside a write group together with a history
 * entry. While filling_ is set, changes to the fields do not count as edits. Printing shares the
 * booking in redodid_ and runs from preview to print to an optional electronic PDF, each request
 * coming back through PrintDone. Callbacks that may outlive the form look at alive_ first.
 */
#include "frontoffice/billing/factdetform.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "frontoffice/billing/baseform.h"
#include "frontoffice/billing/detcobroform.h"
#include "frontoffice/billing/facturaventanas.h"
#include "frontoffice/billing/paform.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/invoicehistory.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/libcaja.h"
#include "frontoffice/client/records/pagos.h"
#include "frontoffice/controls/buttonbox.h"
#include "frontoffice/controls/grid.h"
#include "frontoffice/controls/identificar.h"
#include "frontoffice/controls/pagegrid.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/windows/exitbar.h"
#include "frontoffice/foundation/windows/look.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/foundation/windows/nedit.h"
#include "frontoffice/foundation/windows/qcontrols.h"
#include "frontoffice/foundation/windows/qedit.h"
#include "frontoffice/foundation/windows/qpanel.h"
#include "frontoffice/helpers/cashbook.h"
#include "frontoffice/helpers/filelock.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/masterdata/bevels.h"
#include "frontoffice/masterdata/rebevel.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/printfactdocu.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/writegroup.h"
#include "platform/classlib/stdctrls.h"
#include "platform/classlib/tapplication.h"

namespace {

constexpr const char* kCaptions[TFactDetForm::kImportes] = {"Total bruto",        "Total comisión",     "Total factura",
                                                            "Pagado con tarjeta", "Pagado en efectivo", "Pendiente",
                                                            "Base comisión",      "I.V.A. comisión",    "Pagado con talon"};
constexpr int32_t kBotones[] = {TFactDetForm::kBase,       TFactDetForm::kExtras,   TFactDetForm::kCobros, TFactDetForm::kRedodid,
                                TFactDetForm::kRecalcular, TFactDetForm::kImprimir, TFactDetForm::kFax,    TFactDetForm::kPdf,
                                TFactDetForm::kBorrar,     TFactDetForm::kPayLink};
constexpr int kEfectivo = 4;  // "Pagado en efectivo"

// Record 1 of the table, or a zeroed record when it can't be found, so callers compare fields
// without checking for failure.
GD_RECORD Gendat()
{
    OwnTable gd("GENDAT");
    return gd->Find(1) ? gd->Rec<GD_RECORD>() : GD_RECORD{};
}

AT_RECORD Agencia(int32_t numero)
{
    OwnTable at("AGTABLA");
    return at->Find(numero) ? at->Rec<AT_RECORD>() : AT_RECORD{};
}

// The records of `index` that name invoice (viejo, serie) renamed to `nuevo`, one at a time from
// the first (an updated record leaves the searched range).
template <class R> int MoverAFactura(const char* index, int32_t viejo, char serie, int32_t nuevo)
{
    // `nuevo` must differ from `viejo`: otherwise an updated record would stay first in the range
    // and the loop would not end. GrabarFactura calls this only when the number changes.
    OwnCursor c(index);
    for (;;) {
        c->Clear();
        c->Rec<R>().Factura = viejo;
        c->Rec<R>().Serie = serie;
        if (!c->Search()) return IsNoRecord(c->Result) ? 0 : c->Result;
        R& r = c->Rec<R>();
        // The search can land on the next invoice's record; that means none are left to rename,
        // which is success.
        if (r.Factura != viejo || r.Serie != serie) return 0;
        r.Factura = nuevo;
        if (!c->Update()) return c->Result;
    }
}

bool FindFactura(TDbIndex& ix, int32_t numero, char serie)
{
    ix.Clear();
    ix.Rec<FA_RECORD>().Numero = numero;
    ix.Rec<FA_RECORD>().Serie = serie;
    return ix.Find();
}

}  // namespace

namespace {

// Whether a number can be given to an invoice of `serie`: none of its numbering group holds it
// and it is not above the group's last invoice (the next one numbered would take it again).
int NumeroLibre(char serie, int32_t nuevo)
{
    OwnCursor other("FANUMERO");
    for (char s : std::string_view("CTNSR")) {
        // Series that number together count as one: a number held by any of them is taken, while
        // the same number in another group is no obstacle.
        if (!MismoGrupoNumeracion(serie, s)) continue;
        if (FindFactura(*other, nuevo, s)) return kNumeroFacturaExiste;
        // Only "no record" proves the number free; any other result is a failed read and ends the
        // check with its code.
        if (!IsNoRecord(other->Result)) return other->Result;
    }
    FA_RECORD ultima{};
    const int rc = UltimaFacturaDelGrupo(serie, ultima);
    // A group without invoices has no upper limit yet, so the number is accepted.
    if (rc == recordstore::kNotFound) return 0;
    if (rc != 0) return rc;
    // With 120 as the group's last number, a gap at 118 may be filled (0), but 121 gives
    // kNumeroFacturaPosterior.
    return nuevo > ultima.Numero ? kNumeroFacturaPosterior : 0;
}

// The extras of the invoice's booking marked with (viejo, serie) marked with `nuevo`.
int MoverExtras(int32_t localizador, int32_t viejo, char serie, int32_t nuevo)
{
    OwnCursor fx("FXREFE");
    fx->Clear();
    // Only the booking is given as the key, so the walk starts at its first extra and passes
    // through all of them; the invoice mark is compared record by record.
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
    for (bool more = fx->Search(); more; more = fx->Next()) {
        FX_RECORD& x = fx->Rec<FX_RECORD>();
        if (x.FX_LOCALIZADOR != localizador) return 0;
        // Extras not yet invoiced, or on another invoice of the same booking, keep their mark.
        if (x.FX_FACTURA != viejo || x.FX_SERIE != serie) continue;
        x.FX_FACTURA = nuevo;
        if (!fx->Update()) return fx->Result;
    }
    return IsNoRecord(fx->Result) ? 0 : fx->Result;
}

// Whether a record of `index` names invoice (numero, serie): 1 yes, 0 no, or minus the code.
template <class R> int NombraFactura(const char* index, int32_t numero, char serie)
{
    OwnCursor c(index);
    c->Clear();
    c->Rec<R>().Factura = numero;
    c->Rec<R>().Serie = serie;
    // The search may stop at a later key, so the record found is compared with the invoice before
    // it counts as a yes.
    if (c->Search()) return c->Rec<R>().Factura == numero && c->Rec<R>().Serie == serie;
    return IsNoRecord(c->Result) ? 0 : -c->Result;
}

int ExtraFacturado(int32_t localizador, int32_t numero, char serie)
{
    OwnCursor fx("FXREFE");
    fx->Clear();
    fx->Rec<FX_RECORD>().FX_LOCALIZADOR = localizador;
    for (bool more = fx->Search(); more && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == localizador; more = fx->Next())
        if (fx->Rec<FX_RECORD>().FX_FACTURA == numero && fx->Rec<FX_RECORD>().FX_SERIE == serie) return 1;
    // The loop also ends on a good read of another booking's extra, hence the OK() test; only a
    // real read failure becomes a negative code.
    return fx->OK() || IsNoRecord(fx->Result) ? 0 : -fx->Result;
}

}  // namespace

namespace {

std::mutex salonHookMutex;
// A function-local static is built on first use, so the hook can be set even while other static
// objects are still being initialised. Callers hold salonHookMutex.
TSalonReimpresionHook& SalonHookRef()
{
    static TSalonReimpresionHook hook;
    return hook;
}

// Returns a copy, so the hook itself runs outside the lock and may take its time or set another
// hook.
TSalonReimpresionHook SalonHook()
{
    const std::lock_guard lock(salonHookMutex);
    return SalonHookRef();
}

}  // namespace

// An empty hook is allowed: Imprimir then warns that hall invoices can't be printed from here.
void SetSalonReimpresionHook(TSalonReimpresionHook hook)
{
    const std::lock_guard lock(salonHookMutex);
    SalonHookRef() = std::move(hook);
}

// Stores `editada` over invoice (numero, serie), renaming its payments, cash lines, card
// operations and extras when a new number is given. `editada` changes only after the commit, so on
// a failure the caller still has what it passed.
int GrabarFactura(int32_t numero, char serie, FA_RECORD& editada, int32_t nuevoNumero)
{
    // Zero means that no new number was asked for, and the present number is not a change either;
    // both skip the number check and the cash lock.
    const bool renumerar = nuevoNumero != 0 && nuevoNumero != numero;
    FileLock lock("FACTURAS");  // numbering stands still while the number is checked and taken
    if (!lock.Locked()) return lock.Result();
    OwnCursor ix("FANUMERO");
    if (!FindFactura(*ix, numero, serie)) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    // Copied out because the cursor's buffer is overwritten below; the history needs the record as
    // it was, and the extras are found by its booking.
    const FA_RECORD stored = ix->Rec<FA_RECORD>();
    if (renumerar)
        if (int rc = NumeroLibre(serie, nuevoNumero); rc != 0) return rc;
    // Held in an optional so that it lasts to the end of the function, but is taken only for a
    // renumbering. It is locked after FACTURAS and before the write group opens.
    std::optional<CajaLock> caja;  // its cash lines move with it
    if (renumerar) {
        caja.emplace();
        if (caja->Status() != 0) return caja->Status();
    }
    // Declared last, so it is destroyed first: the write group is finished before the cash and
    // numbering locks are released. Each return before Commit leaves the group uncommitted.
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    if (int rc = AppendInvoiceHistory(stored, GetOperador()); rc != 0) return rc;
    FA_RECORD rec = editada;
    // The key comes from the arguments and not from the edited record, so an invoice changes
    // number only through `nuevoNumero`, with its dependent records moved along.
    rec.Numero = numero;
    rec.Serie = serie;
    if (renumerar) {
        if (int rc = MoverAFactura<PA_RECORD>("PAFAFE", numero, serie, nuevoNumero); rc != 0) return rc;
        if (int rc = MoverAFactura<LC_RECORD>("LCFACT", numero, serie, nuevoNumero); rc != 0) return rc;
        if (int rc = MoverAFactura<FJ_RECORD>("FJFA", numero, serie, nuevoNumero); rc != 0) return rc;
        if (int rc = MoverExtras(stored.Localizador, numero, serie, nuevoNumero); rc != 0) return rc;
        rec.Numero = nuevoNumero;
    }
    ix->Rec<FA_RECORD>() = rec;  // the stamp read with the detail's record: a change meanwhile is 9017
    if (!ix->Update()) return ix->Result;
    // Taken after the update, so the caller gets the record as the store left it and can edit it
    // again.
    const FA_RECORD nuevo = ix->Rec<FA_RECORD>();
    if (int rc = group.Commit(); rc != 0) return rc;
    editada = nuevo;
    return 0;
}

// Deletes an invoice only when nothing refers to it any more. Payments are looked at first because
// they have their own result code; cash lines, card operations and extras share
// kFacturaConMovimientos.
int BorrarFactura(int32_t numero, char serie)
{
    OwnCursor ix("FANUMERO");
    if (!FindFactura(*ix, numero, serie)) return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
    const int32_t localizador = ix->Rec<FA_RECORD>().Localizador;
    if (int n = NombraFactura<PA_RECORD>("PAFAFE", numero, serie); n != 0) return n > 0 ? kFacturaConCobros : -n;
    // The three searches all run before the loop starts; the first result that isn't zero decides.
    // A read failure arrives negated, so a code of 5 comes as -5 and is turned back here.
    for (int n : {NombraFactura<LC_RECORD>("LCFACT", numero, serie), NombraFactura<FJ_RECORD>("FJFA", numero, serie),
                  ExtraFacturado(localizador, numero, serie)})
        if (n != 0) return n > 0 ? kFacturaConMovimientos : -n;
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    // The cursor still holds the record found above, so the history gets the invoice as it stood
    // before the deletion.
    if (int rc = AppendInvoiceHistory(ix->Rec<FA_RECORD>(), GetOperador()); rc != 0) return rc;
    if (!ix->Delete()) return ix->Result;
    return group.Commit();
}

TFactDetForm::TFactDetForm(TComponent* owner) : TQForm(owner) {}

// Callbacks hold alive_ weakly and read its value, so those arriving after this point do nothing
// instead of reaching a destroyed form.
TFactDetForm::~TFactDetForm()
{
    *alive_ = false;
    for (auto* request : {&preview_, &print_, &pdf_})
        if (*request) (*request)->OnFin = nullptr;  // a running request keeps itself alive
}

void TFactDetForm::SetupComponent()
{
    TQForm::SetupComponent();
    SetCaption("Factura");
    Bar = Create<TExitBar>(this);
    Bar->SetAskToSave(true);
    Bar->SetParent(this);
    Bar->OnAccept = [this](TObject* sender) { AcceptClick(sender); };
    Bar->OnCancel = [this](TObject* sender) { CancelClick(sender); };
    Bar->OnExitClick = [this](TObject*) { Close(); };
    Detalles = Create<TQGroupBox>(this);
    Detalles->SetParent(this);
    Detalles->SetCaption("Detalles factura");
    Buttons = Create<TButtonBox>(this);
    Buttons->SetParent(this);
    Imprimido = Create<TLabel>(this);
    Imprimido->SetParent(this);
    AcumuladaLabel = Create<TLabel>(Detalles);
    AcumuladaLabel->SetParent(Detalles);
    AcumuladaLabel->SetCaption("Acumulada");
    Acumulada = Create<TQCheckBox>(Detalles);
    Acumulada->SetParent(Detalles);
    Acumulada->OnClick = [this](TObject* sender) { FieldChange(sender); };
    const bool conOperador = OptFacturasConOperador();
    OperadorLabel = Create<TLabel>(Detalles);
    OperadorLabel->SetParent(Detalles);
    OperadorLabel->SetCaption("Operador");
    OperadorLabel->SetVisible(conOperador);
    Operador = Create<TQEdit>(Detalles);
    Operador->SetParent(Detalles);
    Operador->SetReadOnly(true);
    Operador->SetVisible(conOperador);
    Parcial = Create<TLabel>(Detalles);
    Parcial->SetParent(Detalles);
    Parcial->SetCaption("Parcial");
    // Row 0 holds the titles and rows 1 to 3 the base, VAT and total. The columns are the concept,
    // the 0% base, the four VAT classes and the sum.
    Iva = Create<TPageGrid>(Detalles);
    Iva->SetParent(Detalles);
    Iva->SetOptions(Iva->Options() & ~ogRowSelect);
    Iva->SetRowCount(4);
    Iva->SetColCount(7);
    Iva->AddColumn("Concepto", "X8");
    Iva->AddColumn("I.V.A. 0%", "M10");
    // Plain titles for now: the rates depend on the invoice's date, so ShowFaRecord writes them.
    for (int clase = 1; clase <= 4; ++clase) Iva->AddColumn("I.V.A.", "M10");
    Iva->AddColumn("Total", "M10");
    Iva->RecalcSize();
    Iva->SetValue(0, 1, std::string("Base"));
    Iva->SetValue(0, 2, std::string("I.V.A."));
    Iva->SetValue(0, 3, std::string("Total"));
    for (int32_t n : kBotones) Buttons->AddButton(n);
    Buttons->OnClick = [this](TObject*) { ButtonClick(Buttons->Button); };
    Header = Create<TFhBevel>(this);
    Header->SetParent(this);
    Header->ShowDocumento = OptMultiplesDocumentos() ? 1 : 0;
    Header->SetEditable(true);
    Header->OnChange = [this](TObject* sender) { FieldChange(sender); };
    for (int i = 0; i < kImportes; ++i) {
        ImporteLabels[i] = Create<TLabel>(Detalles);
        ImporteLabels[i]->SetParent(Detalles);
        ImporteLabels[i]->SetCaption(kCaptions[i]);
        Importes[i] = Create<TNEdit>(Detalles);
        Importes[i]->SetParent(Detalles);
        Importes[i]->SetEType('M');
        Importes[i]->SetEMask("10");
        // All amounts start locked; ShowFaRecord opens only the cash amount, and only for an
        // invoice with a payment form.
        Importes[i]->SetReadOnly(true);
        Importes[i]->OnChange = [this](TObject* sender) { FieldChange(sender); };
    }
    AgBox = Create<TAgBevel>(this);
    ClBox = Create<TClBevel>(this);
    EmBox = Create<TEmBevel>(this);
    for (TReBevel* box : {static_cast<TReBevel*>(AgBox), static_cast<TReBevel*>(ClBox), static_cast<TReBevel*>(EmBox)}) {
        box->SetParent(this);
        // Hidden until ShowFaRecord knows who pays; Resize leaves no room for a hidden box.
        box->SetVisible(false);
    }
    Resize();
}

// Has to be called before SetFaRecord to have an effect there: that method looks the agency up
// only when none with a number was given.
void TFactDetForm::SetAgRecord(const AG_RECORD& agencia) { agencia_ = agencia; }

void TFactDetForm::SetFaRecord(const FA_RECORD& factura)
{
    factura_ = factura;
    // The booking is loaded once per form; later calls with another state of the invoice keep the
    // same object, to which windows and print requests hold pointers.
    if (!redodid_) {
        redodid_ = std::make_unique<TRedodid>();
        (void)redodid_->LoadByLocalizador(factura_.Localizador);  // none found: an empty booking
    }
    Header->SetFaRecord(factura_);
    // Done before ShowFaRecord and WorkOutTipo, which both use agencia_.
    if (agencia_.Numero == 0) {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = factura_.Agencia;
        if (ag->Find()) agencia_ = ag->Rec<AG_RECORD>();
    }
    ShowFaRecord();
    WorkOutTipo();
    const bool cerrado = IsPeriodoCerrado(factura_.Fecha, false);
    // Types '1' and '5' are the two WorkOutTipo gives to credit invoices.
    const bool credito = tipo_ == '1' || tipo_ == '5';
    // Offered only once something has been paid: with a net of 10000, a pending amount of 10000
    // hides the button and one of 4000 shows it.
    Buttons->ShowButton(kCobros, credito && factura_.Neto != factura_.Pendiente);
    // In a closed period the base can't be changed any more, except in debug mode.
    Buttons->ShowButton(kBase, ((credito || tipo_ == '2') && !cerrado) || DebugMode());
    Buttons->ShowButton(kRecalcular, credito);
    Buttons->ShowButton(kFax, !GetIniEntry(inikey::faxprinter).empty());
    Buttons->ShowButton(kBorrar, DebugMode());
    Buttons->ShowButton(kPayLink, Gendat().Intermediario == 2 && factura_.FormaPago != 0);
    headerReadOnly_ = cerrado;
    Header->SetReadOnly(cerrado);
    Resize();
}

// Works out the type from who is billed: credit invoices give '1' or '5', own-agency invoices '3'
// or '4', and others '2' or '4'. The price mode decides within the first and last pairs. It needs
// agencia_ and the loaded booking.
void TFactDetForm::WorkOutTipo()
{
    const bool precioModo = GetPrecioModo(agencia_) != 0;
    if (IsFacturaCredito(factura_)) {
        tipo_ = precioModo ? '5' : '1';
    } else if (IsAgenciaPropia(factura_.Agencia)) {
        // The booking's ED records are loaded by a thread; reading one before it has ended could
        // miss the record.
        redodid_->WaitEdThread();
        const EG_RECORD cabecera = redodid_->GetEgRecord();
        const ED_RECORD salida = redodid_->GetEdRecord(cabecera.Salida);
        // '3' needs both the invoice's room to be that of the booking's `Salida` record and the
        // booking itself to belong to an own agency; otherwise it is '4'.
        tipo_ = salida.Habitacion == factura_.Habitacion && IsAgenciaPropia(cabecera.Agencia) ? '3' : '4';
    } else {
        tipo_ = precioModo ? '4' : '2';
    }
}

// Makes `factura` the form's stored state and refills the fields. The header is filled under
// filling_ because its OnChange would otherwise start editing; ShowFaRecord sets the flag again
// for its own fields.
void TFactDetForm::TomarFactura(const FA_RECORD& factura)
{
    factura_ = factura;
    filling_ = true;
    Header->SetFaRecord(factura_);
    filling_ = false;
    ShowFaRecord();
}

TQButton* TFactDetForm::Boton(int32_t n) const
{
    // Buttons are told apart by their caption, so `n` must be a valid index of OptionButtons. Null
    // when the box has no such button.
    for (TQButton* b : Buttons->Buttons)
        if (b->Caption() == OptionButtons[static_cast<size_t>(n)]) return b;
    return nullptr;
}

bool TFactDetForm::ButtonShown(int32_t n) const
{
    const TQButton* b = Boton(n);
    return b && b->Visible() && b->Parent() != nullptr;
}

bool TFactDetForm::ButtonEnabled(int32_t n) const
{
    const TQButton* b = Boton(n);
    return b && b->Enabled();
}

void TFactDetForm::ShowFaRecord()
{
    filling_ = true;
    const FA_RECORD& fa = factura_;
    for (int16_t clase = 1; clase <= 4; ++clase) {
        char titulo[32];
        // The rate on the invoice's date, not today's, so an old invoice keeps the titles that
        // match its amounts.
        std::snprintf(titulo, sizeof titulo, "I.V.A. %.2f%%", GetIvaPorcentaje(fa.Fecha, clase));
        Iva->SetValue(1 + clase, 0, std::string(titulo));
    }
    Acumulada->SetChecked(fa.Acumular != 0);
    if (OptFacturasConOperador()) Operador->SetCaption(GetNombreOperador(fa.Operador));
    Parcial->SetVisible(fa.Parcial != 0);
    // Base[0] is the 0% base and has no VAT, so Cuota is shifted by one: Cuota[c - 1] belongs to
    // Base[c]. Bases 0, 10000, 5000 with VAT 1000 and 1050 give sums of 15000, 2050 and 17050. The
    // sums are 64-bit so that adding the classes can't overflow.
    int64_t bases = fa.Base[0], cuotas = 0;
    Iva->SetValue(1, 1, fa.Base[0]);
    Iva->SetValue(1, 3, fa.Base[0]);
    for (int c = 1; c <= 4; ++c) {
        Iva->SetValue(1 + c, 1, fa.Base[c]);
        Iva->SetValue(1 + c, 2, fa.Cuota[c - 1]);
        Iva->SetValue(1 + c, 3, int64_t{fa.Base[c]} + fa.Cuota[c - 1]);
        bases += fa.Base[c];
        cuotas += fa.Cuota[c - 1];
    }
    Iva->SetValue(6, 1, bases);
    Iva->SetValue(6, 2, cuotas);
    Iva->SetValue(6, 3, bases + cuotas);

    // Holder boxes.
    const AT_RECORD at = Agencia(fa.Agencia);
    AgBox->SetVisible(fa.TipoPagador == 'A' || at.PrecioModo != 0);
    if (AgBox->Visible()) AgBox->SetAgRecord(agencia_);
    if (fa.TipoPagador == 'E') {
        if (empresaNumero_ == 0) {
            OwnCursor em("EMNUMERO");
            em->Clear();
            em->Rec<EM_RECORD>().Numero = fa.Pagador;
            if (em->Find()) empresa_ = em->Rec<EM_RECORD>();
            // Set even when the company isn't found, so the search isn't repeated at each refill;
            // the box then shows an empty record.
            empresaNumero_ = fa.Pagador;
        }
        EmBox->SetEmRecord(empresa_);
        EmBox->SetVisible(true);
    }
    // A client is read only once, and not at all for an agency with a price mode, whose own box is
    // shown instead.
    if (fa.TipoPagador == 'C' && at.PrecioModo == 0 && clienteNumero_ == 0 && fa.Pagador != 0) {
        OwnCursor cl("CLNUMERO");
        cl->Clear();
        cl->Rec<CL_RECORD>().Numero = fa.Pagador;
        if (cl->Find()) cliente_ = cl->Rec<CL_RECORD>();
        clienteNumero_ = fa.Pagador;
        ClBox->SetClRecord(cliente_);
        ClBox->SetVisible(true);
    }

    // Amounts.
    const int64_t tarjeta = fa.FormaPago != 0 ? int64_t{fa.Neto} - (int64_t{fa.ImporteAgencia} + fa.ImporteFormaPago) : 0;
    // The net splits into voucher, cash and card. For a net of 20000, agency amount 5000 and
    // payment form amount 3000, the card gets 12000 and cash 3000; without a payment form the card
    // gets 0 and cash 15000. A credit invoice with no agency amount shows no cash.
    int64_t efectivo = 0;
    if (!(fa.ImporteAgencia == 0 && IsFacturaCredito(fa)))
        efectivo = fa.FormaPago != 0 ? int64_t{fa.ImporteFormaPago} : int64_t{fa.Neto} - fa.ImporteAgencia;
    // Must stay in the order of kCaptions: the position decides the label, the visibility rules
    // below and which field is the cash amount.
    const int64_t valores[kImportes] = {fa.Total,         int64_t{fa.BaseComision} + fa.IvaComision,
                                        fa.Neto,          tarjeta,
                                        efectivo,         fa.Pendiente,
                                        fa.BaseComision,  fa.IvaComision,
                                        fa.ImporteAgencia};
    for (int i = 0; i < kImportes; ++i) {
        Importes[i]->SetSum(valores[i]);
        // Without a payment form the cash amount is derived from the net, so there is nothing to
        // type in.
        Importes[i]->SetReadOnly(i != kEfectivo || fa.FormaPago == 0);
    }
    const bool comision = fa.BaseComision != 0;
    // Gross total, commission total, commission base and commission VAT mean something only on an
    // invoice with commission.
    for (int i : {0, 1, 6, 7}) {
        ImporteLabels[i]->SetVisible(comision);
        Importes[i]->SetVisible(comision);
    }
    ImporteLabels[8]->SetVisible(fa.ImporteAgencia != 0);
    Importes[8]->SetVisible(fa.ImporteAgencia != 0);

    Imprimido->SetCaption(fa.Copias == 1 ? std::string("1 vez imprimido") : std::to_string(fa.Copias) + " veces imprimido");
    filling_ = false;
    if (IsSoloLectura()) SetReadOnly(true);
}

void TFactDetForm::FieldChange(TObject*)
{
    if (!filling_) SetEditing(true);
}

void TFactDetForm::SetEditing(bool editing)
{
    // The buttons act on the stored invoice, so they stay disabled while there are unsaved edits.
    if (filling_) return;
    Bar->SetEditing(editing);
    Buttons->SetEnabled(!editing);
}

void TFactDetForm::AcceptClick(TObject*)
{
    const int16_t formaAntes = factura_.FormaPago;
    FA_RECORD fa = Header->Factura;
    // With no payment form the field showed the derived cash, for example a whole net of 9000.
    // Kept after a form is chosen, it would leave 0 for the card; reset to 0, the card takes the
    // 9000.
    if (formaAntes == 0 && fa.FormaPago != 0) {
        filling_ = true;
        Importes[kEfectivo]->SetValue<int32_t>(0);
        filling_ = false;
    }
    fa.Acumular = Acumulada->Checked() ? 1 : 0;
    fa.ImporteFormaPago = fa.FormaPago == 0 ? 0 : Importes[kEfectivo]->GetELongInt();
    // The booking gets the edited invoice before it is stored, so its bill handling works with the
    // same payment data.
    redodid_->SetFaRecord(fa);
    const int rc = GrabarFactura(factura_.Numero, factura_.Serie, fa, Header->NuevoNumero);
    if (rc == 0) {
        factura_ = fa;
    } else {
        if (rc == kNumeroFacturaExiste) ShowWarning("Número ya existe");
        if (rc == kNumeroFacturaPosterior) ShowWarning("Número posterior a la última factura");
        // After a failure the edits are dropped and the stored record is shown, whose stamp lets
        // the next attempt succeed if another user had changed it.
        OwnCursor ix("FANUMERO");
        if (FindFactura(*ix, factura_.Numero, factura_.Serie)) factura_ = ix->Rec<FA_RECORD>();  // as stored
    }
    // Cleared on success and on failure alike, or the next accept would try to renumber again.
    Header->NuevoNumero = 0;
    TomarFactura(factura_);
    // Comes after TomarFactura, which leaves filling_ off; SetEditing ignores calls while it is
    // set.
    SetEditing(false);
}

// Goes back to factura_, the last state known to be stored, without reading the store.
void TFactDetForm::CancelClick(TObject*)
{
    Header->NuevoNumero = 0;
    TomarFactura(factura_);
    SetEditing(false);
}

void TFactDetForm::ButtonClick(int32_t boton)
{
    switch (boton) {
    case kBase: {
        auto base = CreateUnique<TBaseForm>(this);
        base->SetFbHandling(&redodid_->GetFbHandling());
        base->SetFaRecord(factura_);
        ShowModalOver(*this, base);
        break;
    }
    case kExtras: {
        TVentanaFactura datos;
        datos.Factura = factura_;
        (void)ShowVentanaFactura("TExtraForm", *this, datos);
        break;
    }
    case kCobros: {
        auto pagos = CreateUnique<TPaForm>(this);
        pagos->SetFaRecord(factura_);
        // The payments window may have changed the invoice, so its record replaces the form's on
        // closing; otherwise the form would show an old pending amount and save with an old stamp.
        pagos->OnClose = [this](TObject* sender, TCloseAction&) {
            if (auto* f = dynamic_cast<TPaForm*>(sender)) TomarFactura(f->FaRecord());
        };
        ShowModalOver(*this, pagos);
        break;
    }
    case kRedodid: {
        TVentanaFactura datos;
        datos.Factura = factura_;
        datos.Redodid = redodid_.get();
        (void)ShowVentanaFactura(redodid_->GetEgRecord().Salon == 0 ? "TResDetForm" : "TSalonResForm", *this, datos);
        break;
    }
    case kRecalcular:
        // An invoice already transferred to the accounts is recalculated only after asking.
        if (factura_.Traspaso != 0 && !Confirm("Factura ya contabilizada")) return;
        if (redodid_->BuildFbRecords(true)) (void)redodid_->SaveFbRecords();  // a failure is reported by the client
        break;
    case kImprimir:
    case kFax:
    case kPdf: Imprimir(boton); break;
    case kBorrar: Borrar(); break;
    case kPayLink: {
        auto cobros = CreateUnique<TDetCobroForm>(this);
        cobros->SetFaRecord(factura_);
        ShowModalOver(*this, cobros);
        break;
    }
    default: break;
    }
}

void TFactDetForm::Borrar()
{
    // Declining leaves the invoice and the form untouched; BorrarFactura makes its own checks
    // after this.
    if (!Confirm("")) return;
    const int rc = BorrarFactura(factura_.Numero, factura_.Serie);
    if (rc == kFacturaConCobros) ShowWarning("La factura tiene cobros asignados: no se puede borrar");
    if (rc == kFacturaConMovimientos)
        ShowWarning("La factura tiene movimientos de caja, operaciones de tarjeta o extras: no se puede borrar");
    if (rc == 0) {
        SetEditing(false);  // deleted: nothing left to ask about on closing
        Close();
    }
}

char TFactDetForm::TipoImpresion() const
{
    // A prepayment invoice prints as '6' in series 'T' and '7' in the others, whatever type
    // WorkOutTipo found.
    if (factura_.EsPrepago == 1) return factura_.Serie == 'T' ? '6' : '7';
    return tipo_;
}

// Builds a request for the stored invoice with what preview and print have in common. The caller
// still sets operator, screen or paper, and copies before starting it.
std::shared_ptr<TPrintFactura> TFactDetForm::NewRequest(bool fax, bool pdf)
{
    auto request = std::make_shared<TPrintFactura>();
    request->Redodid = redodid_.get();
    request->Tipo = TipoImpresion();
    request->Restaurante = factura_.Serie == 'R' || factura_.Serie == 'S' ? 1 : 0;
    request->Habitacion = factura_.Habitacion;
    request->Numero = factura_.Numero;  // the existing invoice
    request->Acumular = factura_.Acumular;
    request->FormaPago = factura_.FormaPago;
    request->ImporteForma = factura_.ImporteFormaPago;
    request->Fax = fax ? 1 : 0;
    request->Pdf = pdf ? 1 : 0;
    request->Titular = Header->Titular;
    request->Formato = Header->GetDocumento();
    request->Imprimir = 1;
    // Held weakly so that a request outliving the form doesn't keep the flag in existence, and its
    // end is then ignored.
    std::weak_ptr<bool> alive = alive_;
    request->OnFin = [this, alive](TPrintFactura* r) {
        if (alive.lock() && *alive.lock()) PrintDone(r);
    };
    return request;
}

void TFactDetForm::SetPrinting(bool printing)
{
    for (int32_t n : {kImprimir, kFax, kPdf}) Buttons->EnableButton(n, !printing);
    Bar->SetExitInactive(printing);
}

// The buttons are locked before the start, since the request's end unlocks them and must not come
// first. A request that doesn't start has no end to wait for, so they are unlocked here.
void TFactDetForm::StartRequest(const std::shared_ptr<TPrintFactura>& request)
{
    SetPrinting(true);
    if (!request->Start()) SetPrinting(false);
}

void TFactDetForm::Imprimir(int32_t boton)
{
    // Printed again, an invoice is stored again: asked of every series and of hall invoices too.
    if (factura_.Traspaso != 0 && !Confirm("Factura ya contabilizada")) return;
    // Hall invoices go to the hook, which does its own printing; the preview and print requests
    // below are only for the other bookings.
    if (redodid_->GetEgRecord().Salon != 0) {
        const TSalonReimpresionHook hook = SalonHook();
        if (!hook) {
            ShowWarning("La factura de un salón no se puede imprimir desde aquí");
            return;
        }
        TSalonReimpresion p;
        p.Factura = factura_;
        p.Agencia = agencia_.Numero;
        p.Cliente = clienteNumero_;
        p.Empresa = empresaNumero_;
        p.Fax = boton == kFax ? 1 : 0;
        p.Pdf = boton == kPdf ? 1 : 0;
        p.Titular = Header->Titular;
        p.Formato = Header->GetDocumento();
        if (OptFacturasConOperador()) {
            p.Operador = IdentificarOperadorOAvisar();
            // No operator identified means no printing. It returns before SetPrinting, so there
            // are no buttons to give back.
            if (p.Operador == 0) return;
        }
        std::weak_ptr<bool> alive = alive_;
        // The hook has to call Fin when it is done: nothing else here gives back the buttons and
        // the exit.
        p.Fin = [this, alive] {
            if (auto a = alive.lock(); a && *a) SetPrinting(false);
        };
        SetPrinting(true);
        hook(std::move(p));
        return;
    }
    const FA_RECORD factura = factura_;
    const AG_RECORD agencia = agencia_;
    (void)redodid_->LoadByLocalizador(factura.Localizador);
    // The invoice and its holders are set after the reload, so the request works with those of
    // this window. Holders numbered 0 were never loaded and are left as the booking has them.
    redodid_->SetFaRecord(factura);
    if (agencia.Numero != 0) (void)redodid_->SetAgencia(agencia.Numero);
    if (clienteNumero_ != 0) (void)redodid_->SetCliente(clienteNumero_);
    if (empresaNumero_ != 0) (void)redodid_->SetEmpresa(empresaNumero_);
    preview_.reset();
    preview_ = NewRequest(boton == kFax, boton == kPdf);
    // Sent to the screen first; paper comes only from the preview's own print action, through
    // Reprint and PrintFromPreview.
    preview_->Pantalla = 1;
    // The preview's print action comes from the print engine's thread: on to the main thread.
    std::weak_ptr<bool> alive = alive_;
    preview_->Reprint = [this, alive] {
        // The flag is read inside the posted call, on the main thread, because the form may be
        // closed between posting and running.
        PostToMainThread([this, alive] {
            if (auto a = alive.lock(); a && *a) PrintFromPreview();
        });
    };
    if (OptFacturasConOperador()) {
        preview_->Operador = IdentificarOperadorOAvisar();
        // Dropping the request is enough here: it was not started, and the buttons are not locked
        // yet.
        if (preview_->Operador == 0) {
            preview_.reset();
            return;
        }
    }
    StartRequest(preview_);
}

void TFactDetForm::PrintFromPreview()
{
    if (!preview_) return;
    printOperador_ = 0;
    if (OptFacturasConOperador()) {
        printOperador_ = IdentificarOperadorOAvisar();
        // The preview stays as it is, so printing can be asked for again.
        if (printOperador_ == 0) return;
    }
    redodid_->CreateFbHandling();
    print_.reset();
    preview_->OnFin = nullptr;  // the print request's end gives the buttons back
    // Fax and PDF follow the preview rather than the button last pressed, and the holder is copied
    // below too, so the print matches what was seen.
    print_ = NewRequest(preview_->Fax != 0, preview_->Pdf != 0);
    print_->Operador = OptFacturasConOperador() ? printOperador_ : preview_->Operador;
    print_->Titular = preview_->Titular;
    print_->Copias = 1;
    print_->Pantalla = 0;
    StartRequest(print_);
}

// The common end of preview, print and PDF requests, told apart by pointer. A preview only gives
// the buttons back; a print also refreshes the invoice and may start the PDF.
void TFactDetForm::PrintDone(TPrintFactura* request)
{
    if (print_ && request == print_.get()) {
        // Printing stores the invoice again, so the booking's record replaces the form's, which
        // would otherwise keep old values and an old stamp.
        factura_ = redodid_->GetFaRecord();
        TomarFactura(factura_);
        if (OptGenerarFacturaPDFAutomatica() && !GetIniEntry(inikey::factelectronica).empty()) {
            // Filled while print_ still exists, since operator, holder and format come from it;
            // print_ is let go only at the end.
            pdf_ = std::make_shared<TPrintFactura>();
            pdf_->Redodid = print_->Redodid;
            pdf_->Operador = print_->Operador;
            pdf_->Titular = print_->Titular;
            pdf_->Tipo = TipoImpresion();
            pdf_->Restaurante = print_->Restaurante;
            pdf_->Electronica = 1;
            pdf_->Habitacion = factura_.Habitacion;
            pdf_->Numero = factura_.Numero;
            pdf_->Acumular = factura_.Acumular;
            pdf_->FormaPago = factura_.FormaPago;
            pdf_->ImporteForma = factura_.ImporteFormaPago;
            const int32_t formatoPdf = Gendat().FormatoPdf;
            // A PDF format set in the general data wins; 0 means none, and the format just printed
            // is used.
            pdf_->Formato = formatoPdf != 0 ? formatoPdf : print_->Formato;
            pdf_->Copias = 1;
            pdf_->Imprimir = 1;
            std::weak_ptr<bool> alive = alive_;
            pdf_->OnFin = [this, alive](TPrintFactura* r) {
                if (auto a = alive.lock(); a && *a) PrintDone(r);
            };
            (void)pdf_->Start();
        }
    }
    SetPrinting(false);
    // The preview request is kept until the next one: its print action may come after its end.
    if (print_ && request == print_.get()) print_.reset();
    else if (pdf_ && request == pdf_.get()) pdf_.reset();
}

void TFactDetForm::Resize()
{
    TQForm::Resize();
    // EmBox is the last control created, so once it exists all the others do too. The flag stops
    // the size changes below from starting another layout.
    if (inResize_ || !Bar || !Header || !Detalles || !Buttons || !EmBox) return;
    inResize_ = true;
    const int gap = GapWidth();
    const int h = TExitBar::ButtonHeight();
    const int label = CharWidths(20), edit = CharWidths(12);
    // The amounts: rows 1..6 in a first column, 7..9 in a second; the VAT grid and the marks above.
    int row = 0;
    for (int i = 0; i < kImportes; ++i) {
        const int col = i < 6 ? 0 : 1;
        const int r = i < 6 ? i : i - 6;
        const int x = gap + col * (label + edit + 2 * gap);
        // Heights count upwards, so row 0 gets the greatest y. With a height of 24 and a gap of 8,
        // row 0 lies at 168 and row 5 at 8, and amounts 6 to 8 stand beside rows 0 to 2.
        const int y = gap + (5 - r) * (h + gap);
        ImporteLabels[i]->SetBounds(x, y, label, h);
        Importes[i]->SetBounds(x + label + gap, y, edit, h);
        row = std::max(row, r);
    }
    const int amountsTop = gap + 6 * (h + gap);
    Iva->RecalcSize();
    Iva->SetBounds(gap, amountsTop, Iva->Width(), Iva->Height());
    AcumuladaLabel->SetBounds(gap, TopPlusGap(*Iva), label, h);
    Acumulada->SetBounds(RightPlusGap(*AcumuladaLabel), AcumuladaLabel->Bottom(), h, h);
    Parcial->SetBounds(RightPlusGap(*Acumulada), AcumuladaLabel->Bottom(), label, h);
    OperadorLabel->SetBounds(gap, TopPlusGap(*AcumuladaLabel), label, h);
    Operador->SetBounds(RightPlusGap(*OperadorLabel), OperadorLabel->Bottom(), CharWidths(25), h);
    const int detailWidth = std::max(Iva->Width(), 2 * (label + edit) + 4 * gap) + 2 * gap;
    const int detailHeight = TopPlusGap(*OperadorLabel) + CharHeights(1) + gap;  // under the box's caption
    // The details, the header and the buttons share the greater height, so the holder boxes above
    // can start on one line.
    const int boxesHeight = std::max(detailHeight, Header->Height());
    Detalles->SetBounds(gap, TopPlusGap(*Bar) + gap, detailWidth, boxesHeight);
    Header->SetBounds(RightPlusGap(*Detalles), Detalles->Bottom(), Header->Width(), boxesHeight);
    Buttons->SetBounds(RightPlusGap(*Header), Detalles->Bottom(), Buttons->Width(), boxesHeight);
    int top = TopPlusGap(*Detalles);
    for (TReBevel* box : {static_cast<TReBevel*>(AgBox), static_cast<TReBevel*>(ClBox), static_cast<TReBevel*>(EmBox)}) {
        // A hidden box is passed over without moving `top`, so the visible ones stack without
        // holes.
        if (!box->Visible()) continue;
        box->SetBounds(gap, top, Buttons->Left() + Buttons->Width() - gap, box->Height());
        top = TopPlusGap(*box);
    }
    Imprimido->SetBounds(Buttons->Left(), top, Buttons->Width(), h);
    SetClientWidth(Buttons->Left() + Buttons->Width() + gap);
    SetClientHeight(TopPlusGap(*Imprimido));
    Bar->Resize();
    Center();
    inResize_ = false;
}
