// TPrintFactura: one invoice print request of a booking. Start hands it to the print thread
// (TPrintThread, built by a window folder and installed with SetPrintFacturaRunner), which computes,
// stores and prints the invoice on its own thread and its own database connection
// (EjecutarPrintFactura); when the thread has ended, ThreadDone runs on the main thread and calls
// the request's end handler.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class TRedodid;
class TPrintFactura;
struct TPrintFacturaDatos;
struct FA_RECORD;

// Starts the thread of a request: the thread runs EjecutarPrintFactura(datos) on a connection of its
// own and, once ended, calls request->ThreadDone(its result) on the main thread (the thread keeps the request
// alive until then). False when no thread could be started. Without a runner (the model alone)
// Start runs the request on the caller's thread and calls ThreadDone when it returns.
using TPrintFacturaRunner = std::function<bool(std::shared_ptr<TPrintFactura> request, const TPrintFacturaDatos& datos)>;
void SetPrintFacturaRunner(TPrintFacturaRunner runner);

// The kind of a request whose kind is blank: '3' for the hotel's own agency (GENDAT +13); '5' for an
// agency with the voucher mark; '2' for payment letter 'O'; else '1'. Kind '1' becomes '4' when
// the request names a room.
char TipoFacturaPorDefecto(const TRedodid& redodid, int32_t habitacion);

// What a request hands to its thread (copied when the thread is created).
struct TPrintFacturaDatos {
    uint32_t Evento = 0;            // event semaphore posted when the computation ends; 0 = none
    uint8_t Imprimir = 0;           // print the invoice
    uint8_t Grabar = 0;             // compute and store without printing
    int32_t PrinterIndex = -1;      // handed to the computation
    std::function<void()> Reprint;  // the preview's print action, handed to the print engine
    uint8_t Pantalla = 0;           // show in the print preview first
    TRedodid* Redodid = nullptr;    // not owned
    char Tipo = ' ';                // invoice kind; blank = TipoFacturaPorDefecto
    int32_t Habitacion = 0;         // room of the invoice, 0 = none
    int16_t FormaPago = 0;          // 0 cash, else card type
    int32_t Operador = 0;
    int32_t Numero = 0;  // invoice to continue, 0 = choose
    uint8_t Parcial = 0;
    uint8_t Restaurante = 0;
    uint8_t Fax = 0;
    uint8_t Pdf = 0;
    uint8_t Electronica = 0;         // this request makes the automatic electronic copy
    char Titular = 'C';              // 'C' client, 'E' company
    uint8_t CobrarTarjeta = 0;       // hand the amount to the card terminal at the end
    int32_t ImporteForma = 0;        // cash part of a mixed payment
    uint8_t RehacerFacturacion = 0;  // rebuild and store the billing records
    uint8_t Acumular = 0;            // equal days accumulate
    int32_t Copias = 0;
    int32_t Formato = 0;  // FACTDEF layout, 0 = default
    // A stored invoice of the room frees it in the rack, in its storing group
    // (TRedodid::LiberarHabitacion): the booking's own invoicing at the desk.
    uint8_t LiberarHabitacion = 0;
    // A voucher typed at the booking's invoice options, stored in the invoice's group; empty: none.
    std::string Bono;
    // Asked inside the invoice's storing group before anything is written; a code other than 0
    // stores nothing and is the result (TPrintFactDocu::ComprobarEnGrupo).
    std::function<int(const FA_RECORD& factura)> ComprobarEnGrupo;
    // Where the computation's warnings go, on its thread (an unattended run collects them), and
    // on the print thread the request's messages too; empty: shown to the operator, the
    // computation waiting until they were seen.
    std::function<void(const std::string&)> Aviso;
    // Where the notice of what was done goes (TPrintFactDocu::Informe); empty: as Aviso.
    std::function<void(const std::string&)> Informe;
};

// What a run of a request left besides its result: the print engine's first failure (an invoice
// stored but not printed), the stored invoice's number ("2600001T", empty when none was stored)
// and the PDF printer's file of its document (empty for another printer).
struct TFinFactura {
    int Impresion = 0;
    std::string Numero;
    std::string Pdf;
};

// A request lives in a shared_ptr (its thread keeps it alive until its end handler has run).
class TPrintFactura : public TPrintFacturaDatos, public std::enable_shared_from_this<TPrintFactura> {
public:
    TPrintFactura() = default;
    TPrintFactura(const TPrintFactura&) = delete;
    TPrintFactura& operator=(const TPrintFactura&) = delete;

    // Hands the request to a new print thread, the blank kind replaced by the default kind; does
    // nothing while a thread of this request runs. False when nothing was started.
    bool Start();
    bool Running() const { return running_; }
    std::function<void(TPrintFactura*)> OnFin;  // end handler, called on the main thread
    uint32_t Facturacion = 0;                   // the booking's invoicing it belongs to
    // The thread ended with EjecutarPrintFactura's result (main thread): the request forgets the
    // thread, keeps the result and calls its end handler.
    void ThreadDone(int resultado = 0, const TFinFactura& fin = {});
    int Resultado = 0;  // of the last run: 0, or the invoice was not found or not stored
    TFinFactura Fin;    // of the last run

private:
    bool running_ = false;
};

// The print thread's work, on the thread that holds the connection to use: a TCalcFactura with
// the request's fields (kind, payment form, operator, partial, restaurant, fax, PDF, electronic
// copy, holder, rebuild, room; the booking; accumulate, number, cash part, print, store, preview,
// reprint handler, printer, copies, layout, card charge), its Calcular, then the completion event.
// 0; the code that stopped the invoice's storing; or kFacturaNoGrabada when an invoice printed or
// stored for real (not a pro forma, not a preview) came out without a number. `aviso` shows the
// computation's warnings and returns once they were seen (empty: the client's reporter).
// `fin`, when given, gets what the run left besides its result.
[[nodiscard]] int EjecutarPrintFactura(const TPrintFacturaDatos& datos, std::function<void(const std::string&)> aviso = nullptr,
                                       TFinFactura* fin = nullptr);
constexpr int kFacturaNoGrabada = -1;
