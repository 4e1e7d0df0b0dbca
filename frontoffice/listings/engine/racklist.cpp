// TRackList: the live rack, its forecast and the planning of a day.
#include "frontoffice/listings/engine/racklist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habplan.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/records/hatipo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/habplanday.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Cell numbers follow the order in which Execute adds the columns, counted from 1. A column
// inserted or moved there needs the same change here, or values print under the wrong heading.
enum : int32_t {
    kCelHabRacklist = 1,
    kCelTipoRacklist,
    kCelEstadoRacklist,
    kCelSalidaRacklist,
    kCelAgenciaRacklist,
    kCelNombreAgenciaRacklist,
    kCelPersRacklist,
    kCelNombreRacklist
};

// Common shape for a live rack record and a planning slot, so that Print serves both. Execute
// fills it by position: a field moved here can swap two numbers there without a compile error.
struct RackRoom {
    int32_t habitacion = 0;
    int32_t tipo = 0;
    int32_t estado = 0;
    uint16_t salida = 0;
    int32_t personas = 0;
    int32_t localizador = 0;
    std::string nombre;  // UTF-8
};

}  // namespace

// State of one run: the type table and both cursors are opened once and reused for each room
// printed.
struct TRackList::Run {
    explicit Run(TRackList& l) : list(l), tipos("HATIPO"), egre("EGRE"), agnumero("AGNUMERO") {}

    TRackList& list;
    OwnTable tipos;
    OwnCursor egre;
    OwnCursor agnumero;

    void Print(const RackRoom& room);
};

TRackList::TRackList() = default;
TRackList::~TRackList() = default;

void TRackList::Run::Print(const RackRoom& room)
{
    TLineDef& line = list.LineDef();
    line.SetCell(kCelHabRacklist, room.habitacion);
    if (tipos->Find(room.tipo)) line.SetCell(kCelTipoRacklist, tipos->Rec<HT_RECORD>().Descripcion.Text());
    line.SetCell(kCelEstadoRacklist, GetEstadoHabText(room.estado));
    // States 2 to 4 show departure and persons; the name, further down, also shows for state 1. A
    // room in state 1 thus prints a guest name with both other cells left unset.
    const bool ocupada = room.estado >= 2 && room.estado <= 4;
    if (ocupada) {
        line.SetCell(kCelSalidaRacklist, room.salida);
        line.SetCell(kCelPersRacklist, room.personas);
    }
    // The agency is reached through the booking: EGRE gives its number, AGNUMERO its name. The
    // number is printed even when the agency record is not found.
    if (room.localizador != 0) {
        egre->Clear();
        egre->Rec<EG_RECORD>().Localizador = room.localizador;
        if (egre->Find()) {
            const int16_t agencia = egre->Rec<EG_RECORD>().Agencia;
            line.SetCell(kCelAgenciaRacklist, agencia);
            agnumero->Clear();
            agnumero->Rec<AG_RECORD>().Numero = agencia;
            if (agnumero->Find()) line.SetCell(kCelNombreAgenciaRacklist, agnumero->Rec<AG_RECORD>().Nombre.Text());
        }
    }
    if (room.estado >= 1 && room.estado <= 4) line.SetCell(kCelNombreRacklist, room.nombre);
    list.PrintList().WriteLine(line.BuildLine());
}

void TRackList::Execute()
{
    TLineDef& line = LineDef();
    line.AddColumn("Hab", "LZZZ9");
    line.AddColumn("Tipo", "X10");
    line.AddColumn("Estado", "X9");
    line.AddColumn("Salida", "JDD-MM-AA");
    line.AddColumn("", "IZZ9");
    line.AddColumn("Agencia", "X15");
    line.AddColumn("Pers", "IZZ9");
    line.AddColumn("Nombre", "X25");
    PrintList().SetHeader(5, line.BuildHeader());
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    Run run(*this);
    const uint16_t hoy = BusinessDate();
    // The live rack serves today, and a later day only without pre-assignment. A past day goes to
    // the planning branch whatever the option says.
    if (Fecha == hoy || (Fecha > hoy && !OptPreAsignacion())) {
        PrintList().SetHeader(2, std::string(Fecha == hoy ? "LISTADO RACK ACTUAL " : "LISTADO RACK PREVISION ") + "DE " +
                                     ShowDate(Fecha));
        OwnTable rack("HABRACK");
        for (bool ok = rack->First(); ok && !Cancelled(); ok = rack->Next()) {
            const HR_RECORD& hr = rack->Rec<HR_RECORD>();
            // A room with no current booking number falls back on HR_LOCSALIDA, and that booking
            // then supplies the agency.
            RackRoom room{hr.HR_NUMERO,       hr.HR_TIPO,     hr.HR_ESTADO,
                          hr.HR_SALIDA,       hr.HR_PERSONAS, hr.HR_LOCALIZADOR != 0 ? hr.HR_LOCALIZADOR : hr.HR_LOCSALIDA,
                          hr.HR_NOMBRE.Text()};
            // The forecast replaces the stored state by one derived from the departure: for the
            // 10th, a room leaving on the 10th becomes 2, one leaving on the 12th becomes 4, and
            // one that left on the 8th becomes 0.
            if (Fecha != hoy) {
                const int16_t salida = static_cast<int16_t>(hr.HR_SALIDA), fecha = static_cast<int16_t>(Fecha);
                room.estado = salida == fecha ? 2 : salida > fecha ? 4 : 0;
            }
            run.Print(room);
        }
    } else {
        std::string titulo = "LISTADO RACK ";
        if (Fecha < hoy) titulo += Situacion == 1 ? "HISTORICO DE SALIDAS " : "HISTORICO DE ENTRADAS ";
        else titulo += "PREVISION ";
        PrintList().SetHeader(2, titulo + "DE " + ShowDate(Fecha));
        OwnCursor hp("HPFECHA");
        hp->Clear();
        hp->Rec<HP_RECORD>().Fecha = Fecha;
        // A day with no stored planning goes through InitHabPlanDia on the same cursor, whose
        // record the loop below then reads.
        if (!hp->Find()) InitHabPlanDia(*hp, Fecha);
        const HP_RECORD& dia = hp->Rec<HP_RECORD>();
        for (const HpSlot& s : dia.Slots) {
            // The first slot without a room ends the list, so slots after a gap are not printed.
            if (s.Habitacion == 0 || Cancelled()) break;
            // The leaving side takes the slot's "Anterior" fields; room and type are common to
            // both sides.
            run.Print(Situacion == 1 ? RackRoom{s.Habitacion, s.TipoHabitacion, s.EstadoAnterior, s.SalidaAnterior,
                                                s.PersonasAnterior, s.LocalizadorAnterior, s.NombreAnterior.Text()}
                                     : RackRoom{s.Habitacion, s.TipoHabitacion, s.Estado, s.Salida, s.Personas, s.Localizador,
                                                s.Nombre.Text()});
        }
    }
}
