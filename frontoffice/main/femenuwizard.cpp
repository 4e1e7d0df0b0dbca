// The walk-in guest wizard of the date menu: a one-night booking of the hotel's own agency,
// priced, asked through the configured wizard, saved, optionally checked in and invoiced.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/gendat.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/client/records/tarjeta.h"
#include "frontoffice/client/records/wizard.h"
#include "frontoffice/controls/controlclasses.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/identidad.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/main/femenuform.h"
#include "frontoffice/main/habassignform.h"
#include "frontoffice/main/main.h"
#include "frontoffice/main/walkin.h"
#include "frontoffice/redodidtion/fbhandling.h"
#include "frontoffice/redodidtion/printthread.h"
#include "frontoffice/redodidtion/redodid.h"

namespace {

// The positions count from 0 in the order the items were added, while the item numbers below count
// from 1 as in the configuration: item 8 is read as Preguntas[7] and sits at position 7 when the
// seven before it are all added.
constexpr int kPosLlegada = 0;
constexpr int kPosNoches = 1;
constexpr int kPosNombre = 2;
constexpr int kPosDocumento = 3;
constexpr int kPosPersonas = 4;
constexpr int kPosPrecio = 5;
constexpr int kPosFacturar = 6;
constexpr int kPosFormaPago = 7;
constexpr int kItemAsignar = 9;
constexpr int kItemFormaPago = 8;

}  // namespace

// Picks the room type with the most units from HATIPO, considering types 1 to 10 only. With units
// 12, 30 and 30 in types 1, 2 and 3, read in that order, the result is 2. It returns 0 when no
// type qualifies, which RunWizard takes as a reason to stop.
int WalkInTipoHabitacion()
{
    OwnTable hatipo("HATIPO");
    int tipo = 0;
    // Starting below zero lets a type with 0 units still be chosen, so 0 as a result means that no
    // type was found at all.
    int16_t most = -1;
    for (bool found = hatipo->First(); found; found = hatipo->Next()) {
        const HT_RECORD& ht = hatipo->Rec<HT_RECORD>();
        if (ht.Numero < 1 || ht.Numero > 10) continue;
        if (ht.Unidades > most) {  // the first one on a tie
            most = ht.Unidades;
            tipo = ht.Numero;
        }
    }
    return tipo;
}

EG_RECORD WalkInHeader(uint16_t llegada, uint16_t salida, const std::string& nombre, const std::string& documento)
{
    // Zeroed first, so without GENDAT's record 1 the header carries agency 0 and a zero
    // ExtrasPrincipal.
    GD_RECORD gd{};
    {
        OwnTable gendat("GENDAT");
        if (gendat->Find(1)) gd = gendat->Rec<GD_RECORD>();
    }
    EG_RECORD h{};
    h.Estado = ' ';
    h.Agencia = gd.AgenciaPropia;
    h.Nombre.SetTextCut(nombre.empty() ? std::string(kClienteDePaso) : nombre);
    h.Llegada = llegada;
    h.Salida = salida;
    h.TipoTarifa = 'P';
    h.Documento.SetTextCut(documento);
    h.FormaPago = 'O';
    h.ExtrasPrincipal = gd.Opciones4;
    h.Titular = 'C';
    return h;
}

// Needs a booking already loaded with its days. A failed build gives 0, which RunWizard then
// offers as the price.
int32_t WalkInPrecios(TRedodid& redodid)
{
    // The billing records of the stay are built in memory from the days and the prices (nothing
    // is stored); each room line of a day takes the amount of its concept's billing line.
    if (!redodid.BuildFbRecords(false)) return 0;
    return redodid.PreciosHabitacionDeFacturacion();
}

// RunWizard has many early returns; keeping the BeforeModal and AfterModal pair out here balances
// it on each of them. A second click during a run is dropped because wizard_ is set.
void TFeMenuForm::WizardClick()
{
    if (busy_ || wizard_) return;
    BeforeModal();
    RunWizard();
    AfterModal();
}

// The booking is loaded twice: first as a one-night stay for one person, just to get a price to
// propose, then with the answers. Nothing is saved before GuardarWalkIn, so cancelling leaves only
// the booking in memory changed.
void TFeMenuForm::RunWizard()
{
    const int tipo = WalkInTipoHabitacion();
    if (tipo == 0) {
        ShowMessageBeep(kSinTiposHabitacion);
        return;
    }
    // The booking belongs to the form and is reused by the next run, since an invoice thread may
    // still work on it after this method returns.
    if (!redodid_) redodid_ = std::make_unique<TRedodid>();
    TRedodid& r = *redodid_;
    // The previous walk-in's invoice may still be computed on its thread with this booking.
    for (const TPrintFactura* request : {r.FirstRequest(), r.FollowUpRequest(), r.ElectronicRequest()})
        if (request && request->Running()) {
            ShowMessageBeep(kFacturaEnCurso);
            return;
        }
    const uint16_t business = BusinessDate();
    auto load = [&](uint16_t llegada, uint16_t salida, const std::string& nombre, const std::string& documento, int32_t personas,
                    int32_t precio) {
        r.LoadEgRecord(WalkInHeader(llegada, salida, nombre, documento));
        r.Base().Clear();
        r.Base().personas = personas;
        r.Base().SetHabitaciones(tipo, 1);
        r.Base().SetPrecio(tipo, precio);
        return r.ApplyRedodidBase();
    };
    if (!load(business, NextDate(business), kClienteDePaso, "", 1, 0)) return;
    const int32_t precio = WalkInPrecios(r);

    // object owns the window and wizard only points into it. The null test covers both an
    // unregistered class and one that is not a TWizard.
    std::unique_ptr<TObject> object = ClassRegistry().Create("TWizardForm");
    auto* wizard = dynamic_cast<TWizard*>(object.get());
    if (!wizard) {
        DebugLog("Clase no registrada: TWizardForm");
        ShowMessageBeep(kAreaNoDisponible);
        return;
    }
    // Without record 1 in WIZARD all questions stay zeroed, and the loop below adds no item.
    WZ_RECORD config{};
    {
        OwnTable wz("WIZARD");
        if (wz->Find(1)) config = wz->Rec<WZ_RECORD>();
    }
    wizard->SetTitle(config.Titulo.Text());
    std::vector<int> numbers;  // the item number of each position
    for (int i = 1; i <= 10; ++i) {
        const WzPregunta& p = config.Preguntas[i - 1];
        if (p.Numero == 0 || p.Clase == 0) continue;
        TWizardItem item;
        item.Tipo = p.Clase;
        item.Caption = p.Texto.Text();
        item.Asked = p.Preguntar == 1;
        switch (i) {
        case 1:
            item.MinDate = PrevDate(business);
            item.Date = business;
            break;
        case 2:
        case 5:
            item.Picture = "ZZ9";
            item.Number = 1;
            item.Width = 6;
            break;
        case 3:
            item.MaxLength = 25;
            item.Text = p.Respuesta.Text();
            item.Width = 25;
            break;
        case 4:
            item.MaxLength = 12;
            item.Width = 15;
            item.Comprobar = [](const std::string& documento) { return DniLetraError(documento); };
            break;
        case 6: item.Number = precio; break;
        case 8: {
            // Cash is choice 0 and the cards follow in table order, so choice n is the nth card.
            // WalkInFormaPago walks the table the same way to turn the choice back into a number.
            item.Lista.emplace_back("Efectivo");
            OwnTable tarjeta("TARJETA");
            for (bool found = tarjeta->First(); found; found = tarjeta->Next())
                item.Lista.push_back(tarjeta->Rec<TC_RECORD>().Nombre.Text());
            item.Choice = 0;
            item.Width = 25;
            item.LargeFont = true;
            break;
        }
        default: break;
        }
        wizard->AddItem(item);
        numbers.push_back(i);
    }
    // Set before Execute, because WizardItemChange reads it, and wizard_, while the window runs.
    wizardFormaPago_ = config.Preguntas[kItemFormaPago - 1].Preguntar == 1;
    wizard->SetOnItemChange([this] { WizardItemChange(); });
    wizard_ = wizard;
    const bool accepted = wizard->Execute();
    if (!accepted) {  // cancelled: nothing is stored
        wizard_ = nullptr;
        return;
    }

    // The answers by position; a position the configuration does not hold keeps its default.
    auto item = [&](int pos) -> const TWizardItem* { return pos < wizard->ItemCount() ? &wizard->GetItem(pos) : nullptr; };
    uint16_t llegada = item(kPosLlegada) ? item(kPosLlegada)->Date : business;
    if (llegada == 0) llegada = business;
    const int32_t noches = std::max<int32_t>(1, item(kPosNoches) ? item(kPosNoches)->Number : 1);
    std::string nombre = item(kPosNombre) ? item(kPosNombre)->Text : std::string(kClienteDePaso);
    // The check passed on the way: a Spanish id stored normalised, any other as typed.
    const std::string documento =
        item(kPosDocumento) ? JuzgarIdentidad(item(kPosDocumento)->Text, TipoIdentidad::Persona).Texto : std::string();
    const int32_t personas = std::max<int32_t>(1, item(kPosPersonas) ? item(kPosPersonas)->Number : 1);
    const int32_t precioNoche = item(kPosPrecio) ? item(kPosPrecio)->Number : precio;
    const bool facturar = item(kPosFacturar) && item(kPosFacturar)->Checked;
    const int formaPago = item(kPosFormaPago) ? item(kPosFormaPago)->Choice : 0;
    // Read while the window still exists; the room assignment window is sized from it after the
    // wizard is gone.
    const int wizardWidth = dynamic_cast<TControl*>(object.get()) ? dynamic_cast<TControl*>(object.get())->Width() : 0;
    // The answers are copied by now. The form's pointer is cleared before the object goes, so
    // Wizard() does not return a destroyed window.
    wizard_ = nullptr;
    object.reset();

    // The same limit as the date item's MinDate: with a business date of the 10th, the 9th passes
    // and the 8th is refused.
    if (llegada < PrevDate(business)) {
        ShowMessageBeep(kLlegadaAnterior);
        return;
    }
    if (nombre.empty()) nombre = kClienteDePaso;
    if (!load(llegada, DateSum(llegada, noches), nombre, documento, personas, precioNoche)) return;

    std::unique_ptr<THabAssignForm> assign;
    // Rooms are chosen before the save but applied after it, so the window object is kept until
    // its rooms have been read.
    if (config.Preguntas[kItemAsignar - 1].Preguntar == 1) {
        assign = CreateUnique<THabAssignForm>(nullptr);
        if (wizardWidth > 0) assign->SetClientWidth(3 * wizardWidth);
        assign->SetRedodid(r);
        assign->ShowModal();
    }
    // Check-in and invoice only for a booking that was stored; the save reported its failure.
    if (!GuardarWalkIn(r)) return;
    if (assign) {
        r.checkInRooms = assign->GetHabitaciones();
        assign.reset();
        // With no rooms chosen the check-in is left out and the invoice can still follow; a failed
        // check-in ends the run before the invoice.
        if (!r.checkInRooms.empty() && !r.CheckIn(0)) return;
    }
    if (facturar) {
        OpcionesFactura& o = r.opcionesFactura;
        // The booking object is reused, so options left by the previous walk-in are reset first.
        o = OpcionesFactura{};
        o.Tipo = '3';
        o.Titular = 'C';
        o.RehacerFacturacion = 1;
        o.Imprimir = 1;
        o.FormaPago = WalkInFormaPago(formaPago);
        r.PrintFactura();
    }
    if (vista_ == kVistaEntradas && vistaDay_) vistaDay_->Refresh();
}

// Saves with a limited number of attempts, repeating only when a cut connection left the outcome
// open and a lookup shows the booking was not stored. That keeps a retry from creating a second
// booking. True means the booking is stored and loaded in r.
bool GuardarWalkIn(TRedodid& r)
{
    bool repetida = false;
    for (int intento = 0; intento < kIntentosWalkIn; ++intento) {
        // A new watch for each attempt, so a cut during an earlier one does not count for this
        // one.
        const TServerCutWatch corte;
        if (r.Save()) {
            if (repetida) ShowWarning(TextoAltaNoGrabada(r.GetLocalizador()));
            return true;
        }
        // A save a lost server cut off is looked for, by the record it added, before it is made again.
        if (SaveFailureOf(r.LastResult(), corte) != TSaveFailure::OutcomeUnknown || r.LocalizadorAlta() == 0) return false;
        const int32_t localizador = r.LocalizadorAlta();
        bool grabada = false;
        // Either the lookup failed or the stored booking could not be loaded. Saving again might
        // duplicate it, so the user is warned and the loop ends.
        if (r.AltaGrabada(grabada) != 0 || (grabada && r.LoadByLocalizador(localizador) != 0)) {
            ShowWarning(TextoAltaSinComprobar(localizador));
            return false;
        }
        if (grabada) {
            r.WaitEdThread();
            ShowWarning(TextoRedodidYaGrabada(localizador));
            return true;
        }
        repetida = true;
    }
    ShowWarning(kWalkInSinGrabar);  // looked for after each cut: not stored
    return false;
}

// Choice 2 gives the Numero of the second card in TARJETA. Cash, or a position past the last card,
// gives 0.
int32_t WalkInFormaPago(int position)
{
    if (position <= 0) return 0;
    OwnTable tarjeta("TARJETA");
    int n = 0;
    for (bool found = tarjeta->First(); found; found = tarjeta->Next())
        if (++n == position) return tarjeta->Rec<TC_RECORD>().Numero;
    return 0;
}

// The payment question is filled only when an invoice is wanted and there is something to choose:
// with no cards the list holds just cash, size 1, and it stays unfilled.
void TFeMenuForm::WizardItemChange()
{
    if (!wizard_ || !wizardFormaPago_) return;
    // Position 7 being present also guarantees position 6, which is read next.
    if (wizard_->ItemCount() <= kPosFormaPago) return;
    const bool facturar = wizard_->GetItem(kPosFacturar).Checked;
    const bool varias = wizard_->GetItem(kPosFormaPago).Lista.size() > 1;
    wizard_->SetItemFilled(kPosFormaPago, facturar && varias);
}
