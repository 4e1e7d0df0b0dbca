// salones::TSalonPrintFactura: one print request of a hall invoice. Start hands a copy of its
// fields to the print thread a window folder installs (SetSalonFacturaRunner), which computes,
// prints and stores the invoice on a connection of its own (EjecutarSalonFactura); when the thread
// has ended ThreadDone runs on the main thread and calls the request's completion. Without a
// runner the request runs on the caller's thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace salones {

class TSalonRedodid;
class TSalonPrintFactura;

// The fields a request hands to its thread (copied when the thread is created).
struct TSalonFacturaDatos {
    uint8_t NoGrabar = 0;  // neither create nor update the invoice record
    int32_t Operador = 0;
    uint8_t Imprimir = 0;
    int32_t PrinterIndex = -1;         // negative: the print engine's own choice
    std::function<void()> Reprint;     // the preview's print action, handed to the print engine
    uint8_t Pantalla = 0;              // preview
    TSalonRedodid* Redodid = nullptr;  // not owned
    char Tipo = ' ';                   // '0'..'9'; blank: TipoAutomatico
    uint8_t Fax = 0;
    uint8_t Pdf = 0;
    char Titular = 'C';     // holder: 'C' client, 'E' company
    int32_t Numero = 0;     // invoice to print again, 0 = find or create
    int16_t FormaPago = 0;  // 0 cash, else a card type
    int32_t Copias = 0;
    int32_t Formato = 0;      // FACTDEF layout, 0 = the general data's
    uint8_t Electronica = 0;  // the automatic electronic copy: printed only
    // Where the notice of what was done goes (TPrintFactDocu::Informe); empty: as the warnings.
    std::function<void(const std::string&)> Informe;
};

using TSalonFacturaRunner = std::function<bool(std::shared_ptr<TSalonPrintFactura> request, const TSalonFacturaDatos& datos)>;
void SetSalonFacturaRunner(TSalonFacturaRunner runner);

class TSalonPrintFactura : public TSalonFacturaDatos, public std::enable_shared_from_this<TSalonPrintFactura> {
public:
    TSalonPrintFactura() = default;
    TSalonPrintFactura(const TSalonPrintFactura&) = delete;
    TSalonPrintFactura& operator=(const TSalonPrintFactura&) = delete;

    // Starts the print thread with a copy of the fields, the blank kind chosen; nothing while a
    // thread of this request runs. False when nothing was started.
    bool Start();
    bool Running() const { return running_; }
    // '3' for the hotel's own agency, else '2' for payment kind 'O', else '1'.
    char TipoAutomatico() const;
    // The thread has ended (main thread): the request forgets it and calls its completion.
    void ThreadDone(int resultado = 0);

    std::function<void(TSalonPrintFactura*)> OnFin;  // completion, on the main thread
    int Resultado = 0;                               // of the last run: 0, or the invoice was not stored

private:
    bool running_ = false;
};

// The thread's work on the connection it holds: a hall TCalcFactura with the request's fields and
// its Calcular. 0, or the code that stopped the store. `aviso` shows the computation's warnings and
// returns once they were seen (empty: the client's reporter).
[[nodiscard]] int EjecutarSalonFactura(const TSalonFacturaDatos& datos, std::function<void(const std::string&)> aviso = nullptr);

}  // namespace salones
