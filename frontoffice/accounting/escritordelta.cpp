// Contabilidad "Delta": header and journal lines of one entry.
#include "frontoffice/accounting/escritordelta.h"

#include <cstdint>
#include <string>

#include "frontoffice/accounting/lineaseparada.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/dates/datepicture.h"

namespace {

constexpr int kProgramaEscritordelta = 10;
constexpr char kSeparador = '|';
constexpr TLineaSeparada::Reglas kReglas{.Separador = kSeparador, .QuitarBlancos = false, .SeparadorFinal = true};

// The absolute amount through "LZZZZZZZ999" at its full width of 10 characters, "," before its
// 9th character, leading blanks removed: 1500 -> "15,00", 1 -> "0,01".
std::string ImporteDelta(int32_t importe)
{
    std::string texto = ImporteAbsoluto(importe, "LZZZZZZZ999", true);
    texto.insert(texto.size() >= 8 ? 8 : texto.size(), ",");
    return SinBlancosIniciales(std::move(texto));
}

// The time of writing as hours, minutes and seconds; a one-digit hour without its leading blank.
std::string HoraDelta()
{
    std::string hora = dates::TimeStrHundredths(TimeOfDay()).substr(0, 8);
    if (!hora.empty() && hora.front() == ' ') hora.erase(0, 1);
    return hora;
}

std::string Texto(const std::string& texto) { return TextoCampo(texto, kSeparador); }

}  // namespace

void EscribirAsientoDelta(const ASIENTO_RECORD*)
{
    TEstadoContable& st = EstadoContable();
    TTablaApuntes& tabla = st.TablaApuntes;
    if (tabla.Count() == 0) return;

    TLineaSeparada l(kReglas);
    const APUNTE_RECORD& primera = tabla.Linea(1);
    l.Campo(primera.Asiento).Campo(FechaSeparada(primera.Fecha, "JDD/MM/AAAA")).Campo(HoraDelta());
    const std::string cabecera = l.Fin();
    EscribirCabecera(cabecera.size(), cabecera.data());

    for (int i = 1; i <= tabla.Count(); ++i) {
        st.LineaActual = i;
        const APUNTE_RECORD& apunte = tabla.Linea(i);
        // A line on the debit side unless its debit is negative, or it has none and a positive credit.
        const bool conDebe = apunte.Debe != 0;
        const int32_t importe = conDebe ? apunte.Debe : apunte.Haber;
        const bool debe = conDebe ? apunte.Debe >= 1 : apunte.Haber < 1;
        l.Campo(apunte.Asiento)
            .Campo(Texto(apunte.Cuenta.Raw()))
            .Campo("")
            .Campo(debe ? "d" : "h")
            .Campo(ImporteDelta(importe))
            .Campo(Texto(apunte.Concepto.Raw()));
        for (int k = 0; k < 4; ++k) l.Campo("");
        l.Campo(i);
        const std::string linea = l.Fin();
        EscribirApunte(linea.size(), linea.data());
    }
}

void RegistrarEscritorDelta() { RegistrarEscritorAsiento(kProgramaEscritordelta, EscribirAsientoDelta, {}); }
