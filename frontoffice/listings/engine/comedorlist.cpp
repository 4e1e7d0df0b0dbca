// TComedorList: the rack laid out column-wise in blocks, each room with its meals of the day.
#include "frontoffice/listings/engine/comedorlist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/endia.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/titlespacing.h"

namespace {

// Prints the rack as blocks read downwards, so each printed line gathers rooms that lie
// kComedorFilas positions apart. Execute adds the same five columns once per block, sets the
// headings, then walks pages, rows and blocks, looking up each room's day record for its meals.
// With two blocks, page one has positions 1 to 53 on the left and 54 to 106 on the right, and page
// two starts at 107. Block b uses cells 5 * b + 1 to 5 * b + 5, so the order of the AddColumn
// calls and the cell offsets must change together.
constexpr int32_t kCeldasBloque = 5;  // Hab, Salida, Pers, Serv, Nombre

// "D", "A" and "C" in their places for breakfast, lunch and dinner with a quantity.
std::string Servicios(const ED_RECORD& dia)
{
    // Three blanks keep each letter in a fixed place: breakfast and dinner without lunch give "D
    // C". Repeated slots of one code just set the same letter again.
    std::string serv = "   ";
    for (const ConceptSlot& s : dia.Conceptos) {
        if (s.Cantidad == 0) continue;
        if (s.Codigo == 51) serv[0] = 'D';
        else if (s.Codigo == 52) serv[1] = 'A';
        else if (s.Codigo == 53) serv[2] = 'C';
    }
    return serv;
}

}  // namespace

TComedorList::TComedorList() = default;
TComedorList::~TComedorList() = default;

void TComedorList::Execute()
{
    const int32_t bloques = Columnas >= 1 && Columnas <= 3 ? Columnas : 2;
    OwnCursor edrefe("EDREFE");
    TLineDef& line = LineDef();
    for (int32_t b = 0; b < bloques; ++b) {
        line.AddColumn("Hab", "IZZZ9");
        line.AddColumn("Salida", "J");
        line.AddColumn("Pers", "IZZ9");
        line.AddColumn("Serv", "X3");
        line.AddColumn("Nombre", "X25");
    }
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetHeader(2, SpaceOutTitle("LISTADO RESTAURANTE " + ShowDate(Fecha)));
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    OwnTable rack("HABRACK");
    const int32_t total = rack->Count();
    for (int32_t pagina = 0;; ++pagina) {
        const int32_t inicio = 1 + kComedorFilas * bloques * pagina;
        if (inicio > total) break;
        // The left block decides how many rows a page has, as it is never shorter than those to
        // its right. With 60 rooms in two blocks, rows 8 to 53 of the page have only the left one.
        for (int32_t fila = 0; fila < kComedorFilas && inicio + fila <= total && !Cancelled(); ++fila) {
            for (int32_t b = 0; b < bloques; ++b) {
                if (!rack->Select(inicio + kComedorFilas * b + fila)) continue;
                const HR_RECORD& hr = rack->Rec<HR_RECORD>();
                const int32_t c = kCeldasBloque * b;
                line.SetCell(c + 1, hr.HR_NUMERO);
                line.SetCell(c + 2, hr.HR_SALIDA);
                line.SetCell(c + 3, hr.HR_PERSONAS);
                line.SetCell(c + 5, hr.HR_NOMBRE.Text());
                // A room without a current booking falls back on HR_LOCSALIDA; with neither, the
                // room is still printed, just without meals.
                const int32_t localizador = hr.HR_LOCALIZADOR != 0 ? hr.HR_LOCALIZADOR : hr.HR_LOCSALIDA;
                if (localizador == 0) continue;
                edrefe->Clear();
                ED_RECORD& clave = edrefe->Rec<ED_RECORD>();
                clave.Localizador = localizador;
                clave.Fecha = Fecha;
                if (edrefe->Find()) line.SetCell(c + 4, Servicios(edrefe->Rec<ED_RECORD>()));
            }
            PrintList().WriteLine(line.BuildLine());
        }
        if (Cancelled()) return;
        PrintList().ForcePageBreak();
    }
}
