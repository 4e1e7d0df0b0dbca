// ContAG v3 and v4: VAT register and journal lines of one entry.
#include "frontoffice/accounting/escritorcontag.h"

#include <string>
#include <utility>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/lineaseparada.h"
#include "frontoffice/accounting/uapuntes.h"

namespace {

// Writes one accounting entry as separated text records in two versions of a layout. An issued or
// received invoice first gives its VAT register through Extra; then Apuntes walks the journal
// table and sends each line through Apunte. A TLineaSeparada gathers fields under the version's
// rules until Fin returns the finished record, and the same object is then used for the next one.
// Entries of another kind, or without a record, go straight to the journal lines.
constexpr TLineaSeparada::Reglas kReglas3{.QuitarSaltos = true, .ComasAPuntos = true};
constexpr TLineaSeparada::Reglas kReglas4{.ComasAPuntos = true, .SeparadorFinal = true};
constexpr int kLineasLeidas = 5;  // register lines these programs read
constexpr int kMaxGrupos = 4;     // VAT groups of a version 4 register line, ...
constexpr int kMinGrupos = 3;     // ... the empty ones filling up to three

bool ConRegistro(const ASIENTO_RECORD* a) { return a && (a->Tipo == 'E' || a->Tipo == 'R'); }

// The fields every register line begins with: kind, date, book, holder, document.
void CabeceraRegistro(TLineaSeparada& l, const ASIENTO_RECORD& a, const std::string& documento)
{
    l.Campo(a.Tipo == 'E' ? "1" : "0")
        .Campo(FechaSeparada(a.Fecha, "JDD/MM/AAAA"))
        .Campo("01")
        .Campo(Entrecomillado(a.CuentaTitular.Raw()))
        .Campo(TextoCampo(a.Nif.Raw()))
        .Campo(Entrecomillado(a.Nombre.Raw()))
        .Campo(Entrecomillado(documento))
        .Campo("0");
}

void Extra(const std::string& registro) { EscribirExtra(registro.size(), registro.data()); }
void Apunte(const std::string& registro) { EscribirApunte(registro.size(), registro.data()); }

// Table lines count from 1, so an empty table has no first line to read and gives 0.
int32_t PrimerAsiento(const TTablaApuntes& tabla) { return tabla.Count() > 0 ? tabla.Linea(1).Asiento : 0; }

void Registro3(const ASIENTO_RECORD& a, const TTablaApuntes& tabla)
{
    TLineaSeparada l(kReglas3);
    for (int n = 1; n <= kLineasLeidas; ++n) {
        if (a.LinBase[n - 1] == 0) continue;
        CabeceraRegistro(l, a, CodigoAsiento(&a));
        l.Campo(ImporteSeparado(a.LinBase[n - 1]))
            .Campo(n)
            .Campo(PorcentajeSeparado(a.LinPorc[n - 1]))
            .Campo(ImporteSeparado(a.LinCuota[n - 1]))
            .Campo("0")
            .Campo("0")
            .Campo(PrimerAsiento(tabla));
        Extra(l.Fin());
    }
}

void Registro4(const ASIENTO_RECORD& a, const TTablaApuntes& tabla)
{
    TLineaSeparada l(kReglas4);
    CabeceraRegistro(l, a, DocumentoAsiento(&a));
    int grupos = 0;
    // Stops at four groups, so with five bases the fifth is not written.
    for (int n = 1; n <= kLineasLeidas && grupos < kMaxGrupos; ++n) {
        if (a.LinBase[n - 1] == 0) continue;
        // Seven fields per group. The third turns the class round as 4 minus LinClase: 1 becomes 3
        // and 3 becomes 1.
        l.Campo("0")
            .Campo(ImporteSeparado(a.LinBase[n - 1]))
            .Campo(4 - int64_t{a.LinClase[n - 1]})
            .Campo(PorcentajeSeparado(a.LinPorc[n - 1]))
            .Campo(ImporteSeparado(a.LinCuota[n - 1]))
            .Campo("0")
            .Campo("0");
        ++grupos;
    }
    // One base leaves grupos at 1, so two filler groups of the same seven fields follow and the
    // later fields keep their positions; a fourth group moves those seven fields on. An invoice
    // without bases still gets a record, with three fillers.
    for (; grupos < kMinGrupos; ++grupos)
        for (const char* campo : {"0", "0", "0", "0,00", "0", "0", "0"}) l.Campo(campo);
    l.Campo("0").Campo("").Campo("").Campo("");
    for (int i = 0; i < 3; ++i)
        for (const char* campo : {"0", "0", "0,00", "0", "0,00", "0"}) l.Campo(campo);
    l.Campo(PrimerAsiento(tabla)).Campo("1");
    Extra(l.Fin());
}

// The journal lines of both versions.
void Apuntes(const ASIENTO_RECORD* asiento, bool version4)
{
    TEstadoContable& st = EstadoContable();
    const std::string documento = TextoCampo(DocumentoAsiento(asiento));
    const char* sinImporte = version4 ? "" : "0";
    TLineaSeparada l(version4 ? kReglas4 : kReglas3);
    for (int i = 1; i <= st.TablaApuntes.Count(); ++i) {
        // LineaActual is shared state and is kept in step with the line being written; after the
        // loop it stays at the last one.
        st.LineaActual = i;
        const APUNTE_RECORD& apunte = st.TablaApuntes.Linea(i);
        // The debit decides the side: with Debe at 0 the credit is written and the debit field
        // gets sinImporte; otherwise only the debit is written, even if the line has a credit too.
        l.Campo(FechaSeparada(apunte.Fecha, "JDD/MM/AAAA"))
            .Campo(apunte.Asiento)
            .Campo(i)
            .Campo(version4 ? "0" : "")
            .Campo("0")
            .Campo(TextoCampo(apunte.Cuenta.Raw()))
            .Campo(TextoCampo(version4 ? apunte.Concepto.Raw() : SinSaltos(apunte.Concepto.Raw())))
            .Campo(apunte.Debe == 0 ? sinImporte : ImporteSeparado(apunte.Debe))
            .Campo(apunte.Debe == 0 ? ImporteSeparado(apunte.Haber) : sinImporte)
            .Campo(documento)
            .Campo("0");
        if (version4) l.Campo("0").Campo("0");
        Apunte(l.Fin());
    }
}

}  // namespace

void EscribirAsientoContAG3(const ASIENTO_RECORD* asiento)
{
    if (ConRegistro(asiento)) Registro3(*asiento, EstadoContable().TablaApuntes);
    Apuntes(asiento, false);
}

void EscribirAsientoContAG4(const ASIENTO_RECORD* asiento)
{
    if (ConRegistro(asiento)) Registro4(*asiento, EstadoContable().TablaApuntes);
    Apuntes(asiento, true);
}

void RegistrarEscritoresContAG(std::function<int(TAf& af)> exportarCuentas)
{
    // Passed as a copy here and moved only in the last call; moving it first would leave program
    // 12 with an unspecified function.
    RegistrarEscritorAsiento(11, EscribirAsientoContAG3, exportarCuentas);
    RegistrarEscritorAsiento(12, EscribirAsientoContAG4, std::move(exportarCuentas));
}
