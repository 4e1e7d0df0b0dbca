// TLiquidacionDoc: an owner's settlement document placed by the hotel's FORMPAG layout of document
// type 1 onto a page output: the page header, one line per apartment with its charges, the
// collections and payments, and the footer totals, each element at the layout's line and column.
// Runs on the caller's thread with cursor copies of its own; writes nothing to the database.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/formpag.h"
#include "frontoffice/client/records/liqcargo.h"
#include "frontoffice/client/records/liqhab.h"
#include "frontoffice/client/records/liqpago.h"
#include "frontoffice/client/records/liquida.h"
#include "frontoffice/listings/engine/pageoutput.h"

inline constexpr int32_t kDocumentoLiquidacion = 1;  // FORMPAG document type

// The first layout of FORMPAG whose document type is 1; false when there is none.
bool BuscarFormatoLiquidacion(FP_RECORD& formato);

class TLiquidacionDoc {
public:
    explicit TLiquidacionDoc(TPageOutput& output) : output_(output) {}

    TPageSetup Setup;  // the document's start; Setup.Preview: no background is loaded
    // On every printed page of the printer: the layout's background image, by its path inside the
    // local data folder. 0 or the output's result code.
    std::function<int(const std::string& path)> OnFondo;
    // A background that cannot be opened: the text to show; returns once the user has read it.
    std::function<void(const std::string& text)> OnAviso;

    // The settlement on the layout; nothing at all without one. The document ends here. 0, or the
    // first failure of the output or of a read (reported by the caller); after a failed read
    // (LecturaFallida) the document is cancelled, nothing printed.
    [[nodiscard]] int Print(const FP_RECORD& formato, const LQ_RECORD& liquidacion);
    bool LecturaFallida() const { return lecturaFallida_; }

private:
    enum class Linea { Apartamento, Cargo, Pago };
    void PrintApartamento(const QH_RECORD& qh);
    void PrintCargo(const QC_RECORD& qc);
    void PrintPago(const LP_RECORD& lp);
    void PrintDetalle(Linea kind, const QH_RECORD* qh, const QC_RECORD* qc, const LP_RECORD* lp);
    void PrintCabecera();
    void PrintPie();
    void Fondo();
    void Begin();
    std::string TextoCabecera(int kind) const;
    std::string TextoPie(int kind) const;
    void Check(int rc);

    TPageOutput& output_;
    FP_RECORD formato_{};
    LQ_RECORD lq_{};
    CL_RECORD cliente_{};
    int64_t cargos_ = 0, abonos_ = 0, comision_ = 0, importe_ = 0, cobros_ = 0;
    int32_t lineasDocumento_ = 0;
    int32_t lineasPagina_ = 0;
    bool begun_ = false;
    int error_ = 0;
    bool lecturaFallida_ = false;
};
