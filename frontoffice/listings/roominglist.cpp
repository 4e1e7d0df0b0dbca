// TRoomingList: the rows as handed over, titled with the group's agency and dates.
#include "frontoffice/listings/roominglist.h"

#include <algorithm>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/listings/engine/linedef.h"

// Prints the rows that the caller has filled in through Row before the thread runs. Execute looks
// up the group's agency for the title, chooses the room column by the option for named rooms, and
// writes one line per row. The database supplies just the agency name and, with that option on,
// the room names.
TRoomingList::TRoomingList() = default;
TRoomingList::~TRoomingList() = default;

// Rows count from 1, so i must be at least 1. Growing Filas can move its rows, so a reference from
// an earlier call must not be kept across a call with a higher i.
TRoomingList::Fila& TRoomingList::Row(int32_t i)
{
    if (static_cast<int32_t>(Filas.size()) < i) Filas.resize(static_cast<size_t>(i));
    return Filas[static_cast<size_t>(i - 1)];
}

void TRoomingList::Execute()
{
    std::string agencia;
    {
        OwnCursor ag("AGNUMERO");
        ag->Clear();
        ag->Rec<AG_RECORD>().Numero = Grupo.Agencia;
        if (ag->Find()) agencia = ag->Rec<AG_RECORD>().Nombre.Text();
    }
    PrintList().SetHeader(2, "Agencia: " + agencia);
    PrintList().SetHeader(3, "Grupo:   " + Grupo.Nombre.Text() + "  entrada " + ShowDate(Grupo.Llegada) + " salida " +
                                 ShowDate(Grupo.Salida));
    const bool conNombre = OptHabConNombre();
    TLineDef& line = LineDef();
    line.AddColumn("Habitación", conNombre ? "X20" : "LZZZ9");
    line.AddColumn("Nombre", "X40");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().CsvTitle = line.BuildCsvHeader();
    // Habitaciones at 2500 prints 2000 rows; zero or a negative count takes the branch below.
    const int32_t filas = std::min(Habitaciones, kMaxRoomingRows);
    if (filas <= 0) {
        // No rows: the page with its titles only.
        PrintList().WriteLine(line.BuildLine());
        return;
    }
    OwnTable habdef("HABDEF");
    for (int32_t i = 1; i <= filas && !Cancelled(); ++i) {
        // Row adds an empty row when fewer were handed over than Habitaciones asks for.
        const Fila& f = Row(i);
        if (conNombre) {
            // A number not found in HABDEF leaves the room cell unset, and the line is still
            // printed with the guest name.
            if (habdef->Find(f.Numero)) line.SetCell(1, habdef->Rec<HD_RECORD>().Nombre.Text());
        } else {
            line.SetCell(1, f.Numero);
        }
        line.SetCell(2, f.Nombre);
        PrintList().WriteLine(line.BuildLine());
    }
}
