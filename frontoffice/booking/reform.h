// TReForm: the window "Relaciones" of the hotel's business relations: a notebook with a page per
// kind of party (agencies, private clients, companies, and with their options rates,
// intermediaries and suppliers). Each party page holds the master-data list of its kind with a
// popup whose commands open the party's maintenance form or the windows of its bookings, invoices,
// collections, prices, allotments, calendar, online-booking terms, a company's clients or a
// supplier's received invoices; the windows of folders above this one are made by class name
// through the class registry and set up through TMenuArea. The rates page edits the tariff table
// under the window's accept and cancel. The window itself writes only the deletion of an
// intermediary (BorrarIntermediario); every other change is made by the forms it opens.
#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/central.h"
#include "frontoffice/foundation/windows/qform.h"

class TAgScroll;
class TClScroll;
class TCsScroll;
class TEmScroll;
class TExitBar;
class TMenuArea;
class TPvScroll;
class TQPopupMenu;
class TReScroll;
class TTabbedNotebook;
class TTtPanel;

// Results of BorrarIntermediario.
constexpr int kIntermediarioConRedodids = 9740;   // a booking header still names it
constexpr int kIntermediarioDesaparecido = 9741;  // no longer in CENTRAL
constexpr int kIntermediarioSinBloqueo = 9742;    // the booking file's lock was not granted
inline constexpr char kTextoIntermediarioConRedodids[] = "Intermediario tiene redodids,\r\nno se puede borrar";

// Deletes intermediary numero from CENTRAL (replicated to every workstation) unless a booking
// header of ENGRUPO names it (index EGCSFE). Lock, group, check, delete, commit, unlock: a
// booking written meanwhile by a workstation that honours the lock cannot slip between the check
// and the deletion. 0, one of the results above, or the failed request's (reported by the table).
[[nodiscard]] int BorrarIntermediario(int32_t numero);

// The listing TFactList started by the agency form's "Fact. pendientes": listing 12, every kind
// of invoice, the invoices pending at the business date, agencies from and to the agency, option
// byte off, shown in the preview on its last page. False when no listing has the name.
bool StartFacturasPendientes(int16_t agencia);

class TReForm : public TQForm {
public:
    // Popup commands (the shared command table).
    static constexpr int32_t kSeleccionar = 1;
    static constexpr int32_t kIntroducir = 2;
    static constexpr int32_t kBorrar = 3;
    static constexpr int32_t kFacturas = 6;
    static constexpr int32_t kCobros = 7;
    static constexpr int32_t kPrecios = 8;
    static constexpr int32_t kCupos = 9;
    static constexpr int32_t kRedodids = 10;
    static constexpr int32_t kClientes = 34;
    static constexpr int32_t kRedodidsInternet = 48;
    static constexpr int32_t kCalendario = 53;
    // What the agencies' menu says where a command has nothing to open.
    static constexpr char kSinCupos[] = "La agencia no trabaja con cupos (casilla «Cupo» de su ficha)";
    static constexpr char kAgenciaCeroSinCalendario[] = "La agencia 0 no tiene calendario de temporadas";
    // Buttons of the agency form's option box that reach AgenciaAction.
    static constexpr int32_t kBotonPrecios = 1;
    static constexpr int32_t kBotonCalendario = 2;
    static constexpr int32_t kBotonFacturas = 3;
    static constexpr int32_t kBotonRedodids = 4;
    static constexpr int32_t kBotonCobros = 5;
    static constexpr int32_t kBotonCupos = 6;
    static constexpr int32_t kBotonFactPendientes = 8;
    static constexpr int32_t kBotonConexionInternet = 9;

    // The party pages' popups, in the order of Popup().
    enum Party : int { kAgencias, kParticulares, kEmpresas, kIntermediarios, kProveedores };

    explicit TReForm(TComponent* owner);
    ~TReForm() override;
    void SetupComponent() override;
    void Resize() override;

    // Shows the notebook's current page, building its list the first time.
    void RelacionNotebookOnPageChanged(TObject* sender);
    void AgenciasPopupClick(TObject* sender);
    void ParticularesPopupClick(TObject* sender);
    void EmpresasPopupClick(TObject* sender);
    void IntermediariosPopupClick(TObject* sender);
    void ProveedoresPopupClick(TObject* sender);
    // The lists' OnSelect: the follow-up button a maintenance form reported (Sender is the form),
    // on the record that form shows; nothing for another sender.
    void AgenciaAction(TObject* sender);
    void ClienteAction(TObject* sender);
    void EmpresaAction(TObject* sender);
    void IntermediarioAction(TObject* sender);
    void ProveedorAction(TObject* sender);  // the supplier form reports none: nothing is opened
    void TarifasChange(TObject* sender);
    void AceptarClick(TObject* sender);
    void CancelarClick(TObject* sender);
    void SetEditing(bool flag);

    // A command of a party page's popup on its selected row, as a click on the item does (the
    // command need not be in the menu: the menu decides what is offered, this what it does).
    void RunCommand(Party party, int32_t command);

    TQPopupMenu* Popup(Party party) const { return popups_[party]; }
    int32_t TarifasPage() const { return tarifasPage_; }
    int32_t IntermediariosPage() const { return intermediariosPage_; }
    int32_t ProveedoresPage() const { return proveedoresPage_; }

    TTabbedNotebook* RelacionNotebook = nullptr;
    bool FinResize = false;  // Resize is running
    TAgScroll* Agencias = nullptr;
    TClScroll* Clientes = nullptr;
    TEmScroll* Empresas = nullptr;
    TTtPanel* Tarifas = nullptr;
    TCsScroll* Intermediarios = nullptr;
    TPvScroll* Proveedores = nullptr;
    TExitBar* ExitBar = nullptr;

private:
    TQPopupMenu* MakePopup(Party party);
    void ShowPartyList(TReScroll& list);
    // The selected row's record of a paged list; null on an empty row or while it reads.
    static const uint8_t* RowRecord(const TReScroll& list);
    // The intermediary of the selected row into rec; false past the last CENTRAL record.
    bool IntermediarioRow(CS_RECORD& rec) const;
    // Shows form modally over `over` (this window when null): hidden meanwhile, freed afterwards.
    void ShowOver(std::unique_ptr<TForm> form, TForm* over);
    // A window of a folder above this one, made by class name and set up by setup; shown over
    // `over`. Nothing when no class has the name (logged).
    template <class Setup> void OpenByName(const char* className, Setup setup, TForm* over);
    // A party window of a folder above this one, given the record.
    template <class Rec> void OpenParty(const char* className, const Rec& rec, TForm* over);
    // The follow-up buttons the client, company and intermediary forms share: "Facturas" (right
    // 6) and "Redodids" on the record the reporting form shows.
    template <class Rec> void FollowUp(int32_t chosen, const Rec& rec, TObject* sender);
    template <class Form, class Rec> void OpenDirect(void (Form::*set)(const Rec&), const Rec& rec, TForm* over);
    // A maintenance form for a new record, shown as the list's pending form with its notices.
    template <class Form> void ShowNewForm(TReScroll& list, std::unique_ptr<Form> form);
    // The invoice list of the party, under right 6 "Visualizar facturas".
    template <class Rec> void FacturasDe(const Rec& rec, TForm* over);

    std::array<TQPopupMenu*, 5> popups_{};
    int32_t tarifasPage_ = -1;
    int32_t intermediariosPage_ = -1;
    int32_t proveedoresPage_ = -1;
};
