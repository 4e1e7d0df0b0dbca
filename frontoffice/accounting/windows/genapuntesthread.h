// The thread "Generar apuntes": the entry generation on a connection of its own, listing the
// entries (listing 76, shown on screen) and, when entries were in error, the error listing.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/listings/engine/listthread.h"

class TListRunThread;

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

    // The invoice entry handed to the generation (TGenApuntes::EntradaFactura).
    std::function<void(TGenApuntes& gen, const FA_RECORD& factura)> EntradaFactura;
    // Where the run's messages go (default: a beeping message box, waited for).
    std::function<void(const std::string& texto)> Aviso;

    int Resultado() const { return resultado_; }  // of TGenApuntes::Generar, once ended

protected:
    void Execute() override;

private:
    void Asiento(const std::vector<APUNTE_RECORD>& lineas, int64_t debe, int64_t haber) override;
    void Errores(const std::vector<std::string>& textos) override;
    void Mensaje(const std::string& texto) override;

    TParametrosGeneracion parametros_;
    int resultado_ = 0;
};

// Starts the generation under the caption "Generar apuntes" of the thread manager; onEnd, when
// given, runs on the main thread once it has ended.
TListRunThread* StartGenerarApuntes(const TParametrosGeneracion& parametros,
                                    std::function<void(TListThread& listing)> onEnd = {});

// The accounting windows' registration at the program's start: the export's messages become a
// beeping message box on the main thread, the export's thread waiting for it; the pages
// "TTextPanel" and "TFactCreditPanel" and the back-office menus "TFactMenuForm", "TContMenuForm",
// "TStatMenuForm" and "TLogMenuForm" in the class registry.
void RegisterAccountingWindows();
