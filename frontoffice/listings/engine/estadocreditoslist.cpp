// TEstadoCreditosList: the agencies in their order (or their tax-id groups), each one's pending
// invoices by age, the agency's totals and the grand totals.
#include "frontoffice/listings/engine/estadocreditoslist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/agnomcif.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cells: the default columns of listing 30 by position.
enum : int32_t {
    kEcFactura = 1,
    kEcFecha,
    kEcAgencia,
    kEcNombre,
    kEcTotal,
};
// Catalogue columns dropped by the choices.
constexpr int32_t kIdFactura = 20, kIdFecha = 21, kIdAgenciaEstadocreditoslist = 48, kIdNombre = 49, kIdClase1 = 61;
constexpr int kTotal = 6;
constexpr char kListadoEstadocreditoslist[] = "Estado de créditos";

// The cell of age class 1..5: "0 - 30" is the last column, "120 +" the sixth.
int32_t CeldaClase(int clase) { return kEcTotal + 6 - clase; }

// Read-ahead from the key in the record buffer up to its last date.
bool BuscarHastaUltimoDia(TDbIndex& ix)
{
    std::memcpy(ix.Buffer2(), ix.Buffer(), static_cast<size_t>(ix.RecLen()));
    ix.Rec2<FA_RECORD>().Fecha = std::numeric_limits<uint16_t>::max();
    ix.ReadAhead = true;
    return ix.Search();
}

// An agency taken by its tax id while grouping: it has one and its price mode is 0.
bool PorCifDe(const AG_RECORD& ag) { return ag.Cif.Chars[0] != 0 && GetPrecioModo(ag) == 0; }

}  // namespace

TEstadoCreditosList::TEstadoCreditosList() = default;
TEstadoCreditosList::~TEstadoCreditosList() = default;

int32_t TEstadoCreditosList::ClaseAntiguedad(uint16_t fecha, uint16_t hoy)
{
    const int32_t edad = DateDiff(fecha, hoy);
    return std::min(edad / 30 + 1, 5);
}

void TEstadoCreditosList::Execute()
{
    if (FOrden < 0) FOrden = 0;
    if (FOrden != 1) FAgruparCIF = 0;
    hoy_ = BusinessDate();
    marcas_.clear();
    TDefineLine& define = DefineLine();
    if (!FDetallado) {
        define.RemoveColumn(kIdFactura);
        define.RemoveColumn(kIdFecha);
    } else {
        define.RemoveColumn(kIdNombre);
        if (!FAgruparCIF) define.RemoveColumn(kIdAgenciaEstadocreditoslist);
    }
    for (int clase = 1; clase <= 4 && clase <= FAntiguedad; ++clase) define.RemoveColumn(kIdClase1 + clase - 1);
    TLineDef& line = LineDef();
    line.CsvMode = ToFile();
    PrintList().SetHeader(2, "ESTADO DE CREDITOS AL " + ShowDate(hoy_));
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    PrintList().SetWidth(line.LineWidth());
    total_ = {};
    if (FAgruparCIF) PorCif();
    else PorAgencia();
    if (Cancelled() || !SetValores(total_) || total_[kTotal] == 0) {
        (void)line.BuildLine();  // the cells set go unused
        return;
    }
    if (FDetallado) PrintList().SkipLine();
    PrintList().PrintSeparator();
    PrintList().WriteLineNoBreak(line.BuildLine());
}

// Every agency in the chosen order, each by its own number.
void TEstadoCreditosList::PorAgencia()
{
    static constexpr const char* kIndices[] = {"AGNUMERO", "AGNOMBRE", "AGCIF"};
    OwnCursor ix(kIndices[std::min(FOrden, 2)]);
    StartProgress(DbCatalog().File("AGENCIA").UsedRecs());
    ix->Clear();
    for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
        const AG_RECORD ag = ix->Rec<AG_RECORD>();
        ListarAgencia(ag);
        StepProgress();
    }
}

// By name with the agencies of one tax id together: a group head taken by its tax id holds the
// following agencies of that tax id and price mode 0; any other agency is listed on its own, and
// so is every agency of a tax id whose first agency has a price mode.
void TEstadoCreditosList::PorCif()
{
    TAgNomCIF agencias;
    StartProgress(agencias.Count());
    agencias.First();
    std::string cifActual;
    bool cifPorNumero = false;
    while (agencias.Valid() && !Cancelled()) {
        const AG_RECORD cabeza = agencias.AgRecord;
        agencias.Next();
        StepProgress();
        const std::string cif = cabeza.Cif.Raw();
        if (cif.empty() || cif != cifActual) {
            cifActual = cif;
            cifPorNumero = GetPrecioModo(cabeza) != 0;
        }
        if (cifPorNumero || !PorCifDe(cabeza)) {
            ListarAgencia(cabeza);
            continue;
        }
        std::vector<int16_t> miembros{int16_t{cabeza.Numero}};
        while (agencias.Valid() && PorCifDe(agencias.AgRecord) && agencias.AgRecord.Cif.Raw() == cif) {
            miembros.push_back(int16_t{agencias.AgRecord.Numero});
            agencias.Next();
            StepProgress();
        }
        ListarGrupo(cabeza, miembros);
    }
}

// The agency's pending invoices by its number (FAPEAG), then its totals.
void TEstadoCreditosList::ListarAgencia(const AG_RECORD& ag)
{
    agencia_ = {};
    if (FDetallado) PrintList().SetHeader(3, "AGENCIA " + std::to_string(ag.Numero) + " " + ag.Nombre.Text());
    OwnCursor ix("FAPEAG");
    ix->Clear();
    ix->Rec<FA_RECORD>().ConPendiente = 1;
    ix->Rec<FA_RECORD>().Agencia = ag.Numero;
    for (bool ok = BuscarHastaUltimoDia(*ix); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD& fa = ix->Rec<FA_RECORD>();
        if (fa.ConPendiente == 0 || fa.Agencia != ag.Numero) break;
        Factura(PendienteDe(fa));
    }
    TotalAgencia(ag);
}

// A group of one tax id under its head: each member's pending invoices (FAPEAG, so that each is
// read and listed once, whatever tax id it was made out to), in date order across the group.
void TEstadoCreditosList::ListarGrupo(const AG_RECORD& cabeza, const std::vector<int16_t>& miembros)
{
    agencia_ = {};
    if (FDetallado) PrintList().SetHeader(3, "AGENCIA " + std::to_string(cabeza.Numero) + " " + cabeza.Nombre.Text());
    std::vector<Pendiente> facturas;
    OwnCursor ix("FAPEAG");
    for (int16_t numero : miembros) {
        ix->Clear();
        ix->Rec<FA_RECORD>().ConPendiente = 1;
        ix->Rec<FA_RECORD>().Agencia = numero;
        for (bool ok = BuscarHastaUltimoDia(*ix); ok && !Cancelled(); ok = ix->Next()) {
            const FA_RECORD& fa = ix->Rec<FA_RECORD>();
            if (fa.ConPendiente == 0 || fa.Agencia != numero) break;
            facturas.push_back(PendienteDe(fa));
        }
    }
    std::stable_sort(facturas.begin(), facturas.end(), [](const Pendiente& x, const Pendiente& y) { return x.Fecha < y.Fecha; });
    for (const Pendiente& p : facturas) {
        if (Cancelled()) break;
        Factura(p);
    }
    TotalAgencia(cabeza);
}

TEstadoCreditosList::Pendiente TEstadoCreditosList::PendienteDe(const FA_RECORD& fa)
{
    return {fa.Numero, fa.Serie, fa.Agencia, fa.Fecha, fa.Pendiente};
}

// The invoice number as FormatNumeroFactura prints it, the general data read once per series.
std::string TEstadoCreditosList::NumeroFactura(int32_t numero, char serie)
{
    auto marca = marcas_.find(serie);
    if (marca == marcas_.end()) marca = marcas_.emplace(serie, FormatNumeroFactura(0, serie).substr(7)).first;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%07d", static_cast<int>(numero));
    return digits + marca->second;
}

void TEstadoCreditosList::Factura(const Pendiente& fa)
{
    const int32_t clase = ClaseAntiguedad(fa.Fecha, hoy_);
    if (clase <= FAntiguedad) return;
    Valores v{};
    v[static_cast<size_t>(clase)] = fa.Importe;
    v[kTotal] = fa.Importe;
    if (FDetallado) {
        TLineDef& line = LineDef();
        line.SetCell(kEcFactura, NumeroFactura(fa.Numero, fa.Serie));
        line.SetCell(kEcFecha, fa.Fecha);
        if (FAgruparCIF) line.SetCell(kEcAgencia, fa.Agencia);
        (void)SetValores(v);
        PrintList().WriteLine(line.BuildLine());
    }
    for (size_t i = 1; i < v.size(); ++i) agencia_[i] += v[i];
}

// The totals line of an agency with anything pending; its sums go into the grand totals.
void TEstadoCreditosList::TotalAgencia(const AG_RECORD& ag)
{
    TLineDef& line = LineDef();
    if (SetValores(agencia_) && !Cancelled()) {
        if (FDetallado) {
            PrintList().PrintSeparator();
            PrintList().WriteLineNoBreak(line.BuildLine());
        } else {
            line.SetCell(kEcAgencia, int16_t{ag.Numero});
            line.SetCell(kEcNombre, ag.Nombre.Text());
            PrintList().WriteLine(line.BuildLine());
        }
    }
    for (size_t i = 1; i < agencia_.size(); ++i) total_[i] += agencia_[i];
}

// Cells of the total and the five classes, each only when not 0; whether any was set.
bool TEstadoCreditosList::SetValores(const Valores& v)
{
    bool alguno = false;
    TLineDef& line = LineDef();
    if (v[kTotal] != 0) {
        SetImporteCell(line, kEcTotal, v[kTotal], kListadoEstadocreditoslist);
        alguno = true;
    }
    for (int clase = 5; clase >= 1; --clase) {
        if (v[static_cast<size_t>(clase)] == 0) continue;
        SetImporteCell(line, CeldaClase(clase), v[static_cast<size_t>(clase)], kListadoEstadocreditoslist);
        alguno = true;
    }
    return alguno;
}
