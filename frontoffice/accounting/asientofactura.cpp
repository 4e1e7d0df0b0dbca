// The entry of an issued invoice: its lines, its concept table, its 'E' record and, for A3, the
// entry rebuilt from the record and the payment entry.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/asientodocumento.h"
#include "frontoffice/accounting/codigosapunte.h"
#include "frontoffice/accounting/exportcuentas.h"
#include "frontoffice/accounting/genapuntes.h"
#include "frontoffice/accounting/genapuntes_p.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/uapuntes.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/ccont.h"
#include "frontoffice/client/records/cextra.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/empresa.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/helpers/options.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/helpers/workingdate.h"

using namespace genapuntes;

namespace {

// Whole percentage for the integer rate fields; halves go away from zero, so 10.5 gives 11.
int32_t Redondeo(double pct) { return static_cast<int32_t>(std::lround(pct)); }

// The record of `numero` through the index into `rec`; 0 found, kNotFound absent, else the failure.
template <typename R, typename N> int LeerPorNumero(const char* indice, N numero, R& rec)
{
    // Searches with a cursor of its own and a cleared key. `rec` is written just on success, so
    // callers pass a zero-filled record and can read it after a miss.
    OwnCursor ix(indice);
    ix->Clear();
    ix->Rec<R>().Numero = numero;
    if (ix->Find()) {
        rec = ix->Rec<R>();
        return 0;
    }
    return IsNoRecord(ix->Result) ? recordstore::kNotFound : ix->Result;
}

}  // namespace

// The state of one invoice entry.
struct TGenApuntes::TFacturaEnCurso {
    // A reference: the invoice must outlive the entry, which holds because the state is a local of
    // AsientoFactura.
    const FA_RECORD& f;
    std::string numero;     // the invoice number text
    std::string documento;  // "Factura " + numero, for error texts
    char serie;             // 'N' as the cash series 'C' it stands for
    // Starts as the invoice's Prepago. It drops to 0 when the net prepayment line is written, or
    // by each share applied to a class; a cash invoice debits what is left.
    int64_t pendiente;      // prepayment not yet applied
    // Set by each holder or agency line and copied into Documento of the VAT lines, so those lines
    // have to come after it.
    std::string cuentaDocumento;
    TRegistrosFactura registros;
    std::string titular;  // HOLDER, resolved on first use
    bool titularLeido = false;
};

// Payer type 'E' resolves by Pagador; any other type, customers included, resolves by the
// invoice's agency.
std::string TGenApuntes::CuentaTitular(const FA_RECORD& f, const std::string& numero)
{
    return f.TipoPagador == 'E' ? Cuentas.GetCuentaEmpresa(f.Pagador) : Cuentas.GetCuentaAgencia(numero, f.Agencia);
}

// Fills the line table in a fixed order: prepayment and holder debits, collection of a cash
// invoice, output VAT, income, commission. The table is then compacted, checked for balance and
// sent out, through RegistroFactura when accounts are accepted. Missing accounts are reported
// through Error but their lines are still added. With Acumulado on, lines of successive invoices
// pile up in the table and nothing is despatched here.
void TGenApuntes::AsientoFactura(const FA_RECORD& f)
{
    EstadoContable().SociedadActual = f.Sociedad;
    if (!Acumulado) BorrarApuntes();
    bool ingresos = false;
    for (const FaTipo& t : f.Tipos) ingresos = ingresos || t.Neto != 0;
    // A zero total alone does not skip the invoice: nets of 5000 and -5000 add up to nothing, yet
    // still go on to the register.
    if (f.Total == 0 && !ingresos) return;

    TFacturaEnCurso e{f, GetNumeroFactura(f), "", f.Serie == 'N' ? 'C' : f.Serie, f.Prepago, "", {}, "", false};
    e.documento = "Factura " + e.numero;
    // The last five digits: invoice 1234567 gives 34567.
    if (!Acumulado) SecFactura = f.Numero % 100000;
    const bool prepagos = OptFacturasDePrepagos();
    const auto pct = [&](int k) { return GetIvaPorcentaje(f.Fecha, static_cast<int16_t>(k)); };
    const auto codigo = [&](TLineaAsiento kind, int clase = 0) { return CodigoApunte(kind, Programa, clase, e.serie); };
    const auto linea = [&](TLineaAsiento kind, const std::string& cuenta, int clase = 0) {
        APUNTE_RECORD l = LineaFactura(f);
        PonerRaw(l.Cuenta, cuenta);
        Poner(l.Codigo, codigo(kind, clase));
        return l;
    };
    // Looked up on first use and kept. A flag marks it as read, because the account itself may
    // come back empty and would otherwise be looked up and reported again.
    const auto titular = [&]() -> const std::string& {
        if (!e.titularLeido) e.titular = CuentaTitular(f, e.numero);
        e.titularLeido = true;
        return e.titular;
    };
    // An accumulated entry has no single holder, so the general credit or cash account stands in,
    // chosen by series.
    const auto recordar = [&](const std::string& cuenta) {
        e.cuentaDocumento = Acumulado ? Cuentas.GetCuentaConta(e.serie == 'T' ? kCuentaCredito : kCuentaContado) : cuenta;
    };
    // Notes a VAT register line beside the journal line. These notes, not the table, feed
    // LineasRegistro and from there the entry rebuilt for A3.
    const auto anotar = [&](int32_t importe, int32_t porcentaje, uint8_t debe, const std::string& cuenta) {
        REGISTRO_ENTRY r{};
        r.Importe = importe;
        r.Porcentaje = porcentaje;
        r.Debe = debe;
        PonerRaw(r.Cuenta, cuenta);
        e.registros.Anotar(r, Programa);
    };
    // The agency's prepayment account as stored, else code 211; `error` when neither.
    const auto cuentaPrepago = [&](const std::string& error) {
        AG_RECORD ag{};
        std::string cuenta;
        // An absent agency is no error here, and a failed read is reported; both leave the account
        // empty and fall through to the general prepayment account.
        if (const int rc = LeerPorNumero("AGNUMERO", f.Agencia, ag); rc == 0) cuenta = ag.CuentaPrepago.Raw();
        else if (rc != recordstore::kNotFound) Error(e.documento + ": error " + std::to_string(rc) + " leyendo AGENCIA");
        if (cuenta.empty()) cuenta = Cuentas.GetCuentaConta(kCuentaPrepagos);
        if (cuenta.empty()) Error(error);
        return cuenta;
    };
    const int claseFactura = gd_.ClaseIvaFactura;
    const int claseComision = gd_.ClaseIvaComision;
    // Both classes index the rates, and claseFactura also the concept table, so they are checked
    // before the first line is added.
    if (claseFactura < 0 || claseFactura >= kClasesIva || claseComision < 0 || claseComision >= kClasesIva) {
        Error(e.documento + ": clase de I.V.A. de los datos generales no válida");
        return;
    }

    if (f.Total != 0 || f.Prepago != 0) {
        // Without an agency amount the holder is debited in full, class by class; otherwise the
        // agency takes its part and the rest goes to the means of payment.
        if (f.ImporteAgencia == 0) {
            // With prepayment invoices on, a final invoice debits the earlier prepayment net of
            // VAT at the general invoice class.
            if (prepagos && f.EsPrepago == 0 && f.Prepago != 0) {
                const double p = pct(claseFactura);
                APUNTE_RECORD l = linea(TLineaAsiento::Prepago, cuentaPrepago("Falta cuenta prepago"), claseFactura);
                l.Debe = Importe32(NetoRedondeado(f.Prepago, p), e.documento);
                l.PorcIva = static_cast<int16_t>(Redondeo(p));
                anotar(l.Debe, Redondeo(p), 1, l.Cuenta.Raw());
                Anadir(l);
                // The prepayment is now settled; left as it was, the class loop below would apply
                // it a second time.
                e.pendiente = 0;
            }
            // Runs from the highest class down to 0, which sets the order in which classes use up
            // the prepayment. Each debit is base plus quota: Base[1] 10000 and Cuota[0] 1000 give
            // 11000.
            for (int k = kClasesIva - 1; k >= 0; --k) {
                if (f.Base[k] == 0) continue;
                const int64_t importe = int64_t{f.Base[k]} + (k == 0 ? 0 : f.Cuota[k - 1]);
                APUNTE_RECORD l = linea(TLineaAsiento::TitularPorClase, titular(), k);
                recordar(titular());
                l.Debe = Importe32(importe, e.documento);
                l.Numero = SecFactura;
                Anadir(l);
                // A prepayment invoice applies nothing: its own Prepago is not an advance to
                // deduct.
                if (e.pendiente == 0 || f.EsPrepago != 0) continue;
                std::string cuenta;
                if (f.TipoPagador == 'E') {
                    cuenta = Cuentas.GetCuentaConta(kCuentaPrepagos);
                    if (cuenta.empty()) Error("Falta cuenta prepago");
                } else {
                    cuenta = Cuentas.GetCuentaPrepagoAgencia(f.Agencia);
                }
                // Takes at most this class's total and carries the rest on. With 15000 pending and
                // class totals of 11000 and 8000, the shares are 11000 and 4000, and nothing is
                // left.
                const int32_t aplicado = Importe32(std::min(e.pendiente, importe), e.documento);
                e.pendiente -= aplicado;
                // The pair debits and credits one account by the same amount, so it adds nothing
                // to the balance; the two lines differ in their code for program 8.
                APUNTE_RECORD a1 = linea(TLineaAsiento::PrepagoAplicado1, cuenta, k);
                a1.Debe = aplicado;
                Anadir(a1);
                APUNTE_RECORD a2 = linea(TLineaAsiento::PrepagoAplicado2, cuenta, k);
                a2.Haber = aplicado;
                Anadir(a2);
            }
        } else {
            const std::string agencia = Cuentas.GetCuentaAgencia(e.numero, f.Agencia);
            APUNTE_RECORD l = linea(TLineaAsiento::TitularCredito, agencia);
            recordar(agencia);
            l.Debe = f.ImporteAgencia;
            l.Numero = SecFactura;
            Anadir(l);
            // A3 gets these debits in the separate payment entry written at the end.
            if (!EsA3) {
                APUNTE_RECORD pago = linea(TLineaAsiento::PagadoYContado, CuentaPago(f.FormaPago, e.documento, false));
                // The debits of this branch add up to Neto. With Neto 20000, agency 5000 and a
                // cash part of 3000, the means of payment takes 12000. Worked in 64 bits and
                // narrowed by Importe32.
                int64_t debe = int64_t{f.Neto} - f.ImporteAgencia;
                // FormaPago 0 is itself the account used for the cash part, so there is nothing to
                // split then.
                if (f.FormaPago != 0 && f.ImporteFormaPago != 0) {
                    debe -= f.ImporteFormaPago;
                    APUNTE_RECORD contado = linea(TLineaAsiento::PagadoYContado, CuentaPago(0, e.documento, false));
                    contado.Debe = f.ImporteFormaPago;
                    pago.Debe = Importe32(debe, e.documento);
                    Anadir(pago);
                    Anadir(contado);
                } else {
                    pago.Debe = Importe32(debe, e.documento);
                    Anadir(pago);
                }
            }
        }

        // The collection of a cash invoice.
        if (e.serie == 'C' && !EsA3) {
            APUNTE_RECORD h = linea(TLineaAsiento::FacturaContado, titular());
            recordar(titular());
            h.Haber = f.Neto;
            h.Numero = SecFactura;
            Anadir(h);
            APUNTE_RECORD pago = linea(TLineaAsiento::FacturaContado, CuentaPago(f.FormaPago, e.documento, true));
            // Without prepayment invoices the unapplied prepayment is held back here and gets its
            // own debit below. Neto 20000, pending 5000 and cash part 3000 leave 12000. With them
            // on, no such line follows, so the payment carries the whole Neto.
            int64_t debe = prepagos ? int64_t{f.Neto} : int64_t{f.Neto} - e.pendiente;
            const bool conContado = f.FormaPago != 0 && f.ImporteFormaPago != 0;
            if (conContado) debe -= f.ImporteFormaPago;
            pago.Debe = Importe32(debe, e.documento);
            Anadir(pago);
            if (conContado) {
                APUNTE_RECORD contado = linea(TLineaAsiento::FacturaContado, CuentaPago(0, e.documento, true));
                contado.Debe = f.ImporteFormaPago;
                Anadir(contado);
            }
            // Must match the deduction made from the payment above, under the same condition;
            // changing one alone unbalances the entry.
            if (e.pendiente != 0 && !prepagos) {
                const std::string cuenta = Cuentas.GetCuentaConta(kCuentaPrepagos);
                if (cuenta.empty()) Error("Falta cuenta prepago");
                APUNTE_RECORD l = linea(TLineaAsiento::PrepagoPendiente, cuenta);
                l.Debe = Importe32(e.pendiente, e.documento);
                Anadir(l);
            }
        }

        // Output VAT, and the lines of a prepayment invoice.
        for (int k = 1; k < kClasesIva; ++k) {
            if (f.Cuota[k - 1] == 0) continue;
            // Relies on the VAT account constants being consecutive by class, starting at class 1.
            const std::string cuenta = Cuentas.GetCuentaConta(kCuentaIvaReducida + k - 1);
            if (cuenta.empty()) Error("Falta cuenta I.V.A.");
            APUNTE_RECORD l = linea(TLineaAsiento::CuotaIva, cuenta, k);
            l.Haber = f.Cuota[k - 1];
            l.Base = f.Base[k];
            l.PorcIva = static_cast<int16_t>(Redondeo(pct(k)));
            l.Numero = SecFactura;
            PonerRaw(l.Documento, e.cuentaDocumento);
            // The series is the eighth character of the number text; the length test keeps substr
            // within it.
            if ((gd_.NumeracionUnica != 1 || multiples_) && e.numero.size() >= 8) Poner(l.Serie, e.numero.substr(7, 1));
            Anadir(l);
            // A prepayment invoice credits its base to the prepayment account here, in place of
            // the income lines, which are skipped for it further down.
            if (f.EsPrepago == 0) continue;
            APUNTE_RECORD p = linea(TLineaAsiento::FacturaPrepagoClase,
                                    cuentaPrepago("Falta cuenta prepago agencia " + std::to_string(f.Agencia)), k);
            p.PorcIva = static_cast<int16_t>(Redondeo(pct(k)));
            p.Haber = f.Base[k];
            p.Numero = SecFactura;
            anotar(f.Base[k], p.PorcIva, 0, p.Cuenta.Raw());
            Anadir(p);
        }

        // Income.
        if (f.EsPrepago == 0) {
            // A missing concept leaves `cc` zero-filled and the account empty: the error is
            // reported and the caller still adds its line, so the amount stays in the balance.
            const auto cuentaConcepto = [&](int concepto) {
                CC_RECORD cc{};
                const bool hay = LeerTabla("CCONT", concepto, cc);
                const std::string cuenta = hay ? Cuentas.FormatCuenta(cc.Cuenta.Raw(), Aux.IdentIngresos != 0) : "";
                if (cuenta.empty()) Error("Falta cuenta contable concepto " + cc.Descripcion.Text());
                return cuenta;
            };
            // These programs want income by concept and VAT class, which the invoice does not
            // store, so it is worked out from the extras. They also note each line for the VAT
            // register; the other branch writes one line per concept and notes nothing.
            if (Programa == 3 || Programa == 7 || Programa == 9 || Programa == 11 || Programa == 12) {
                TTablaConceptos tabla{};
                DistributeConceptos(f, tabla);
                for (int c = 1; c <= kConceptosTabla; ++c) {
                    for (int j = 0; j < kClasesIva; ++j) {
                        if (tabla[c][j] == 0) continue;
                        const std::string cuenta = cuentaConcepto(c);
                        APUNTE_RECORD l = linea(TLineaAsiento::IngresoConceptoClase, cuenta, j);
                        l.PorcIva = static_cast<int16_t>(Redondeo(pct(j)));
                        l.Haber = Importe32(tabla[c][j], e.documento);
                        anotar(l.Haber, l.PorcIva, 0, cuenta);
                        Anadir(l);
                    }
                }
            } else {
                for (const FaTipo& t : f.Tipos) {
                    if (t.Tipo == 0 || t.Neto == 0) continue;
                    // Same upper limit as the concept table. The concept is reported and gets no
                    // income line.
                    if (t.Tipo > kConceptosTabla) {
                        Error(e.documento + ": concepto " + std::to_string(t.Tipo) + " no válido");
                        continue;
                    }
                    APUNTE_RECORD l = linea(TLineaAsiento::IngresoConcepto, cuentaConcepto(t.Tipo));
                    l.Haber = t.Neto;
                    Anadir(l);
                }
            }
        }

        // The agency's commission.
        if (f.BaseComision != 0) {
            const std::string comm = "COMM. FACTURA " + e.numero;
            const auto comision = [&](TLineaAsiento kind, const std::string& cuenta) {
                APUNTE_RECORD l = linea(kind, cuenta, claseComision);
                if (!Acumulado) Poner(l.Concepto, comm);
                return l;
            };
            const std::string agencia = Cuentas.GetCuentaAgencia(e.numero, f.Agencia);
            APUNTE_RECORD a = comision(TLineaAsiento::ComisionAgencia, agencia);
            // Replaces the remembered account, so the commission's VAT line refers to the agency.
            // The output VAT lines are already in the table and keep the holder's.
            recordar(agencia);
            a.Numero = SecFactura;
            a.Haber = Importe32(int64_t{f.BaseComision} + f.IvaComision, e.documento);
            Anadir(a);
            const std::string gasto = Cuentas.GetCuentaConta(kCuentaComision);
            if (gasto.empty()) Error("Falta cuenta contable de comisión");
            APUNTE_RECORD g = comision(TLineaAsiento::ComisionGasto, gasto);
            g.PorcIva = static_cast<int16_t>(Redondeo(pct(claseComision)));
            g.Debe = f.BaseComision;
            Anadir(g);
            const std::string iva = Cuentas.GetCuentaConta(kCuentaIvaComision);
            if (iva.empty()) Error("Falta cuenta contable de I.V.A. de comisión");
            APUNTE_RECORD v = comision(TLineaAsiento::ComisionIva, iva);
            v.Debe = f.IvaComision;
            v.Numero = SecFactura;
            v.Base = f.BaseComision;
            v.PorcIva = g.PorcIva;
            PonerRaw(v.Documento, e.cuentaDocumento);
            Anadir(v);
        }
    }

    (void)CompactarApuntes();
    // A3 is left out because its payment debits were not added above, so its table need not
    // balance at this point.
    if (!EsA3 && IsDescuadrado()) Error("Factura " + e.numero + "  tiene descuadre");
    // The lines stay in the table for the next invoice; the register and the despatch below are
    // for single entries.
    if (Acumulado) return;
    // The count can run past what the record holds, so it is compared here, before the record is
    // built.
    if (EsA3 && e.registros.Contador > kLineasRegistro)
        Error(e.documento + " tiene " + std::to_string(e.registros.Contador) + " líneas de registro de I.V.A.; caben " +
              std::to_string(kLineasRegistro));
    // Without accepted accounts no holder data or record is built, and the lines go out alone.
    if (AceptaCuentas()) RegistroFactura(f, e.registros);
    else Despachar(nullptr, true);
    // The collection that A3 skipped above goes in an entry of its own: for cash invoices, and for
    // credit ones with an agency amount. The table is emptied first because it still holds the
    // invoice's lines.
    if (EsA3 && (!IsFacturaCredito(f) || f.ImporteAgencia != 0)) {
        BorrarApuntes();
        AsientoPagoFactura(f, Importe32(e.pendiente, e.documento), NumAsiento - 1);
    }
}

// Puts each concept's whole net in the general invoice class, then moves to their own class the
// extras taxed otherwise. Concept 3 with 10000 in class 1 and an extra of net 2000 in class 2 ends
// as 8000 and 2000: a concept's row keeps its sum, so the income lines still add up to the
// invoice.
void TGenApuntes::DistributeConceptos(const FA_RECORD& f, TTablaConceptos& tabla)
{
    for (auto& fila : tabla) fila.fill(0);
    const std::string documento = "Factura " + GetNumeroFactura(f);
    const int c0 = gd_.ClaseIvaFactura;
    for (const FaTipo& t : f.Tipos) {
        if (t.Tipo == 0) continue;
        if (t.Tipo > kConceptosTabla) {
            Error(documento + ": concepto " + std::to_string(t.Tipo) + " no válido");
            continue;
        }
        tabla[t.Tipo][c0] = t.Neto;
    }
    // The bounds share the locator and span the whole date range, from 0 to the largest 16-bit
    // value.
    FX_RECORD desde{}, hasta{};
    desde.FX_LOCALIZADOR = hasta.FX_LOCALIZADOR = f.Localizador;
    hasta.FX_FECHA = std::numeric_limits<uint16_t>::max();
    const int rc = Recorrer("FXREFE", desde, hasta, [&](const FX_RECORD& x, int32_t) {
        // Past the booking's extras, false ends the walk; every other exit gives true, so one bad
        // extra does not hide the rest.
        if (x.FX_LOCALIZADOR != f.Localizador) return false;
        // One booking can have extras on several invoices; number and series both have to match.
        if (x.FX_FACTURA != f.Numero || x.FX_SERIE != f.Serie) return true;
        CE_RECORD ce{};
        // An extra that cannot be classified is reported and its amount stays in the general
        // class.
        if (!LeerTabla("CEXTRA", x.FX_CUENTA, ce)) {
            Error(documento + ": la cuenta de extra " + std::to_string(x.FX_CUENTA) + " no existe");
            return true;
        }
        const int clase = ce.ClaseIva;
        if (clase < 0 || clase >= kClasesIva) {
            Error(documento + ": la cuenta de extra " + std::to_string(ce.Numero) + " tiene una clase de I.V.A. no válida");
            return true;
        }
        // Already counted in this class through the concept's net, so there is nothing to move.
        if (clase == c0) return true;
        // The table holds nets, so a price with VAT included is stripped of it at the extra's own
        // rate before it is moved.
        const int64_t importe = ce.IvaIncluido == 0
                                    ? int64_t{x.FX_IMPORTE}
                                    : NetoRedondeado(x.FX_IMPORTE, GetIvaPorcentaje(f.Fecha, static_cast<int16_t>(clase)));
        if (ce.Cuenta >= 1 && ce.Cuenta <= kConceptosTabla) {
            tabla[ce.Cuenta][c0] -= importe;
            tabla[ce.Cuenta][clase] += importe;
        } else if (extrasAvisados_.insert(int32_t{ce.Numero}).second) {
            // Reached the first time an extra account turns up, since insert gives true just for a
            // new number; later extras of that account pass without a message. Their amounts stay
            // where they were.
            salida_.Mensaje("Cuenta de extra " + std::to_string(ce.Numero) + " " + ce.Descripcion.Text() + "\r\n" +
                            "no tiene cuenta contable asociada");
        }
        return true;
    });
    if (rc != 0) Error(documento + ": error " + std::to_string(rc) + " leyendo EXTRAS");
}

// Fills name and address from the payer's record. Whatever cannot be read stays blank in the
// zero-filled entry, and the entry goes on.
void TGenApuntes::DatosTitular(ASIENTO_RECORD& a, const FA_RECORD& f, const std::string& documento)
{
    // Gives true when the read worked, despite the name. Not found counts as false but is not
    // reported; other failures are.
    const auto fallo = [&](int rc, const char* fichero) {
        if (rc != 0 && rc != recordstore::kNotFound) Error(documento + ": error " + std::to_string(rc) + " leyendo " + fichero);
        return rc == 0;
    };
    const auto poner = [&](const CUENTA_RECORD& c) {
        (void)a.Nombre.SetRaw(c.Nombre.Raw().substr(0, 40));
        (void)a.Direccion.SetRaw(c.Domicilio.Raw().substr(0, 40));
        (void)a.CodPostal.SetRaw(c.CodPostal.Raw().substr(0, 6));
        (void)a.Poblacion.SetRaw(c.Poblacion.Raw().substr(0, 30));
    };
    switch (f.TipoPagador) {
    case 'A': {
        const auto agencia = static_cast<int16_t>(f.Pagador);
        // For an own agency the holder data is left blank and no account is exported.
        if (IsAgenciaPropia(agencia)) break;
        AG_RECORD ag{};
        if (!fallo(LeerPorNumero("AGNUMERO", agencia, ag), "AGENCIA")) break;
        poner(CuentaDeAgencia(ag));
        // Exports the holder's account unless it is empty or has gone out already, so several
        // invoices of one agency do not repeat it.
        if (!ag.Cuenta.Raw().empty() && !CuentaExportada(ag.Cuenta.Raw())) Cuentas.ExportCuentaAgencia(ag);
        break;
    }
    case 'C': {
        // No customer record: the name comes from the booking, found by locator, and the address
        // stays blank.
        if (f.Pagador == 0) {
            OwnCursor eg("EGRE");
            eg->Clear();
            eg->Rec<EG_RECORD>().Localizador = f.Localizador;
            if (eg->Find()) (void)a.Nombre.SetRaw(eg->Rec<EG_RECORD>().Nombre.Raw().substr(0, 40));
            else (void)fallo(IsNoRecord(eg->Result) ? recordstore::kNotFound : eg->Result, "ENGRUPO");
            break;
        }
        CL_RECORD cl{};
        if (!fallo(LeerPorNumero("CLNUMERO", f.Pagador, cl), "CLIENTE")) break;
        Poner(a.Nombre, GetNombreCliente(cl));
        (void)a.Direccion.SetRaw(cl.Direccion.Raw());
        (void)a.CodPostal.SetRaw(cl.CodigoPostal.Raw());
        (void)a.Poblacion.SetRaw(cl.Poblacion.Raw());
        break;
    }
    case 'E': {
        EM_RECORD em{};
        if (!fallo(LeerPorNumero("EMNUMERO", f.Pagador, em), "EMPRESA")) break;
        poner(CuentaDeEmpresa(em));
        if (!em.Cuenta.Raw().empty() && !CuentaExportada(em.Cuenta.Raw())) Cuentas.ExportCuentaEmpresa(em);
        break;
    }
    default: break;
    }
}

// Builds the 'E' record in steps that depend on each other. The free AsientoFactura, called with
// :: because this class has a method of that name, zero-fills the record and so goes first. Holder
// data and account follow, then the register lines, which ReconstruirA3 reads. An out-of-range
// result is reported and the record still goes to Despachar.
void TGenApuntes::RegistroFactura(const FA_RECORD& f, const TRegistrosFactura& registros)
{
    ASIENTO_RECORD a{};
    ::AsientoFactura(a, f, gd_.PrefijoFactura.Raw(), LetraCredito, LetraContado);
    const std::string numero = GetNumeroFactura(f);
    const std::string documento = "Factura " + numero;
    DatosTitular(a, f, documento);
    PonerRaw(a.CuentaTitular, CuentaTitular(f, numero));
    if (LineasRegistro(a, registros, Programa, Cuentas.GetCuentaConta(kCuentaVentasGenerica)) != 0)
        Error(documento + ": " + TextoContable(kContableFueraDeRango));
    if (EsA3) ReconstruirA3(f, a);
    Despachar(&a, true);
}

// Discards the invoice's lines and derives new ones from the record, so journal and VAT register
// agree: a line per register base, a line per quota and the holder's total as balancing debit.
void TGenApuntes::ReconstruirA3(const FA_RECORD& f, ASIENTO_RECORD& a)
{
    const std::string documento = "Factura " + GetNumeroFactura(f);
    // Has to run before the lines are built, since they take their amounts from the record.
    if (RedondearIva(a) != 0) Error(documento + ": " + TextoContable(kContableFueraDeRango));
    BorrarApuntes();
    const APUNTE_RECORD base = [&] {
        APUNTE_RECORD l = LineaFactura(f);
        Poner(l.Codigo, CodigoApunte(TLineaAsiento::TitularPorClase, Programa));
        return l;
    }();
    Anadir(base);  // without account or amount: compaction removes it
    // Picks the side from the register line's flag, so a noted debit, such as a deducted
    // prepayment, stays a debit.
    const auto lado = [](APUNTE_RECORD& l, int32_t importe, bool debe) { (debe ? l.Debe : l.Haber) = importe; };
    for (int i = 0; i < kLineasRegistro; ++i) {
        if (a.LinBase[i] == 0) continue;
        APUNTE_RECORD l = base;
        PonerRaw(l.Cuenta, a.LinCuenta[i].Raw());
        lado(l, a.LinBase[i], a.LinDebe[i] != 0);
        // Ties the line to its register line, counted from 1.
        l.Numero = i + 1;
        Anadir(l);
    }
    for (int i = 0; i < kLineasRegistro; ++i) {
        if (a.LinCuota[i] == 0) continue;
        std::string cuenta;
        // The register line keeps a rate, not a class, so the class is found by comparing rates at
        // the invoice date. If two classes share a rate, the first with an account wins; with no
        // match the account stays empty and is reported.
        for (int k = 1; k < kClasesIva && cuenta.empty(); ++k)
            if (GetIvaPorcentaje(f.Fecha, static_cast<int16_t>(k)) == a.LinPorc[i])
                cuenta = Cuentas.GetCuentaConta(kCuentaIvaReducida + k - 1);
        if (cuenta.empty()) Error("Falta cuenta I.V.A.");
        APUNTE_RECORD l = base;
        PonerRaw(l.Cuenta, cuenta);
        lado(l, a.LinCuota[i], a.LinDebe[i] != 0);
        Anadir(l);
    }
    int64_t total = 0;
    // The record's quotas are indexed by class itself, unlike the invoice's, which start at class
    // 1: here Base[1] 10000 goes with Cuota[1] 1000, giving 11000.
    for (int k = 0; k < kClasesIva; ++k) total += int64_t{a.Base[k]} + (k == 0 ? 0 : a.Cuota[k]);
    APUNTE_RECORD t = base;
    PonerRaw(t.Cuenta, a.CuentaTitular.Raw());
    t.Debe = Importe32(total, documento);
    Anadir(t);
    (void)CompactarApuntes();
}
