// TLogList: the walk of LGFECHA over the period.
#include "frontoffice/listings/loglist.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/log.h"
#include "frontoffice/client/records/operador.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/oplog.h"
#include "frontoffice/listings/engine/linedef.h"

namespace {

// Prints the access log of a period, reading LGFECHA from the first day on and stopping at the
// first record past the last. For each record Execute fills the cells of the line definition,
// numbered here from 1, builds the line in one reused buffer and passes it to the print list.
// Minute texts and operator names are made when first needed and kept for the run, while the named
// operations are fetched before the walk. A cancelled listing leaves the loop at the next record.
enum : int32_t { kCelFechaLoglist = 1, kCelHoraLoglist, kCelOperador, kCelOperacion };
constexpr int32_t kMinutosDia = 24 * 60;
constexpr int32_t kOperaciones = 16;  // the codes with a name: 1..15

}  // namespace

TLogList::TLogList() = default;
TLogList::~TLogList() = default;

void TLogList::Execute()
{
    if (ListingNumber() == 0) SetListing(kListadoAccesos);
    TLineDef& line = LineDef();
    PrintList().SetHeader(2, "Log de acceso PRAVELDOMO desde " + ShowDate(Desde) + " hasta " + ShowDate(Hasta));
    PrintList().SetHeader(5, line.BuildHeader());
    OwnCursor log("LGFECHA");
    OwnTable operadores("OPERADOR");
    log->Clear();
    log->Rec<LG_RECORD>().Fecha = Desde;
    // Texts made once per run: the minutes of a day, each operator's name, each operation's.
    std::vector<std::string> horas(kMinutosDia);
    std::unordered_map<int32_t, std::string> nombres;
    std::vector<std::string> operaciones(kOperaciones);
    for (int32_t n = 0; n < kOperaciones; ++n) operaciones[static_cast<size_t>(n)] = GetNombreOperacion(n);
    std::string linea;  // each line, built in one buffer
    for (bool ok = log->Search(); ok && !Cancelled(); ok = log->Next()) {
        const LG_RECORD lg = log->Rec<LG_RECORD>();
        // Ends the walk instead of skipping the record, which relies on LGFECHA giving the dates
        // in ascending order.
        if (lg.Fecha > Hasta) break;
        line.SetCell(kCelFechaLoglist, lg.Fecha);
        // Hora counts 6000 to the minute: 5430000 gives minute 905, five past three in the
        // afternoon. A negative hour counts as minute 0.
        const int32_t minuto = lg.Hora >= 0 ? lg.Hora / 6000 : 0;
        if (minuto < kMinutosDia) {
            std::string& hora = horas[static_cast<size_t>(minuto)];
            if (hora.empty()) hora = TimeStr(minuto * 6000).substr(0, 5);
            line.SetCell(kCelHoraLoglist, hora);
        } else {
            line.SetCell(kCelHoraLoglist, TimeStr(lg.Hora).substr(0, 5));
        }
        const int32_t operador = lg.Operador;
        // The name is inserted empty before the lookup, so an operator missing from the table
        // prints blank and is not searched for again.
        auto [nombre, nuevo] = nombres.try_emplace(operador);
        if (nuevo && operadores->Find(operador)) nombre->second = operadores->Rec<OP_RECORD>().Nombre.Text();
        line.SetCell(kCelOperador, nombre->second);
        if (lg.Operacion >= 0 && lg.Operacion < kOperaciones)
            line.SetCell(kCelOperacion, operaciones[static_cast<size_t>(lg.Operacion)]);
        else line.SetCell(kCelOperacion, GetNombreOperacion(lg.Operacion));
        line.BuildLine(linea);
        PrintList().WriteLine(linea);
    }
}
