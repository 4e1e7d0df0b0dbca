// TAf: one company's export writer.
#include "frontoffice/accounting/taf.h"

#include <utility>

#include "frontoffice/accounting/uapuntes_p.h"

// Keeps one company's file paths, file objects and collected account masters while an export runs.
// AddCuenta only gathers records in memory; CrearFicherosCuentas has to make the files before
// EscribirCuentas can put data in them. A failure in either shows a message and marks the whole
// run in error, not just this company.
TAf::TAf(int32_t sociedad, std::string carpeta) : Sociedad(sociedad), Carpeta(std::move(carpeta)) {}

std::string TAf::Ruta(const std::string& nombre) const
{
    if (!Carpeta.empty() && Carpeta.back() == '/') return Carpeta + nombre;
    return Carpeta + "/" + nombre;
}

int TAf::CrearFicherosCuentas()
{
    const std::pair<const std::string*, TFicheroExportacion*> ficheros[] = {{&FicheroCuentas, &Cuentas},
                                                                            {&FicheroCuentas2, &Cuentas2}};
    for (const auto& [ruta, fichero] : ficheros) {
        if (ruta->empty()) continue;
        // The first file that fails ends the loop, so the second is not attempted after a failure
        // of the first.
        if (int rc = fichero->Crear(*ruta); rc != 0) {
            AvisoContable("No se puede abrir el fichero " + *ruta);
            MarcarErrorContable();
            return rc;
        }
    }
    return 0;
}

bool TAf::EscribirCuentas(int fichero, const void* datos, std::size_t len)
{
    // Only the number 2 selects the second file; other values fall to the first.
    TFicheroExportacion& f = fichero == 2 ? Cuentas2 : Cuentas;
    if (!f.Creado()) return false;  // its failure was reported; the file gets nothing more
    if (const int64_t n = f.Escribir(datos, len); n < 0) {
        AvisoContable("Error " + std::to_string(n) + " escribiendo fichero " + f.Ruta());
        MarcarErrorContable();
        f.Descartar();
        return false;
    }
    return true;
}

bool TAf::CuentaEscrita(std::string_view cuenta) const
{
    for (const CUENTA_RECORD& c : ListaCuentas)
        if (c.Cuenta.Raw() == cuenta) return true;
    return false;
}

void TAf::AddCuenta(const CUENTA_RECORD& rec)
{
    if (!CuentaEscrita(rec.Cuenta.Raw())) ListaCuentas.push_back(rec);
}
