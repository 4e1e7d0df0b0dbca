// TRedodid: one booking held in memory: its header and room-day records (working and as loaded),
// its agency, client and company, the invoices found at load, the notes and the booking base.
// Loading reads the days on a loader thread; saving, deleting and cancelling write everything
// the booking keeps in step (days, day totals, allotment, occupancy, rack, guests, log) as one
// write group, after the locks it needs (lock, group, commit, unlock).
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/facttarj.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/redodidtion/dalist.h"
#include "frontoffice/redodidtion/facturasconocidas.h"
#include "frontoffice/redodidtion/redodidbase.h"

class RedodidSaver;
class TFbHandling;
class TPrintFactura;
struct ObjectState;
class TDbIndex;
class TSyncTable;
struct HR_RECORD;

// Room number of a day of kind 2 or 3 that has no persons.
constexpr int16_t kHabitacionSinPersonas = static_cast<int16_t>(59421);
// Result of a writing verb when the stored header was changed at another workstation: the stale
// change stamp's code; HeaderChanged() then tells it from a stale day or rack entry.
constexpr int kRedodidCambiada = 9017;
// Result of a save that would take more allotment rooms than are free ("No hay cupo", reported):
// nothing written.
constexpr int kNoHayCupo = 9621;
// Result of Eliminar when the booking has an invoice, also one issued at another workstation
// while the delete waited ("Redodid ya está facturada", reported): nothing deleted.
constexpr int kRedodidFacturada = 9626;

// Result of SaveAndAssign when a room is held by another booking on a day of the stay: nothing
// written, the room in TakenRoom().
constexpr int kHabitacionTomada = 9717;
// Results of CheckIn: no room to check in (none chosen, none in tonight's planning), and every
// room of it already in (the guest checked in before, here or at another workstation): nothing
// written, the first such room in TakenRoom().
constexpr int kCheckInSinHabitaciones = 9746;
constexpr int kCheckInYaHecho = 9747;

// The modes of HabAssign.
enum HabAssignMode : int { kHabAsignar = 1, kHabQuitar = 2, kHabReservar = 3 };

// One room taken or given back on the room page, stored by TRedodid::MoveRoom as one operation.
struct TRoomMove {
    int32_t habitacion = 0;
    bool tomar = false;  // taking the room (else giving it back)
    // Makes tonight's rack entry from the entry as read inside the group; empty: the move writes
    // no rack entry of its own.
    std::function<void(HR_RECORD&)> rack;
    // The principal room of the days from the business date to the departure, when it changes.
    std::optional<int16_t> principal;
    int modo = 0;                // HabAssign's mode for the occupancy and the planning; 0: none
    uint16_t fecha = 0;          // HabAssign's date
    bool soloOcupacion = false;  // HabAssign writes the occupancy and the planning only
};

// The options of the booking's next invoice and of its print requests: the invoice-options dialog
// fills them and the invoice computation writes back the ones it ran with.
struct OpcionesFactura {
    char Tipo = ' ';          // '0'..'9', blank: the request chooses
    uint8_t Acumular = 0;     // equal days accumulate into one line
    uint8_t Pantalla = 0;     // on screen first
    int32_t Habitacion = 0;   // room of the invoice, 0 = the whole booking
    int32_t Numero = 0;       // invoice to continue, 0 = choose
    uint8_t Parcial = 0;      // partial invoice
    uint8_t Restaurante = 0;  // restaurant invoice
    uint8_t Fax = 0;
    uint8_t Pdf = 0;
    char Titular = 'C';         // 'C' client, 'E' company
    uint8_t CobrarTarjeta = 0;  // charge the card part through the card reader
    int32_t FormaPago = 0;      // 0 cash, else a TARJETA card type
    int32_t Operador = 0;
    int32_t ImporteForma = 0;  // cash part of a mixed payment
    int32_t Copias = 0;
    int32_t Formato = 0;  // FACTDEF layout, 0 = default
    uint8_t RehacerFacturacion = 0;
    uint8_t Imprimir = 0;
    uint8_t Grabar = 0;  // store without printing
    std::string Bono;    // a voucher typed at the options, stored with the invoice; empty: none
};

// The values the invoice-options dialog hands back when accepted (TRedodid::AceptarFactura).
struct TAskFacturaOpciones {
    int32_t Operador = 0;
    int32_t FormaPago = 0;     // 0 cash, else a TARJETA card type
    int32_t ImporteForma = 0;  // cash part of a mixed payment
    uint8_t Acumular = 0;
    uint8_t Pantalla = 0;  // on screen first
    int32_t Copias = 0;
    char Tipo = ' ';      // '0' pro forma, '1' credit, '2'..'5' cash, '6'..'9' prepayment
    int32_t Formato = 0;  // FACTDEF layout
    int32_t Habitacion = 0;
    uint8_t Parcial = 0;  // its box ticked
    bool CobrarTarjeta = false;
    uint8_t Restaurante = 0;
    uint8_t Fax = 0;
    uint8_t Pdf = 0;
    char Titular = 'C';  // 'C' client, 'E' company
    std::string Bono;    // voucher text (option "Pedir bono para facturar")
};

// Rooms of a day: the sum of the quantities of its room-type slots (codes 1..20).
int HabitacionesDia(const ED_RECORD& day);

// A new booking's save cut off by a lost server: whether it was stored is not known yet.
inline constexpr const char* kTextoAltaIncierta =
    "No se sabe si se ha grabado la redodid: al aceptar otra vez se comprueba antes de grabarla";
// The look before the repeat found the booking stored (and shown), or not stored (stored now).
std::string TextoRedodidYaGrabada(int32_t localizador);
std::string TextoAltaGrabada(int32_t localizador);
std::string TextoAltaNoGrabada(int32_t localizador);
// The look for it could not be read.
std::string TextoAltaSinComprobar(int32_t localizador);

class TRedodid {
public:
    TRedodid();
    ~TRedodid();
    TRedodid(const TRedodid&) = delete;
    TRedodid& operator=(const TRedodid&) = delete;

    // ---- loading and access ----
    // Loads the header with that locator: 0, or kNotFound ("not found") with an empty object, or
    // the code of a read of the load that failed (header, days, agency, invoices).
    int LoadByLocalizador(int32_t localizador);
    // Makes h the current booking: both headers := h, fresh days, its days read (locator not 0),
    // invoices of the locator looked at.
    void LoadEgRecord(const EG_RECORD& h);
    EG_RECORD GetEgRecord() const { return header_; }
    void SetEgRecord(const EG_RECORD& h) { header_ = h; }
    const EG_RECORD& GetLoadedEgRecord() const { return loadedHeader_; }
    int32_t GetLocalizador() const { return header_.Localizador; }
    // Nothing to wait for: the load reads the days itself.
    void WaitEdThread() {}
    ED_RECORD GetEdRecord(uint16_t fecha);
    // Stores rec into the working day of its own date; false for a date outside the stay. A record
    // of another locator first loads that booking.
    bool PutEdRecord(uint16_t fecha, const ED_RECORD& rec);
    ED_RECORD GetLoadedEdRecord(uint16_t fecha);
    int32_t DayCount() const { return static_cast<int32_t>(days_.size()); }
    void SetFechas(uint16_t llegada, uint16_t salida);
    int SetAgencia(int16_t agencia);
    int SetCliente(int32_t cliente);
    int SetEmpresa(int32_t empresa);
    const AG_RECORD& GetAgRecord() const { return agencia_; }
    CL_RECORD GetClRecord();
    EM_RECORD GetEmRecord();
    void SetFaRecord(const FA_RECORD& fa) { factura_ = fa; }
    FA_RECORD GetFaRecord() const { return factura_; }
    const FA_RECORD& GetPrepago() const { return prepago_; }
    const FA_RECORD& GetAbonoPrepago() const { return abonoPrepago_; }
    void LoadPagoTarjeta();
    const FJ_RECORD& GetPagoTarjeta() const { return pagoTarjeta_; }
    void SetPagoTarjeta(const FJ_RECORD& fj) { pagoTarjeta_ = fj; }
    // The options of the next invoice (see OpcionesFactura).
    OpcionesFactura opcionesFactura;
    // Set by a caller that invoices in the background: no warning about a concept without a price.
    uint8_t silencio = 0;
    TDaList& GetHuespedes();
    int32_t GetHabitacionesLlegada();
    int32_t GetHeaderRecNo() const { return headerRecNo_; }

    // Invoice flags of the load.
    struct InvoiceFlags {
        bool tieneFacturas = false, facturaNormal = false, normalConPagos = false, tieneRectificativa = false,
             rectificativaValida = false, rectificativaConPagos = false, tienePrepago = false, tieneAbonoPrepago = false;
    };
    const InvoiceFlags& Facturas() const { return flags_; }
    // The issued invoices this booking knows (since its load).
    TFacturasConocidas& Conocidas() { return conocidas_; }

    // ---- saving, deleting, cancelling ----
    // Writes the booking in one group: true on success. False when the stored header changed
    // meanwhile (object reloaded, HeaderChanged(), nothing written) or when a write failed
    // (everything rolled back, the object as before the save, LastResult() the code). Notes set
    // since the load (SetNotas) are written in the same group, over the header as loaded.
    bool Save();
    // The same with the caller's own writes inside the save's group, after the booking's (the new
    // locator already set); false fails the whole save.
    bool Save(const std::function<bool()>& enGrupo);
    int LastResult() const { return lastResult_; }
    // The last writing verb found the stored header changed and reloaded the object (with
    // keepOnStale: left it as it was).
    bool HeaderChanged() const { return headerChanged_; }
    // A window that keeps what was typed: a stale header leaves the object as it was before the
    // verb (the working copy typed, the loaded copy the one the change was decided on, so a repeat
    // is refused again), and the window reads the stored booking when the user cancels.
    bool keepOnStale = false;
    // A new booking's save takes its locator in the group: the header it wrote there, kept when
    // the commit's answer was lost (the booking may be stored), until the next new booking's save.
    int32_t LocalizadorAlta() const { return alta_.Localizador; }
    // Whether the booking that save wrote is stored (its header's record number, which no other
    // workstation takes or changes): 0 and `grabada`, or the code of a read that failed.
    int AltaGrabada(bool& grabada) const;
    // Deletes the booking unless it has invoices; true when it was deleted.
    bool Eliminar();
    // Deletes its invoices (issued ones keep their previous record in the invoice history), their
    // payments and billing records and the booking, in one group.
    bool EliminarConFacturas();
    // Cancels: booked figures kept, quantities zeroed, saved; the rooms freed.
    // `enGrupo`: the caller's own writes, made inside the same write group after the booking's;
    // false fails the whole cancellation.
    bool Anular(const std::function<bool()>& enGrupo = nullptr);
    bool Cancelled() const { return anulada_; }
    // An operation-log entry for the booking (the value is not used).
    void WriteLog(int32_t operacion, int32_t valor, int interruptor);
    // Day kinds, departure-day room types and rate-type concepts put in order; before every save.
    void NormalizeDays();

    // ---- rooms ----
    bool HabAssign(int32_t habitacion, int mode, uint16_t fecha);
    // Saves the booking and assigns each room, in order, for the whole stay (HabAssign's mode) as
    // one operation of one write group: a room held by another booking on a day of the stay
    // (kHabitacionTomada, TakenRoom()) or any failed write leaves nothing written and the object
    // as before. The rooms become the check-in rooms.
    bool SaveAndAssign(const std::vector<int32_t>& habitaciones, int mode);
    int32_t TakenRoom() const { return takenRoom_; }
    // The night another booking holds TakenRoom() on (0: not known).
    uint16_t TakenNight() const { return takenNight_; }
    // The room page's move, as one operation of one write group: tonight's rack entry (refused
    // when another booking holds it: kHabitacionTomada, TakenRoom()), the principal room of the
    // days and the save, and HabAssign's occupancy and planning. Any failure leaves nothing written
    // and the object as before. A rack entry the save rewrote keeps what the move gave it.
    bool MoveRoom(const TRoomMove& m);
    // Checks in the chosen rooms (checkInRooms), else the booking's rooms of tonight's planning,
    // leaving out those already in: none to check in is kCheckInSinHabitaciones, all of them in
    // kCheckInYaHecho, nothing written.
    bool CheckIn(uint16_t fecha);
    bool FreeRooms();
    void CountPlanningRooms();
    bool HasPlanningRooms() const { return hasPlanningRooms_; }
    int32_t PlanningRoomCount() const { return planningRooms_; }
    // Rooms chosen by the caller for a check-in; empty: the rooms of the planning.
    std::vector<int32_t> checkInRooms;
    // HABPLAN days held by a planning screen, index = date - business date; kept in step.
    std::vector<HP_RECORD>* planningDays = nullptr;
    // Called after the rack was brought in line with a rewritten day.
    std::function<void(TRedodid*)> onRoomChange;
    // The name shown for a room on a date (first guest of that room, else the booking's name).
    std::string NombreHabitacion(int32_t habitacion, uint16_t fecha);

    // ---- base, notes, checks ----
    TRedodidBase& Base() { return base_; }
    bool BaseValid() const { return baseValid_; }
    void CalcRedodidBase();
    // False (with a message) when a day would need more than 15 concept slots: that day is kept.
    bool ApplyRedodidBase();
    bool keepBase = false;  // the end of the loader does not recompute the base
    // Notes text (code page 850 bytes as stored). SetNotas gives them to the next save, which
    // stores them in its group as the header's memo; SaveNotas stores them alone, under the
    // header's lock over the header as loaded (a header changed elsewhere refuses them:
    // kRedodidCambiada, HeaderChanged()). After the commit they are mirrored into the notes file.
    // A load drops notes not stored. 0 or the failure.
    void SetNotas(std::string texto)
    {
        notas_ = std::move(texto);
        notasPendientes_ = true;
    }
    const std::string& GetNotas() const { return notas_; }
    int LoadNotas();
    int SaveNotas();
    // The notes file of the booking in the notes folder of the general data; empty when none.
    std::filesystem::path NotesFile() const;
    // The rooms of the live rack that a split would divide, and the refusal text when fewer than two.
    std::vector<int32_t> SplitRooms(std::string& refusal);
    // Splits the booking: the rooms `habitaciones` (of the live rack, not the main room of the
    // business date's day) with their share of every day, their extras (an invoiced one keeps its
    // invoice), invoices, guest links, rack, plan and occupancy entries become the new booking
    // `nueva`, whose day records carry the room `habitacionNueva`. One write group after the locks;
    // on failure nothing is written, both objects are as before and LastResult() holds the code.
    bool Dividir(const std::vector<int32_t>& habitaciones, int32_t habitacionNueva, TRedodid& nueva);
    int CheckCambioAgencia(int16_t agencia);
    static std::string GetMensaje(int index);
    // The operator may change the agency of an invoiced booking (the window's right): the save's
    // check of the invoices read again in its group follows it.
    bool derechoAgenciaFacturada = true;

    // ---- billing records ----
    // The billing handler, made from the working header on first use.
    TFbHandling& GetFbHandling();
    bool HasFbHandling() const { return fb_ != nullptr; }
    // Drops any billing handler and makes a new one from the working header (records read,
    // prices merged, seasons fixed).
    void CreateFbHandling();
    // Rebuilds the billing records of the whole stay from the days and the prices and keeps them
    // as the saved copy. False (the operator told) when a day needs more than 15 concepts or
    // more than 75 prices: the records must not be invoiced.
    bool BuildFbRecords(bool conPlazasLibres);
    // Stores the billing records of the stay (the locator's other stored days deleted) and keeps
    // them as the saved copy. 0, or the record-store code (nothing stored); 0 without a handler.
    [[nodiscard]] int SaveFbRecords();
    // Each room line (codes 1..20, units above 0) of the nights takes the price of the first line of
    // its concept in that day's billing record; the first price taken, 0 when none.
    int32_t PreciosHabitacionDeFacturacion();

    // ---- invoice requests ----
    // The calling window's after-invoice handler: called once per invoicing, after its last request.
    std::function<void(TRedodid*)> OnFactura;
    // Event semaphore copied into the next requests (a caller that waits for the computation).
    uint32_t eventoFactura = 0;
    // Opens the invoice-options dialog (origin 'F', 'R' or 'S') modally once the days are loaded;
    // its accept runs AceptarFactura, its second button CallOnFactura. Without a registered dialog
    // the operator is told and nothing happens.
    void Facturar(char origen);
    // The dialog's accept: its values become the invoice options, then PrintFactura.
    void AceptarFactura(const TAskFacturaOpciones& dialogo);
    // A new invoicing: the first request from the invoice options, started.
    void PrintFactura();
    // The preview's print action (or a card swiped meanwhile): the follow-up request that prints
    // and stores the invoice for real.
    void ContinuarFactura();
    // End handler of every request: card-terminal hand-over, the automatic electronic copy, and the
    // after-invoice handler once the invoicing's last request has ended.
    void FinFactura(TPrintFactura* request);
    // Inside the write group of an invoice of the room (its storing, on the caller's connection):
    // the room's rack entry written back, a departure of this booking without its guest name. 0
    // or the code of the write.
    [[nodiscard]] int LiberarHabitacion(int32_t habitacion);
    // Inside the write group of an invoice: the voucher typed at its options into the stored
    // header (the only field this user changed, with the agency locator it fills when empty);
    // `antes` and `despues` the stored header before and after. 0 or the code of the read or write.
    [[nodiscard]] int GrabarBonoEnGrupo(const std::string& bono, EG_RECORD& antes, EG_RECORD& despues);
    // After that group committed: the loaded header becomes the one written, when it was the one
    // stored before (not changed elsewhere since the load).
    void BonoGrabado(const EG_RECORD& antes, const EG_RECORD& despues);
    void CallOnFactura();
    TPrintFactura* FirstRequest() const { return primera_.get(); }
    TPrintFactura* FollowUpRequest() const { return continuacion_.get(); }
    TPrintFactura* ElectronicRequest() const { return electronica_.get(); }

private:
    friend class RedodidSaver;
    bool Delete(bool withInvoices);
    void Restore(const ObjectState& before);
    // One operation on the rooms: locks, one write group whose body ends with one Finish; the
    // object as before on failure, the loaded copies following a save that took place.
    // `rooms`: those the operation assigns (their occupancy and planning keys are locked first).
    bool RoomWrite(const std::vector<int32_t>& rooms, const std::function<bool(RedodidSaver&)>& body);
    bool RoomOperation(const std::vector<int32_t>& rooms, const std::function<bool(RedodidSaver&, bool&)>& body);
    void ReadDays();
    void EdThreadDone();
    void ClearDays();
    void LookAtInvoices();
    // The booking's invoices as stored now, judged with `agencia` and the departure day's room.
    struct InvoicesRead {
        InvoiceFlags flags;
        FA_RECORD factura{}, prepago{}, abonoPrepago{};
    };
    // `conocidas`, when given, takes every invoice read.
    [[nodiscard]] int ReadInvoices(int16_t agencia, int16_t habSalida, InvoicesRead& out,
                                   TFacturasConocidas* conocidas = nullptr) const;
    // CheckCambioAgencia over the invoices `leidas`.
    int MotivoCambioAgencia(const InvoicesRead& leidas, int16_t agencia) const;
    // Why the invoices `leidas` refuse the change from the loaded header to the working one, as the
    // window would with them (the agency locked or refused, the dates fixed); empty when they do not.
    std::string FacturasImpiden(const InvoicesRead& leidas) const;
    ED_RECORD EmptyDay(uint16_t fecha) const;
    int DayIndex(uint16_t fecha) const;
    int LoadedDayIndex(uint16_t fecha) const;

    EG_RECORD header_{};
    EG_RECORD loadedHeader_{};
    std::vector<ED_RECORD> days_;
    std::vector<ED_RECORD> loadedDays_;
    int32_t headerRecNo_ = 0;
    int lectura_ = 0;  // a read of the last load that failed: its days, agency or invoices
    AG_RECORD agencia_{};
    CL_RECORD cliente_{};
    EM_RECORD empresa_{};
    FA_RECORD factura_{};
    FA_RECORD prepago_{};
    FA_RECORD abonoPrepago_{};
    FJ_RECORD pagoTarjeta_{};
    InvoiceFlags flags_{};
    TFacturasConocidas conocidas_;
    std::unique_ptr<TDaList> huespedes_;
    std::string notas_;
    bool notasPendientes_ = false;  // set since the load, written by the next save
    EG_RECORD alta_{};              // see LocalizadorAlta
    int32_t altaRecNo_ = 0;         // its header's record number
    // The notes file written after a commit that stored the notes.
    int MirrorNotes();
    TRedodidBase base_;
    bool baseValid_ = false;
    bool anulada_ = false;
    bool freeRoomsOnSave_ = false;
    const std::function<bool()>* alsoInGroup_ = nullptr;  // Anular's caller's writes
    bool hasPlanningRooms_ = false;
    int32_t planningRooms_ = 0;
    int32_t takenRoom_ = 0;
    uint16_t takenNight_ = 0;
    int lastResult_ = 0;
    bool headerChanged_ = false;
    std::unique_ptr<TFbHandling> fb_;
    // The requests of the current invoicing (a running one stays alive through its thread).
    std::shared_ptr<TPrintFactura> primera_, continuacion_, electronica_;
    uint32_t facturacion_ = 0;  // the current invoicing; requests keep the one they belong to
};

// One message for a room operation of a booking (a check-in, a room taken or given back): made
// before the operation, it holds what the database reports meanwhile.
class TRoomOperationReport {
public:
    // After the operation failed: a room another booking holds names the room and the night, then
    // ": " + refused; a call the server's loss cut off is told by what the database said (whether
    // it may have been done); any other failure by what the database said, then `failed`.
    std::string Text(const TRedodid& r, const std::string& refused, const std::string& failed);

private:
    TOperationReport report_;
};
