// The hall bookings of a date and the charge numbers in use.
#include "frontoffice/listings/salonlists.h"

#include <iterator>
#include <string>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/salones.h"
#include "frontoffice/client/records/salonres.h"
#include "frontoffice/client/records/salrack.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/workingdate.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Two listings over the function rooms. The first walks the hall bookings of one date through a
// date index, looks up the header, agency and hall names for each, and spreads a booking over one
// line per hall and session, kept together as a block. The second goes once through the whole
// SALRACK table and prints a line for each record. Both fix their listing number first if none is
// set, then the titles, then the lines.
enum : int32_t {
    kCelLocalizadorSalonlists = 1,
    kCelAgenciaSalonlists,
    kCelNombreAgenciaSalonlists,
    kCelNombreSalonlists,
    kCelPersonasSalonlists,
    kCelSalon,
    kCelPeriodo
};
// Column positions in the charge number listing, separate from those above because the two
// listings have different lines.
enum : int32_t { kCelExtLocalizador = 1, kCelExtNombre, kCelExtNumero };

// The sessions' bits in their order and names.
constexpr const char* kSesiones[] = {"Mañana", "Tarde", "Noche"};

}  // namespace

TSalonRedodidList::TSalonRedodidList() = default;
TSalonRedodidList::~TSalonRedodidList() = default;

// Setting only Fecha in the cleared key starts the walk at the first booking of that date; it ends
// when the date changes, since the index is ordered by it.
void TSalonRedodidList::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoSalonRedodids);
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Redodids de salones al " + ShowDate(Fecha));
    PrintList().SetHeader(5, line.BuildHeader());
    // A file's continuation lines are written only after its title line.
    PrintList().CsvTitle = line.BuildCsvHeader();
    OwnCursor agencias("AGNUMERO");
    OwnCursor cabeceras("EGRE");
    OwnCursor reservas("SRFECHA");
    OwnTable salones("SALONES");
    reservas->Clear();
    reservas->Rec<SR_RECORD>().Fecha = Fecha;
    for (bool ok = reservas->Search(); ok && !Cancelled(); ok = reservas->Next()) {
        const SR_RECORD sr = reservas->Rec<SR_RECORD>();
        if (sr.Fecha != Fecha) break;
        // A booking whose first hall slot is empty has nothing to print, so it is skipped before
        // any cell is set.
        if (sr.Salones[0].Salon == 0) continue;
        line.SetCell(kCelLocalizadorSalonlists, sr.Localizador);
        line.SetCell(kCelPersonasSalonlists, static_cast<int16_t>(sr.Personas));
        cabeceras->Clear();
        cabeceras->Rec<EG_RECORD>().Localizador = sr.Localizador;
        if (cabeceras->Find()) {  // a header or its agency gone leaves columns 2 to 4 empty
            const EG_RECORD eg = cabeceras->Rec<EG_RECORD>();
            agencias->Clear();
            agencias->Rec<AG_RECORD>().Numero = eg.Agencia;
            if (agencias->Find()) {
                line.SetCell(kCelAgenciaSalonlists, eg.Agencia);
                line.SetCell(kCelNombreAgenciaSalonlists, agencias->Rec<AG_RECORD>().Nombre.Text());
                line.SetCell(kCelNombreSalonlists, eg.Nombre.Text());
            }
        }
        // True until the booking's first line is out. That line goes through WriteLine and the
        // rest through WriteLineNoBreak, which ties them to it.
        bool primera = true;
        for (const SrSalon& s : sr.Salones) {
            // Hall slots are filled from the front, so the first 0 ends the list.
            if (s.Salon == 0) break;
            // A hall missing from SALONES keeps its lines, with an empty name.
            const std::string salon = salones->Find(s.Salon) ? salones->Rec<SA_RECORD>().Nombre.Text() : std::string();
            // One line per session booked; an entry without any, one line with an empty period.
            std::vector<const char*> periodos;
            // Bit 0 is "Mañana", bit 1 "Tarde", bit 2 "Noche". Sesiones 5 has bits 0 and 2 set and
            // gives two lines, "Mañana" and "Noche"; higher bits are ignored.
            for (size_t bit = 0; bit < std::size(kSesiones); ++bit)
                if ((s.Sesiones & (1u << bit)) != 0) periodos.push_back(kSesiones[bit]);
            if (periodos.empty()) periodos.push_back("");
            for (const char* periodo : periodos) {
                line.SetCell(kCelSalon, salon);
                line.SetCell(kCelPeriodo, periodo);
                if (primera) PrintList().WriteLine(line.BuildLine());
                else PrintList().WriteLineNoBreak(line.BuildLine());
                primera = false;
            }
        }
    }
}

TExtSalonList::TExtSalonList() = default;
TExtSalonList::~TExtSalonList() = default;

// Takes no date: the business date appears in the title only, and the records are not filtered by
// it.
void TExtSalonList::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoExtSalones);
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Números de cargo de salones " + ShowDate(BusinessDate()));
    PrintList().SetHeader(5, line.BuildHeader());
    OwnTable salrack("SALRACK");
    for (bool ok = salrack->First(); ok && !Cancelled(); ok = salrack->Next()) {
        const SK_RECORD sk = salrack->Rec<SK_RECORD>();
        line.SetCell(kCelExtLocalizador, sk.Localizador);
        line.SetCell(kCelExtNombre, sk.Nombre.Text());
        line.SetCell(kCelExtNumero, sk.Extension);
        PrintList().WriteLine(line.BuildLine());
    }
}
