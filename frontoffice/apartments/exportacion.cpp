#include "frontoffice/apartments/exportacion.h"

#include <cerrno>
#include <mutex>
#include <string_view>

#include "frontoffice/apartments/propietarios.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/multipr.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/ficheroexportacion.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/settingskeys.h"
#include "frontoffice/foundation/texthelpers.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

namespace {

// A text field as held: ";", CR and LF, which the unquoted format cannot carry, become blanks, and
// a text a spreadsheet would take for a formula goes behind a "'".
void Texto(std::string& linea, std::string_view valor)
{
    linea += ';';
    linea += CsvSafeText(CsvBlanked(valor, ";"));
}

void Numero(std::string& linea, int64_t valor)
{
    linea += ';';
    linea += std::to_string(valor);
}

// The next link of the walk: 1, 0 at the end, or minus the failing code.
int Siguiente(TDbIndex& ix, bool primero)
{
    if (primero ? ix.First() : ix.Next()) return 1;
    return IsNoRecord(ix.Result) ? 0 : -ix.Result;
}

int Escribir(TFicheroExportacion& f, const std::string& linea)
{
    const int64_t n = f.Escribir(linea.data(), linea.size());
    if (n < 0) return static_cast<int>(n);
    return n == static_cast<int64_t>(linea.size()) ? 0 : -EIO;
}

int Propietarios(TFicheroExportacion& f)
{
    OwnCursor cl("CLPRNU");
    cl->Clear();
    cl->Rec<CL_RECORD>().Propietario = 1;
    cl->Rec<CL_RECORD>().Numero = 0;
    bool ok = cl->Search();
    for (; ok && cl->Rec<CL_RECORD>().Propietario != 0; ok = cl->Next())
        if (int rc = Escribir(f, LineaPropietario(cl->Rec<CL_RECORD>())); rc != 0) return rc;
    return ok || IsNoRecord(cl->Result) ? 0 : cl->Result;
}

int Apartamentos(TFicheroExportacion& f)
{
    OwnCursor ix("MPHDPE");
    OwnTable habdef("HABDEF");
    ix->Clear();
    int hay = Siguiente(*ix, true);
    while (hay > 0) {
        const int32_t apartamento = ix->Rec<MP_RECORD>().Apartamento;
        std::array<int32_t, kPeriodosAno> propietarios{};
        for (; hay > 0 && ix->Rec<MP_RECORD>().Apartamento == apartamento; hay = Siguiente(*ix, false)) {
            const MP_RECORD& mp = ix->Rec<MP_RECORD>();
            if (mp.Periodo >= 1 && mp.Periodo <= kPeriodosAno) propietarios[static_cast<size_t>(mp.Periodo - 1)] = mp.Propietario;
        }
        const int32_t tipo = habdef->Find(apartamento) ? habdef->Rec<HD_RECORD>().Tipo : 0;
        if (int rc = Escribir(f, LineaApartamento(apartamento, tipo, propietarios)); rc != 0) return rc;
    }
    return -hay;
}

}  // namespace

// The local folder lies in the data folder, as for the program's other local files.
std::string RutaExportacion() { return (DataFolder() / (FolderFile(GetIniEntry(inikey::localdata), "export.csv"))).string(); }

std::string LineaPropietario(const CL_RECORD& cl)
{
    std::string l = "1";
    Numero(l, cl.Numero);
    Texto(l, cl.Nombre.Raw());
    Texto(l, cl.Apellido1.Raw());
    Texto(l, cl.Apellido2.Raw());
    l += ";;";
    Texto(l, cl.Documento.Raw());
    Numero(l, cl.Pais != 0 ? int64_t{cl.Pais} : int64_t{cl.Nacionalidad});
    Texto(l, cl.Direccion.Raw());
    Texto(l, cl.CodigoPostal.Raw());
    Texto(l, cl.Poblacion.Raw());
    Texto(l, cl.ProvinciaNum != 0 ? Utf8ToCp850(ProvinceName(cl.ProvinciaNum)) : cl.Provincia.Raw());
    Texto(l, cl.Telefono.Raw());
    Texto(l, cl.EMail.Raw());
    return l + "\r\n";
}

std::string LineaApartamento(int32_t apartamento, int32_t tipo, const std::array<int32_t, 24>& propietarios)
{
    std::string l = "2";
    Numero(l, apartamento);
    Numero(l, tipo);
    for (const int32_t p : propietarios) {
        if (p != 0) Numero(l, p);
        else l += ';';
    }
    return l + "\r\n";
}

int EscribirExportacion(const std::string& ruta)
{
    // One export at a time: the temporary file has a single name, so a second export waits for the
    // first instead of failing on that file.
    static std::mutex turno;
    std::lock_guard lock(turno);
    TFicheroExportacion f;
    int rc = f.Crear(ruta.empty() ? RutaExportacion() : ruta);
    if (rc == 0) rc = Propietarios(f);
    if (rc == 0) rc = Apartamentos(f);
    if (rc == 0) rc = f.Cerrar();
    if (rc == 0) rc = f.Publicar();
    if (rc != 0) {
        f.Descartar();  // the previous file stays as it was
        return rc;
    }
    f.Confirmar();
    return 0;
}
