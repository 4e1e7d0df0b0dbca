// The label row, its printing and the three walks.
#include "frontoffice/listings/engine/etiquetalist.h"

#include <algorithm>

#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/listings/engine/maestroslist.h"
#include "frontoffice/listings/engine/utf32_p.h"

namespace {

// Width of a row line in code points. The lines are UTF-32, so one element is one print column and
// an accented letter takes one place.
constexpr size_t kAnchoFila = 255;

// The filter is one above the stored state so that 0 can mean no filter: 1 selects records with
// state 0, 3 those with state 2.
bool EstadoPasa(int32_t estadoRecord, int32_t estado) { return estado <= 0 || estadoRecord == estado - 1; }

}  // namespace

TEtiquetaThread::TEtiquetaThread()
{
    const TEtiquetaValores v = ParseEtiquetaDef(GetIniEntry(inikey::etiquetadef));
    LinesPerLabel = v[0];
    ColumnsPerLabel = v[1];
    LabelsPerRow = v[2];
    LabelsPerColumn = v[3];
    MarginLines = v[4];
    MarginColumns = v[5];
    // Must follow the margins, because the first label's column is taken from MarginColumns.
    ClearRow();
    PrintList().NoPageHeader = true;
    PrintList().PrinterMargin = false;
    // With "9,35,2,8,1,2" this is 8 * 9 + 1 + 1 = 74 lines: 72 of labels, the top margin and one
    // more.
    PrintList().PageLength = LabelsPerColumn * LinesPerLabel + 1 + MarginLines;
}

// The margins may be 0, but the four sizes must be positive. Each Execute asks this before it
// walks, since an empty layout text parses to six zeros.
bool TEtiquetaThread::SheetDefined() const
{
    if (LinesPerLabel > 0 && ColumnsPerLabel > 0 && LabelsPerRow > 0 && LabelsPerColumn > 0) return true;
    DbReport(DbReportKind::Message, kEtiquetasNoDefinidas);
    return false;
}

void TEtiquetaThread::ClearRow()
{
    for (std::u32string& line : rowLines_) line.assign(kAnchoFila, U' ');
    labelColumn_ = MarginColumns;
    labelInRow_ = 0;
}

// Writes over the blanks that ClearRow left, one code point per column; a line number outside 1 to
// 4 is ignored.
void TEtiquetaThread::PutText(int line, int32_t column, std::string_view text)
{
    if (line < 1 || line > 4) return;
    std::u32string& fila = rowLines_[static_cast<size_t>(line - 1)];
    // A column below 1 counts as 1; without the clamp, column 0 would turn into a huge unsigned
    // index.
    const size_t at = static_cast<size_t>(std::max(column, 1) - 1);
    const std::u32string chars = DecodeUtf8(text);
    for (size_t i = 0; i < chars.size() && at + i < kAnchoFila; ++i) fila[at + i] = chars[i];
}

void TEtiquetaThread::PutLabel(std::string_view l1, std::string_view l2, std::string_view codigo, std::string_view ciudad,
                               std::string_view l4)
{
    PutText(1, labelColumn_, l1);
    PutText(2, labelColumn_, l2);
    PutText(3, labelColumn_, codigo);
    // The town shares the third line with the code, six columns further on: for a label at column
    // 2 the code starts at 2 and the town at 8.
    PutText(3, labelColumn_ + 6, ciudad);
    PutText(4, labelColumn_, l4);
    NextLabel();
}

// With two labels of 35 columns and a margin of 2, the first starts at column 2 and the second at
// 2 + 35 + 2 = 39; after the second the row is printed and the column returns to 2.
void TEtiquetaThread::NextLabel()
{
    ++labelInRow_;
    if (labelInRow_ < LabelsPerRow) labelColumn_ += ColumnsPerLabel + MarginColumns;
    else FlushRow();
}

void TEtiquetaThread::FlushRow()
{
    // The break waits for the next row instead of following the last one that fits, so a run that
    // exactly fills its sheet does not end with an empty page.
    if (rowsOnPage_ >= LabelsPerColumn) {
        PrintList().ForcePageBreak();
        rowsOnPage_ = 0;
    }
    // The count is 0 at the start and after each break, so the first sheet gets its top margin
    // too.
    if (rowsOnPage_ == 0)
        for (int32_t i = 0; i < MarginLines; ++i) PrintList().WriteLine("");
    for (const std::u32string& fila : rowLines_) {
        // Trailing blanks are cut before encoding; a line of blanks alone is written empty, which
        // keeps the label's height.
        const size_t fin = fila.find_last_not_of(U' ');
        PrintList().WriteLine(
            EncodeUtf8(fin == std::u32string::npos ? std::u32string_view() : std::u32string_view(fila).substr(0, fin + 1)));
    }
    // Four lines are already written, so a label of 9 lines needs 5 more to reach the next one.
    for (int32_t i = 4; i < LinesPerLabel; ++i) PrintList().SkipLine();
    ++rowsOnPage_;
    ClearRow();
}

// A full row was printed by NextLabel, which leaves the count at 0; this prints a partly filled
// row at the end of a walk, also after a cancel.
void TEtiquetaThread::FlushLast()
{
    if (labelInRow_ > 0) FlushRow();
}

bool TEtiquetaThread::ConActividad(const char* indice, int32_t numero, uint16_t fecha)
{
    OwnCursor ix(indice);
    ix->Clear();
    EG_RECORD& eg = ix->Rec<EG_RECORD>();
    // The third letter of the index name tells which number belongs to the key: 'A' in EGAGFE, 'C'
    // in EGCLFE, otherwise the company for EGEMFE.
    if (indice[2] == 'A') eg.Agencia = static_cast<int16_t>(numero);
    else if (indice[2] == 'C') eg.Cliente = numero;
    else eg.Empresa = numero;
    eg.Llegada = fecha;
    if (!ix->Search()) return false;
    const EG_RECORD& h = ix->Rec<EG_RECORD>();
    // The search may stop on a later partner's booking when this one has none from the date on, so
    // the number found is compared with the one asked for.
    return indice[2] == 'A' ? h.Agencia == numero : indice[2] == 'C' ? h.Cliente == numero : h.Empresa == numero;
}

void TEtiquetasClientes::Execute()
{
    if (!SheetDefined()) return;
    const char* indice = IndiceDeOrden(Orden, "CLNUMERO", "CLNOMBRE", "CLDNI");
    if (indice != nullptr) {
        OwnCursor ix(indice);
        StartProgress(DbCatalog().File("CLIENTE").UsedRecs());
        ix->Clear();
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const CL_RECORD cl = ix->Rec<CL_RECORD>();
            // Counted before the filters, because the progress total is the number of records in
            // the file, not of labels.
            StepProgress();
            if (!EstadoPasa(cl.EstadoCuenta, Estado) || !EnListaCorreo(cl.Mailing, Mailing)) continue;
            if ((TipoCliente > 0 && cl.TipoCliente != TipoCliente) || (Procedencia > 0 && cl.Procedencia != Procedencia))
                continue;
            // Tested last because it opens a cursor and searches the bookings for each client that
            // got this far.
            if (FechaActividad != 0 && !ConActividad("EGCLFE", cl.Numero, FechaActividad)) continue;
            PutLabel(GetNombreCliente(cl), cl.Direccion.Text(), cl.CodigoPostal.Text(), cl.Poblacion.Text(), cl.Provincia.Text());
        }
    }
    FlushLast();
}

void TEtiquetasAgencias::Execute()
{
    if (!SheetDefined()) return;
    const char* indice = IndiceDeOrden(Orden, "AGNUMERO", "AGNOMBRE", "AGCIF");
    // An order without an index gives null; the walk is then skipped and FlushLast finds no label
    // to print.
    if (indice != nullptr) {
        OwnCursor ix(indice);
        StartProgress(DbCatalog().File("AGENCIA").UsedRecs());
        ix->Clear();
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const AG_RECORD ag = ix->Rec<AG_RECORD>();
            StepProgress();
            if (!EstadoPasa(ag.EstadoCuenta, Estado) || !EnListaCorreo(ag.Mailing, Mailing)) continue;
            if (FechaActividad != 0 && !ConActividad("EGAGFE", ag.Numero, FechaActividad)) continue;
            PutLabel(ag.Nombre.Text(), ag.Direccion.Text(), ag.CodigoPostal.Text(), ag.Poblacion.Text(), ag.Provincia.Text());
        }
    }
    FlushLast();
}

void TEtiquetasEmpresas::Execute()
{
    if (!SheetDefined()) return;
    const char* indice = IndiceDeOrden(Orden, "EMNUMERO", "EMNOMBRE", "EMCIF");
    if (indice != nullptr) {
        OwnCursor ix(indice);
        StartProgress(DbCatalog().File("EMPRESA").UsedRecs());
        ix->Clear();
        for (bool ok = ix->First(); ok && !Cancelled(); ok = ix->Next()) {
            const EM_RECORD em = ix->Rec<EM_RECORD>();
            StepProgress();
            if (!EstadoPasa(em.EstadoCuenta, Estado) || !EnListaCorreo(em.Mailing, Mailing)) continue;
            // The letter E in the index name makes ConActividad search by company number; date 0
            // leaves bookings out of the choice.
            if (FechaActividad != 0 && !ConActividad("EGEMFE", em.Numero, FechaActividad)) continue;
            PutLabel(em.Nombre.Text(), em.Direccion.Text(), em.CodigoPostal.Text(), em.Poblacion.Text(), em.Provincia.Text());
        }
    }
    FlushLast();
}
