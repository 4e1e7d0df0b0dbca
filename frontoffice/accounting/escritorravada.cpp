// RavadaSoft Visual Conta: invoice, treasury and journal lines of one entry.
#include "frontoffice/accounting/escritorravada.h"

#include <string>
#include <utility>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/lineaseparada.h"
#include "frontoffice/accounting/uapuntes.h"

namespace {

constexpr int kProgramaEscritorravada = 3;
constexpr TLineaSeparada::Reglas kReglasEscritorravada{.QuitarSaltos = true};
constexpr int kLineasFactura = 5;  // register lines the invoice line carries

// An amount, or an empty field for 0.
std::string ImporteOVacio(int32_t importe) { return importe == 0 ? "" : ImporteSeparado(importe); }

// `extra` sends the record to the output of the invoice and treasury lines; false sends it to the
// journal.
void Escribir(const std::string& registro, bool extra)
{
    if (extra) EscribirExtra(registro.size(), registro.data());
    else EscribirApunte(registro.size(), registro.data());
}

// The date goes out twice, first as day and month, then with the year. With five register lines
// the record has 6 + 5 × 4 + 5 = 31 fields.
void LineaFactura(const ASIENTO_RECORD& a)
{
    TLineaSeparada l(kReglasEscritorravada);
    l.Campo(std::string(1, a.Tipo))
        .Campo(FechaSeparada(a.Fecha, "JDDMM"))
        .Campo(Entrecomillado(CodigoAsiento(&a)))
        .Campo(FechaSeparada(a.Fecha, "JDDMMAA"))
        .Campo(Entrecomillado(DocumentoAsiento(&a)))
        .Campo(Entrecomillado(a.Nif.Raw()));
    // Unused register lines are written too, as empty fields, so that the holder's account and
    // address keep their places: a line whose amounts are 0 still takes four fields.
    for (int i = 0; i < kLineasFactura; ++i) {
        l.Campo(ImporteOVacio(a.LinBase[i]))
            .Campo(a.LinPorc[i] == 0 ? "" : PorcentajeSeparado(a.LinPorc[i]))
            .Campo(ImporteOVacio(a.LinCuota[i]))
            .Campo(Entrecomillado(a.LinCuenta[i].Raw()));
    }
    l.Campo(TextoCampo(a.CuentaTitular.Raw()))
        .Campo(Entrecomillado(a.Nombre.Raw()))
        .Campo(Entrecomillado(a.Direccion.Raw()))
        .Campo(Entrecomillado(a.CodPostal.Raw()))
        .Campo(Entrecomillado(a.Poblacion.Raw()));
    Escribir(l.Fin(), true);
}

// Carries the first payment alone (index 0). Its amount is written even when 0, unlike the invoice
// line's amounts, which turn empty.
void LineaTesoreria(const ASIENTO_RECORD& a)
{
    TLineaSeparada l(kReglasEscritorravada);
    l.Campo(std::string(1, a.Tipo))
        .Campo(FechaSeparada(a.Fecha, "JDDMMAA"))
        .Campo(TextoCampo(a.CuentaTitular.Raw()))
        .Campo(TextoCampo(a.PagoCuenta[0].Raw()))
        .Campo(ImporteSeparado(a.PagoImporte[0]))
        .Campo(TextoCampo(CodigoAsiento(&a)));
    Escribir(l.Fin(), true);
}

}  // namespace

void EscribirAsientoRavada(const ASIENTO_RECORD* asiento)
{
    TEstadoContable& st = EstadoContable();
    TTablaApuntes& tabla = st.TablaApuntes;
    if (asiento && (asiento->Tipo == 'E' || asiento->Tipo == 'R')) LineaFactura(*asiento);
    if (asiento && (asiento->Tipo == 'C' || asiento->Tipo == 'P')) LineaTesoreria(*asiento);
    // The invoice or treasury line is out by now, so a record without journal lines still gets it;
    // beyond this point Linea(1) exists.
    if (tabla.Count() == 0) return;

    // A journal line needs a date: an entry without one (accumulated entries, received invoices)
    // takes its first line's.
    const uint16_t fecha = asiento && asiento->Fecha != 0 ? asiento->Fecha : tabla.Linea(1).Fecha;
    // Three fields shared by the entry's lines, joined once with their separators and handed to
    // each line below as if they were one field.
    const std::string prefijo = FechaSeparada(fecha, "JDDMM") + ";" + Entrecomillado(CodigoAsiento(asiento)) + ";" +
                                Entrecomillado(SinSaltos(asiento ? asiento->Descripcion.Raw() : ""));
    TLineaSeparada l(kReglasEscritorravada);
    for (int i = 1; i <= tabla.Count(); ++i) {
        st.LineaActual = i;
        const APUNTE_RECORD& apunte = tabla.Linea(i);
        // The side is chosen by Debe alone: Debe 0 with Haber 12100 gives "H" and 12100, Debe
        // 12100 gives "D", and a line with both at 0 goes out as "H" with 0.
        const bool haber = apunte.Debe == 0;
        l.Campo(prefijo)
            .Campo(TextoCampo(apunte.Cuenta.Raw()))
            .Campo(haber ? "\"H\"" : "\"D\"")
            .Campo(ImporteSeparado(haber ? apunte.Haber : apunte.Debe));
        Escribir(l.Fin(), false);
    }
}

void RegistrarEscritorRavada(std::function<int(TAf& af)> exportarCuentas)
{
    RegistrarEscritorAsiento(kProgramaEscritorravada, EscribirAsientoRavada, std::move(exportarCuentas));
}
