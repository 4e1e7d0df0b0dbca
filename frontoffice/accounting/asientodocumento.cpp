// Entry records from an issued invoice and from an agency collection.
#include "frontoffice/accounting/asientodocumento.h"

#include <string>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/client/records/facturas.h"
#include "frontoffice/client/records/talones.h"
#include "frontoffice/helpers/texts.h"

// Callers may pass a used record, so it is reset before the document's fields go in; whatever is
// not set here stays zero for the entry builders to fill.
void AsientoFactura(ASIENTO_RECORD& a, const FA_RECORD& f, std::string_view prefijo, char letraCredito, char letraContado)
{
    a = ASIENTO_RECORD{};
    a.Tipo = 'E';
    a.Fecha = f.Fecha;
    (void)a.Clave.SetRaw(ClaveFactura(f.Numero));
    a.Letra = IsFacturaCredito(f) ? letraCredito : letraContado;
    a.NumFactura.SetTextCut(std::string(prefijo) + GetNumeroFactura(f));
    a.Nif.SetTextCut(f.Cif.Text());
    // Reads NumFactura back, so the text carries the number as already cut; it has to follow the
    // line that sets it.
    a.Descripcion.SetTextCut("Factura " + a.NumFactura.Text());
    for (int k = 0; k < kClasesIva; ++k) {
        a.Base[k] = f.Base[k];
        a.Porcentaje[k] = k == 0 ? 0.0 : GetIvaPorcentaje(f.Fecha, static_cast<int16_t>(k));
        // The invoice keeps no quota for class 0, so its array is shifted by one: f.Cuota[0]
        // belongs to class 1 and lands in a.Cuota[1].
        a.Cuota[k] = k == 0 ? 0 : f.Cuota[k - 1];
    }
}

void AsientoCobro(ASIENTO_RECORD& a, const TA_RECORD& t, char letraCobros, std::string_view cuentaAgencia,
                  std::string_view cuentaBanco)
{
    a = ASIENTO_RECORD{};
    a.Tipo = 'C';
    a.Fecha = t.Fecha;
    (void)a.Clave.SetRaw(ClaveCobro(t.Fecha, t.Contable, letraCobros));
    a.Descripcion.SetTextCut("COBRO AGENCIA " + std::to_string(t.Agencia));
    a.CuentaTitular.SetTextCut(cuentaAgencia);
    a.PagoCuenta[0].SetTextCut(cuentaBanco);
    a.PagoImporte[0] = t.Importe;
}
