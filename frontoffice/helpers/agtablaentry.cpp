// AgTablaEntry: an agency's AGTABLA summary.
#include "frontoffice/helpers/agtablaentry.h"

// Fills the summary field by field. What is not assigned here keeps its at{} default, so a new
// summary field needs a line both here and in SameAgTablaEntry.
AT_RECORD AgTablaEntry(const AG_RECORD& ag)
{
    AT_RECORD at{};
    at.Estado = ' ';
    at.Numero = ag.Numero;
    (void)at.Nombre.SetRaw(ag.Nombre.Raw());  // 30 characters fit the 51
    at.PrecioModo = ag.PrecioModo;
    at.PrecioModoAntiguo = ag.PrecioModoAntiguo;
    at.EstadoCuenta = ag.EstadoCuenta;
    at.Dato275 = ag.Dato275;
    (void)at.Cuenta.SetRaw(ag.Cuenta.Raw());
    at.Dato280 = ag.Dato280;
    at.Dato281 = ag.Dato281;
    (void)at.Cif.SetRaw(ag.Cif.Raw());
    at.Propia = ag.Propia;
    at.ExtrasCredito = ag.ExtrasCredito;
    return at;
}

// Estado is left out of the comparison, so entries that differ in status alone count as the same.
// Texts are compared in their raw form.
bool SameAgTablaEntry(const AT_RECORD& a, const AT_RECORD& b)
{
    return a.Numero == b.Numero && a.Nombre.Raw() == b.Nombre.Raw() && a.PrecioModo == b.PrecioModo &&
           a.PrecioModoAntiguo == b.PrecioModoAntiguo && a.EstadoCuenta == b.EstadoCuenta && a.Dato275 == b.Dato275 &&
           a.Cuenta.Raw() == b.Cuenta.Raw() && a.Dato280 == b.Dato280 && a.Dato281 == b.Dato281 && a.Cif.Raw() == b.Cif.Raw() &&
           a.Propia == b.Propia && a.ExtrasCredito == b.ExtrasCredito;
}
