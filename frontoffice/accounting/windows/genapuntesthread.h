// The thread "Generar apuntes": the entry generation on a connection of its own, listing the
// entries (listing 76, shown on screen) and, when entries were in error, the error listing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/listings/engine/listthread.h"

class TListRunThread;
class TRunSummary;

// What the generation panel hands over.
struct TParametrosGeneracion {
    uint16_t Desde = 0;
    uint16_t Hasta = 0;
    uint16_t FechaAsiento = 0;
    bool ImprimirTodo = false;
    bool Repetir = false;
};

class TGenApuntesListado : public TListThread, private TSalidaApuntes {
public:
    // Listing 76, its column 112 taken out outside debug mode, previewed.
    explicit TGenApuntesListado(const TParametrosGeneracion& parametros);
    ~TGenApuntesListado() override;

    // The invoice entry handed to the generation (TGenApuntes::EntradaFactura).
    std::function<void(TGenApuntes& gen, const FA_RECORD& factura)> EntradaFactura;

    int Resultado() const { return resultado_; }  // of TGenApuntes::Generar, once ended
    // The run's messages (the generation's and the export's, each once), collected instead of a
    // box in the middle of the run; empty when it had none.
    const TRunSummary& Resumen() const { return *resumen_; }

protected:
    void Execute() override;

private:
    void Asiento(const std::vector<APUNTE_RECORD>& lineas, int64_t debe, int64_t haber) override;
    void Errores(const std::vector<std::string>& textos) override;
    void Mensaje(const std::string& texto) override;
    void MensajeErroneos(const std::vector<TDocumentoErroneo>& documentos) override;

    TParametrosGeneracion parametros_;
    int resultado_ = 0;
    std::unique_ptr<TRunSummary> resumen_;
};

// Starts the generation under the caption "Generar apuntes" of the thread manager; once it has
// ended, on the main thread, its messages are shown in one summary window (when it had any), then
// onEnd, when given, runs.
TListRunThread* StartGenerarApuntes(const TParametrosGeneracion& parametros,
                                    std::function<void(TListThread& listing)> onEnd = {});

// The accounting windows' registration at the program's start: the pages "TTextPanel" and
// "TFactCreditPanel" and the back-office menus "TFactMenuForm", "TContMenuForm", "TStatMenuForm"
// and "TLogMenuForm" in the class registry. The export's messages go through the client's
// reporter: a run's thread collects them and shows them at its end, nobody waits on a box while
// the export's lock is held.
void RegisterAccountingWindows();
