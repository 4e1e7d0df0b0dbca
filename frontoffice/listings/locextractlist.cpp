// TLocExtractList: the walk of EGRE and the lines of the catalogue's columns.
#include "frontoffice/listings/locextractlist.h"

#include <string>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/factextractlist.h"

namespace {

// Exports one line for each EGRE record created within the chosen days, with the agency's name
// looked up by number in a second cursor. The enum numbers the cells of the line definition from
// 1, so its order must match the listing's columns. Execute sets width and CSV header, then walks
// the records until the end, a cancel or a failed read.
enum : int32_t {
    kCelLocalizador = 1,
    kCelCreacion,
    kCelFechaMod,
    kCelHoraMod,
    kCelAgencia,
    kCelNombreAgencia,
    kCelNombreLocextractlist
};

}  // namespace

TLocExtractList::TLocExtractList() = default;
TLocExtractList::~TLocExtractList() = default;

void TLocExtractList::Execute()
{
    // A number the caller has already set is kept.
    if (ListingNumber() == 0) SetListing(kListadoExportarLocalizadores);
    TLineDef& line = LineDef();
    PrintList().SetWidth(line.LineWidth());
    PrintList().CsvTitle = line.BuildCsvHeader();
    OwnCursor ix("EGRE");
    OwnCursor agencias("AGNUMERO");
    bool ok = ix->First();
    for (; ok && !Cancelled(); ok = ix->Next()) {
        const EG_RECORD eg = ix->Rec<EG_RECORD>();
        // Both limits belong to the range.
        if (eg.Creacion < Desde || eg.Creacion > Hasta) continue;
        line.SetCell(kCelLocalizador, eg.Localizador);
        line.SetCell(kCelCreacion, eg.Creacion);
        line.SetCell(kCelFechaMod, TimeStampDate(eg.Sello));
        line.SetCell(kCelHoraMod, TimeStr(TimeStampTime(eg.Sello)).substr(0, 5));
        line.SetCell(kCelAgencia, eg.Agencia);
        // The record buffer doubles as the search key, so the previous agency is cleared out
        // first.
        agencias->Clear();
        agencias->Rec<AG_RECORD>().Numero = eg.Agencia;
        const bool agencia = agencias->Find();
        // An unknown agency only leaves the name empty; another read error is reported and can end
        // the listing.
        if (!agencia && !IsNoRecord(agencias->Result) &&
            Failed(agencias->Result, "No se ha podido leer la agencia " + std::to_string(int16_t{eg.Agencia})))
            return;
        line.SetCell(kCelNombreAgencia, agencia ? agencias->Rec<AG_RECORD>().Nombre.Text() : std::string());
        line.SetCell(kCelNombreLocextractlist, eg.Nombre.Text());
        PrintList().WriteLine(line.BuildLine());
    }
    // After a cancel ok is still true, so this reports only a walk that stopped for a reason other
    // than running out of records.
    if (!ok && !IsNoRecord(ix->Result)) (void)Failed(ix->Result, "No se han podido leer los redodids");
}
