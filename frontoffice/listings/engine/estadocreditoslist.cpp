// TEstadoCreditosList: the agencies in their order (or their tax-id groups), each one's pending
// invoices by age, the agency's totals and the grand totals.
#include "frontoffice/listings/engine/estadocreditoslist.h"

#include <algorithm>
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
constexpr int32_t kIdFactura = 20, kIdFecha = 21, kIdAgencia = 48, kIdNombre = 49, kIdClase1 = 61;
constexpr int kTotal = 6;
constexpr char kListado[] = "Estado de créditos";

// The cell of age class 1..5: "0 - 30" is the last column, "120 +" the sixth.
int32_t CeldaClase(int clase) { return kEcTotal + 6 - clase; }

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
    TDefineLine& define = DefineLine();
    if (!FDetallado) {
        define.RemoveColumn(kIdFactura);
        define.RemoveColumn(kIdFecha);
    } else {
        define.RemoveColumn(kIdNombre);
        if (!FAgruparCIF) define.RemoveColumn(kIdAgencia);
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
    for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
        const FA_RECORD fa = ix->Rec<FA_RECORD>();
        if (fa.ConPendiente == 0 || fa.Agencia != ag.Numero) break;
        Factura(fa);
    }
    TotalAgencia(ag);
}

// A group of one tax id under its head: the invoices of that tax id (FAPECIF) whose agency is a
// member, then the members' invoices made out to another tax id, so that each is listed once.
void TEstadoCreditosList::ListarGrupo(const AG_RECORD& cabeza, const std::vector<int16_t>& miembros)
{
    agencia_ = {};
    if (FDetallado) PrintList().SetHeader(3, "AGENCIA " + std::to_string(cabeza.Numero) + " " + cabeza.Nombre.Text());
    const std::string cif = cabeza.Cif.Raw();
    {
        OwnCursor ix("FAPECIF");
        ix->Clear();
        ix->Rec<FA_RECORD>().ConPendiente = 1;
        (void)ix->Rec<FA_RECORD>().Cif.SetRaw(cif);
        for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
            const FA_RECORD fa = ix->Rec<FA_RECORD>();
            if (fa.ConPendiente == 0 || fa.Cif.Raw() != cif) break;
            if (std::find(miembros.begin(), miembros.end(), int16_t{fa.Agencia}) != miembros.end()) Factura(fa);
        }
    }
    OwnCursor ix("FAPEAG");
    for (int16_t numero : miembros) {
        ix->Clear();
        ix->Rec<FA_RECORD>().ConPendiente = 1;
        ix->Rec<FA_RECORD>().Agencia = numero;
        for (bool ok = ix->Search(); ok && !Cancelled(); ok = ix->Next()) {
            const FA_RECORD fa = ix->Rec<FA_RECORD>();
            if (fa.ConPendiente == 0 || fa.Agencia != numero) break;
            if (fa.Cif.Raw() != cif) Factura(fa);
        }
    }
    TotalAgencia(cabeza);
}

void TEstadoCreditosList::Factura(const FA_RECORD& fa)
{
    const int32_t clase = ClaseAntiguedad(fa.Fecha, hoy_);
    if (clase <= FAntiguedad) return;
    Valores v{};
    v[static_cast<size_t>(clase)] = fa.Pendiente;
    v[kTotal] = fa.Pendiente;
    if (FDetallado) {
        TLineDef& line = LineDef();
        line.SetCell(kEcFactura, GetNumeroFactura(fa));
        line.SetCell(kEcFecha, uint16_t{fa.Fecha});
        if (FAgruparCIF) line.SetCell(kEcAgencia, int16_t{fa.Agencia});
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
        SetImporteCell(line, kEcTotal, v[kTotal], kListado);
        alguno = true;
    }
    for (int clase = 5; clase >= 1; --clase) {
        if (v[static_cast<size_t>(clase)] == 0) continue;
        SetImporteCell(line, CeldaClase(clase), v[static_cast<size_t>(clase)], kListado);
        alguno = true;
    }
    return alguno;
}
