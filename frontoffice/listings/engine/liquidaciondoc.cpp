// TLiquidacionDoc: the settlement document's walk over its apartments, charges and payments.
#include "frontoffice/listings/engine/liquidaciondoc.h"

#include <algorithm>
#include <fstream>

#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/factdeflayout.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/backgroundcopy.h"
#include "frontoffice/helpers/calendars.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/utf32_p.h"
#include "libraries/scanner/geography.h"
#include "platform/qx/maskedit.h"

namespace {

// Prints one owner's settlement by walking its apartments, each followed by its charges, then its
// payments, and adding up the footer sums on the way. Each record becomes a detail line filled
// from the element table of the layout record, and the detail printing opens pages and puts their
// headers when needed. The output's return codes and failed reads meet in error_, which stops the
// loops and keeps the first failure. The footer comes last because its sums are complete only
// after both walks.
constexpr size_t kAncho = 255;  // characters of a printed line
constexpr int kLineasPagina = 125;
constexpr int kElementos = 100;

// Element kinds by part of the document.
bool EsCabecera(int kind) { return kind >= 1 && kind <= 11; }
bool EsPie(int kind) { return kind >= 51 && kind <= 56; }

// A footer sum, whole (sums of the settlement's 32-bit amounts stay far inside what "M12" prints).
std::string Importe(int64_t value) { return MaskEdit(value, "M12"); }

// The text from the 1-based column on, cut at the line's end; empty when nothing of it fits.
std::string Cortado(std::string_view text, int column)
{
    // The range test comes first because the subtraction below is unsigned and would wrap. Column
    // 250 leaves room for 6 characters.
    if (column < 1 || static_cast<size_t>(column) > kAncho) return {};
    std::u32string chars = DecodeUtf8(text);
    if (chars.size() > kAncho - static_cast<size_t>(column - 1)) chars.resize(kAncho - static_cast<size_t>(column - 1));
    return EncodeUtf8(chars);
}

}  // namespace

// Takes the first record of the settlement type in table order. When there is none it returns
// false and leaves formato as it was.
bool BuscarFormatoLiquidacion(FP_RECORD& formato)
{
    OwnTable formpag("FORMPAG");
    for (bool found = formpag->First(); found; found = formpag->Next()) {
        if (formpag->Rec<FP_RECORD>().TipoDocumento != kDocumentoLiquidacion) continue;
        formato = formpag->Rec<FP_RECORD>();
        return true;
    }
    return false;
}

int TLiquidacionDoc::Print(const FP_RECORD& formato, const LQ_RECORD& liquidacion)
{
    formato_ = formato;
    lq_ = liquidacion;
    // The sums and line counters are members, so a second call would add to the first one's
    // figures without this reset.
    cargos_ = abonos_ = comision_ = importe_ = cobros_ = 0;
    lineasDocumento_ = lineasPagina_ = 0;
    error_ = 0;
    lecturaFallida_ = false;
    // A read that fails stops the document: a settlement with lines missing is not printed.
    TReadWatch lecturas([this](int rc) {
        // The first failure wins: a read that fails after a printing error does not set
        // lecturaFallida_, so the document then ends through EndDoc and not CancelDoc.
        if (error_ != 0) return;
        error_ = rc;
        lecturaFallida_ = true;
    });

    OwnCursor cl("CLNUMERO");
    cl->Clear();
    cl->Rec<CL_RECORD>().Numero = lq_.Propietario;
    // An owner that is not found gives an empty client record, and the settlement is still
    // printed.
    cliente_ = cl->Find() ? cl->Rec<CL_RECORD>() : CL_RECORD{};

    OwnCursor qh("QHCLFE");
    qh->Clear();
    qh->Rec<QH_RECORD>().Propietario = lq_.Propietario;
    qh->Rec<QH_RECORD>().Fecha = lq_.Fecha;
    for (bool ok = qh->Search(); ok && error_ == 0; ok = qh->Next()) {
        const QH_RECORD apartamento = qh->Rec<QH_RECORD>();
        // Search only positions the cursor, so the walk ends at the first record of another owner
        // or date.
        if (apartamento.Propietario != lq_.Propietario || apartamento.Fecha != lq_.Fecha) break;
        PrintApartamento(apartamento);
    }
    // An empty line that neither counts nor tests the page.
    Begin();
    if (error_ == 0) Check(output_.PrintLine(""));

    OwnCursor lp("LPCLPR");
    lp->Clear();
    lp->Rec<LP_RECORD>().Propietario = lq_.Propietario;
    lp->Rec<LP_RECORD>().FechaLiquidacion = lq_.Fecha;
    lp->Rec<LP_RECORD>().Periodo = lq_.Periodo;
    for (bool ok = lp->Search(); ok && error_ == 0; ok = lp->Next()) {
        const LP_RECORD pago = lp->Rec<LP_RECORD>();
        if (pago.Propietario != lq_.Propietario || pago.FechaLiquidacion != lq_.Fecha || pago.Periodo != lq_.Periodo) break;
        PrintPago(pago);
    }
    // A failed read looks like the end of the records to the loops above, so it is tested here,
    // before a footer with partial sums could be printed. Only a document already begun is
    // cancelled.
    if (lecturaFallida_) {
        if (begun_) (void)output_.CancelDoc();
        return error_;
    }
    PrintPie();
    const int rc = output_.EndDoc();
    // An earlier error is returned in preference to the one from EndDoc, which is called even
    // after a printing error.
    return error_ != 0 ? error_ : rc;
}

void TLiquidacionDoc::PrintApartamento(const QH_RECORD& qh)
{
    cargos_ += qh.Cargos;
    abonos_ += qh.Ingresos;
    comision_ += qh.Comision;
    importe_ += qh.Total;
    PrintDetalle(Linea::Apartamento, &qh, nullptr, nullptr);

    OwnCursor qc("QCHDFE");
    qc->Clear();
    qc->Rec<QC_RECORD>().Apartamento = qh.Apartamento;
    qc->Rec<QC_RECORD>().Fecha = qh.Fecha;
    for (bool ok = qc->Search(); ok && error_ == 0; ok = qc->Next()) {
        const QC_RECORD cargo = qc->Rec<QC_RECORD>();
        if (cargo.Apartamento != qh.Apartamento || cargo.Fecha != qh.Fecha) break;
        PrintCargo(cargo);
    }
}

void TLiquidacionDoc::PrintCargo(const QC_RECORD& qc) { PrintDetalle(Linea::Cargo, nullptr, &qc, nullptr); }

void TLiquidacionDoc::PrintPago(const LP_RECORD& lp)
{
    cobros_ += lp.Importe;
    PrintDetalle(Linea::Pago, nullptr, nullptr, &lp);
}

// One detail line: 255 blanks with each element's text put in from its column on.
void TLiquidacionDoc::PrintDetalle(Linea kind, const QH_RECORD* qh, const QC_RECORD* qc, const LP_RECORD* lp)
{
    // Only the record that matches kind is passed and the other two pointers are null, so each
    // case tests kind before it reads one.
    std::u32string line(kAncho, U' ');
    for (int i = 0; i < kElementos; ++i) {
        const FpColocacion& e = formato_.Colocaciones[i];
        std::string text;
        switch (e.Codigo) {
        case 21:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->Apartamento, "LZZZ9");
            break;
        // The amount column is shared by the three kinds of line; most other elements stay blank
        // on charges and payments.
        case 22:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->Cargos, "M12");
            else if (kind == Linea::Cargo) text = MaskEdit(qc->Importe, "M12");
            else text = MaskEdit(lp->Importe, "M12");
            break;
        case 23:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->Ingresos, "M12");
            break;
        case 24:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->PorcentajeComision, "LZ9%");
            break;
        case 25:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->Comision, "M12");
            break;
        case 26:
            if (kind == Linea::Apartamento) text = MaskEdit(qh->Total, "M12");
            break;
        case 27:
            if (kind == Linea::Cargo) text = qc->Descripcion.Text();
            else if (kind == Linea::Pago) text = (lp->Importe > 0 ? "Cobro " : "Pago ") + ShowDate(lp->Fecha);
            break;
        default: break;
        }
        const std::u32string put = DecodeUtf8(Cortado(text, e.Columna));
        // As many characters are replaced as are put in, so the line stays at 255 and later
        // elements keep their columns. Where two overlap, the later one in the table wins. Cortado
        // returned nothing for a column outside 1 to 255, so the index is valid.
        if (!put.empty()) line.replace(static_cast<size_t>(e.Columna - 1), put.size(), put);
    }
    Begin();
    if (error_ != 0) return;
    if (lineasDocumento_ == 0 || lineasPagina_ >= formato_.LineasDetalle) {
        if (lineasDocumento_ != 0) Check(output_.NewPage());
        PrintCabecera();
    }
    Check(output_.PrintLine(EncodeUtf8(line)));
    ++lineasDocumento_;
    ++lineasPagina_;
}

void TLiquidacionDoc::Begin()
{
    // Called before each kind of output; only the first call opens the document, and none does
    // once an error is set.
    if (begun_ || error_ != 0) return;
    begun_ = true;
    Check(output_.BeginDoc(Setup));
}

// The layout's background on the printer, every page; a picture that cannot be opened is told.
void TLiquidacionDoc::Fondo()
{
    const std::string nombre = formato_.Fondo.Text();
    if (Setup.Preview || nombre.empty()) return;
    CopyFicheroFondo(nombre);
    const std::filesystem::path path = LayoutBackgroundPath(nombre);
    // The file is opened only to learn whether it can be read. A missing picture leaves error_
    // alone, so the document goes on without it, while a failure of OnFondo stops it.
    if (!path.empty() && std::ifstream(path, std::ios::binary).is_open()) {
        if (OnFondo) Check(OnFondo(path.string()));
        return;
    }
    const std::string shown = path.empty() ? nombre : path.string();
    if (OnAviso) OnAviso("Imagen " + shown + " no encontrado");
}

void TLiquidacionDoc::PrintCabecera()
{
    Fondo();
    for (int i = 0; i < kElementos && error_ == 0; ++i) {
        const FpColocacion& e = formato_.Colocaciones[i];
        if (!EsCabecera(e.Codigo) || e.Linea < 1 || e.Linea > kLineasPagina) continue;
        const std::string text = Cortado(TextoCabecera(e.Codigo), e.Columna);
        if (!text.empty()) Check(output_.PrintAt(text, e.Linea, e.Columna));
    }
    const int32_t salto = formato_.SaltoInicial;
    const int32_t cabecera = formato_.LineasCabecera;
    // Added in 64 bits so that large layout values cannot overflow before the clamp. A
    // SaltoInicial of 2 and 10 header lines give row 13.
    const int64_t linea = int64_t{salto} + cabecera + 1;
    if (error_ == 0) Check(output_.PrintAt("", static_cast<int>(std::clamp<int64_t>(linea, 1, kLineasPagina)), 1));
    lineasPagina_ = 0;
}

void TLiquidacionDoc::PrintPie()
{
    Begin();
    for (int i = 0; i < kElementos && error_ == 0; ++i) {
        const FpColocacion& e = formato_.Colocaciones[i];
        if (!EsPie(e.Codigo) || e.Linea < 1 || e.Linea > kLineasPagina) continue;
        const std::string text = Cortado(TextoPie(e.Codigo), e.Columna);
        if (!text.empty()) Check(output_.PrintAt(text, e.Linea, e.Columna));
    }
}

std::string TLiquidacionDoc::TextoCabecera(int kind) const
{
    // The period's dates in the settlement's year.
    const int anos = lq_.Fecha != 0 ? YearNum(lq_.Fecha) - YearNum(TodaysDate()) : 0;
    switch (kind) {
    case 1: return ShowDate(lq_.Fecha);
    case 2: return MaskEdit(cliente_.Numero, "LZZZ9");
    case 3: return GetNombreCliente(cliente_);
    case 4: return cliente_.Direccion.Text();
    case 5: return cliente_.CodigoPostal.Text();
    case 6: return cliente_.Poblacion.Text();
    // At home the province comes from its number, abroad from the client's own text. The country
    // is the reverse: empty at home, so nothing is printed for it.
    case 7: return cliente_.Pais == HomeCountryNumber() ? ProvinceName(cliente_.ProvinciaNum) : cliente_.Provincia.Text();
    case 8: return cliente_.Pais != HomeCountryNumber() ? CountryName(cliente_.Pais) : std::string();
    case 9: return std::to_string(lq_.Periodo) + "/" + MaskEdit(lq_.Fecha, "JAAAA");
    case 10: return ShowDate(GetInicioPeriodo(lq_.Periodo, anos));
    case 11: return ShowDate(GetFinPeriodo(lq_.Periodo, anos));
    default: return {};
    }
}

std::string TLiquidacionDoc::TextoPie(int kind) const
{
    switch (kind) {
    case 51: return Importe(cargos_);
    case 52: return Importe(abonos_);
    case 53: return Importe(comision_);
    case 54: return Importe(importe_);
    case 55: return Importe(cobros_);
    // What remains after the payments: a total of 1000 with 400 paid gives 600. A negative payment
    // raises it.
    case 56: return Importe(importe_ - cobros_);
    default: return {};
    }
}

void TLiquidacionDoc::Check(int rc)
{
    // Later codes are dropped, so the caller sees the cause and not its consequences.
    if (rc != 0 && error_ == 0) error_ = rc;
}
