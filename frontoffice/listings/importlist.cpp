// The imports: the file read and checked whole, then under the data file's lock one write group
// with every add and update, committed as one.
#include "frontoffice/listings/importlist.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/agencia.h"
#include "frontoffice/client/records/agtabla.h"
#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/workerconnection.h"
#include "frontoffice/helpers/agtablaentry.h"
#include "frontoffice/helpers/filelock.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/scanner/geography.h"
#include "libraries/settings/codepage.h"

namespace {

// Cut to the record's width, bytes as they are.
template <std::size_t N> void Poner(ZStr<N>& campo, const std::string& texto)
{
    (void)campo.SetRaw(std::string_view(texto).substr(0, N));
}

std::string SinBlancos(const std::string& s)
{
    const auto a = s.find_first_not_of(' ');
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// A code of a replicated table, 0 when the text is no number or the table has no such record.
int32_t CodigoTabla(TSyncTable& tabla, const std::string& texto)
{
    const std::optional<int64_t> n = EnteroImport(texto);
    if (!n || *n < INT32_MIN || *n > INT32_MAX) return 0;
    return tabla.Find(static_cast<int32_t>(*n)) ? static_cast<int32_t>(*n) : 0;
}

int16_t Descuento(const std::string& campo)
{
    const std::optional<int64_t> n = EnteroImport(campo.empty() ? campo : campo.substr(0, campo.size() - 1));
    return n && *n >= 0 && *n <= 100 ? static_cast<int16_t>(*n) : 0;
}

void CamposAgencia(AG_RECORD& ag, const TCamposImport& c)
{
    Poner(ag.Nombre, c[2]);
    Poner(ag.Direccion, c[3]);
    Poner(ag.Poblacion, c[4]);
    Poner(ag.Provincia, c[5].empty() ? c[7] : c[5]);
    Poner(ag.CodigoPostal, c[6]);
    Poner(ag.Telefono, c[8]);
    Poner(ag.Fax, c[9]);
    Poner(ag.Cif, c[10]);
    Poner(ag.TextoImportado, c[11]);
    Poner(ag.EMail, c[13]);
    Poner(ag.Web, c[14]);
}

// The province and nationality numbers of a place's text (blanks around it aside), each text
// looked up once per run.
class TLugares {
public:
    std::pair<int32_t, int32_t> Numeros(const std::string& texto)
    {
        auto [it, nuevo] = vistos_.try_emplace(SinBlancos(texto));
        if (nuevo && !it->first.empty()) {
            const std::string lugar = Cp850ToUtf8(it->first);
            const int32_t provincia = ProvinceNumber(lugar);
            it->second = {provincia, provincia != 0 ? HomeCountryNumber() : CountryNumber(lugar)};
        }
        return it->second;
    }

private:
    std::map<std::string, std::pair<int32_t, int32_t>> vistos_;
};

// Whether the client of a line's number exists, looked up on CLNUMERO only where the last search
// leaves it open: a search that lands on a later number (or none) tells that no client lies in
// between, so new clients in ascending order cost one search in all. A number the file holds
// twice is always looked up: its first line may have added it.
class TClientesExistentes {
public:
    explicit TClientesExistentes(const std::vector<TLineaImport>& lineas)
    {
        std::vector<int32_t> numeros;
        numeros.reserve(lineas.size());
        for (const TLineaImport& l : lineas) numeros.push_back(l.Numero);
        std::sort(numeros.begin(), numeros.end());
        for (std::size_t i = 1; i < numeros.size(); ++i)
            if (numeros[i] == numeros[i - 1] && (repetidos_.empty() || repetidos_.back() != numeros[i]))
                repetidos_.push_back(numeros[i]);
    }

    // 1 with the client in the cursor's buffer, 0 when there is none, else the failure negated.
    int Existe(TDbIndex& ix, int32_t numero)
    {
        const bool repetido = std::binary_search(repetidos_.begin(), repetidos_.end(), numero);
        if (!repetido && numero >= libreDesde_ && numero < libreHasta_) return 0;
        ix.Clear();
        ix.Rec<CL_RECORD>().Numero = numero;
        if (repetido ? ix.Find() : ix.Search()) {
            if (ix.Rec<CL_RECORD>().Numero == numero) return 1;
            libreDesde_ = numero;
            libreHasta_ = ix.Rec<CL_RECORD>().Numero;
            return 0;
        }
        if (!IsNoRecord(ix.Result)) return -ix.Result;
        if (!repetido) libreDesde_ = numero, libreHasta_ = INT64_MAX;
        return 0;
    }

private:
    std::vector<int32_t> repetidos_;           // sorted
    int64_t libreDesde_ = 0, libreHasta_ = 0;  // no client stored in [desde, hasta) but the file's own
};

void CamposClienteNuevo(CL_RECORD& cl, const TCamposImport& c, TLugares& lugares)
{
    Poner(cl.Apellido1, c[2]);
    Poner(cl.Apellido2, c[3]);
    Poner(cl.Nombre, c[4]);
    Poner(cl.Direccion, c[5]);
    Poner(cl.CodigoPostal, c[6]);
    Poner(cl.Poblacion, c[7]);
    Poner(cl.Provincia, c[8]);
    Poner(cl.Telefono, c[9]);
    Poner(cl.Documento, c[10]);
    // A Spanish province: its number, the home country as nationality and country; else the
    // country as nationality only.
    const auto [provincia, pais] = lugares.Numeros(cl.Provincia.Raw());
    cl.ProvinciaNum = provincia;
    cl.Nacionalidad = static_cast<int16_t>(pais);
    cl.Pais = provincia != 0 ? pais : 0;
}

// What a failed import leaves stored: the lines before `guardadas`, of `total`.
std::string TextoImportParcial(std::size_t guardadas, std::size_t total)
{
    if (guardadas == 0) return "No se ha importado nada";
    return "Se han importado " + std::to_string(guardadas) + " de " + std::to_string(total) +
           " líneas; importe el archivo otra vez para las demás";
}

}  // namespace

TImportBase::TImportBase() { SetImport(true); }

void TImportBase::Execute()
{
    SetOwnOutput();  // the records stored, and the import's own messages
    const std::string nombre = FileName();
    std::string contenido;
    {
        std::ifstream in(nombre, std::ios::binary);
        if (nombre.empty() || !in) {
            DbReport(DbReportKind::Message, "No se puede abrir el archivo " + nombre);
            return;
        }
        contenido.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (in.bad()) {
            DbReport(DbReportKind::Message, "No se puede leer el archivo " + nombre);
            return;
        }
    }
    const TImportLeido leido = LeerImport(contenido, Tipo());
    if (leido.LineaMala != 0) {
        DbReport(DbReportKind::Message, TextoImportDanado(nombre, leido));
        return;
    }
    resultado_.Leidas = leido.Leidas;
    {
        TWorkerReports avisos;  // ends last: told once the lock and the group are gone
        std::optional<TWorkerConnection> conexion;
        if (ConexionPropia) conexion.emplace();
        if (conexion && conexion->Status() != 0) return;
        for (std::size_t desde = 0; desde < leido.Lineas.size(); desde += kLineasPorLote) {
            const std::size_t hasta = std::min(leido.Lineas.size(), desde + kLineasPorLote);
            const TImportResultado antes = resultado_;
            TWriteReport informe;  // the lock's or a write's failure goes into the one message below
            std::string fallo;
            {
                FileLock bloqueo(Fichero());
                int rc = bloqueo.Locked() ? 0 : bloqueo.Result() != 0 ? bloqueo.Result() : recordstore::kNotLocked;
                if (rc != 0) fallo = "Error " + std::to_string(rc) + " bloqueando el archivo " + Fichero();
                std::optional<recordstore::WriteGroup> grupo;
                if (rc == 0) rc = grupo.emplace(DbEngine()).Status();
                if (rc == 0) rc = Guardar(leido, desde, hasta);
                if (rc == 0) rc = grupo->Commit();
                if (rc != 0 && fallo.empty())
                    fallo = WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando el archivo " + Fichero());
            }
            if (!fallo.empty()) {  // this run rolled back, those before it stored
                resultado_.Altas = antes.Altas;
                resultado_.Modificaciones = antes.Modificaciones;
                informe.Report(fallo + "\r\n" + TextoImportParcial(desde, leido.Lineas.size()));
                return;
            }
            if (OnLote) OnLote(hasta);
        }
    }
    resultado_.Hecho = true;
    DbReport(DbReportKind::Message, "Importación terminada: " + std::to_string(resultado_.Leidas) + " líneas, " +
                                        std::to_string(resultado_.Altas) + " altas, " +
                                        std::to_string(resultado_.Modificaciones) + " modificaciones");
}

// Every agency line, then the AGTABLA entry of each agency written, as the agency form keeps it.
int TImportAg::Guardar(const TImportLeido& leido, std::size_t desde, std::size_t hasta)
{
    OwnCursor ix("AGNUMERO");
    std::map<int16_t, AG_RECORD> escritas;
    for (std::size_t i = desde; i < hasta; ++i) {
        const TLineaImport& l = leido.Lineas[i];
        ix->Clear();
        ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(l.Numero);
        const bool existe = ix->Find();
        if (!existe && !IsNoRecord(ix->Result)) return ix->Result;
        if (!existe) {
            ix->Clear();
            ix->Rec<AG_RECORD>().Estado = ' ';
            ix->Rec<AG_RECORD>().Numero = static_cast<int16_t>(l.Numero);
        }
        CamposAgencia(ix->Rec<AG_RECORD>(), l.Campos);
        if (existe ? !ix->Update() : !ix->Add()) return ix->Result != 0 ? ix->Result : recordstore::kNotFound;
        ++(existe ? resultado_.Modificaciones : resultado_.Altas);
        escritas[static_cast<int16_t>(l.Numero)] = ix->Rec<AG_RECORD>();
    }
    OwnTable t("AGTABLA");
    for (const auto& [numero, ag] : escritas) {
        const bool hay = t->Find(numero);
        const AT_RECORD entrada = AgTablaEntry(ag);
        if (hay && SameAgTablaEntry(t->Rec<AT_RECORD>(), entrada)) continue;
        const double sello = hay ? t->Rec<AT_RECORD>().Sello : 0.0;
        t->Rec<AT_RECORD>() = entrada;
        t->Rec<AT_RECORD>().Sello = sello;
        if (const int rc = hay ? t->Update() : t->Add(); rc != 0) {
            if (!t->FailureReported()) ReportWriteFailure(rc, hay ? DbWrite::Update : DbWrite::Add, "AGTABLA");
            return rc;
        }
    }
    return 0;
}

// A new client takes fields 2 to 10 and the numbers of its place; an existing one only its
// discount, type and origin, rewritten when one of them changed.
int TImportClientes::Guardar(const TImportLeido& leido, std::size_t desde, std::size_t hasta)
{
    OwnCursor ix("CLNUMERO");
    OwnTable tipos("TIPOCL");
    OwnTable origenes("PROCEDEN");
    TLugares lugares;
    TClientesExistentes existentes(leido.Lineas);  // read under this run's lock: others add between runs
    for (std::size_t i = desde; i < hasta; ++i) {
        const TLineaImport& l = leido.Lineas[i];
        const int hay = existentes.Existe(*ix, l.Numero);
        if (hay < 0) return -hay;
        const bool existe = hay == 1;
        CL_RECORD& cl = ix->Rec<CL_RECORD>();
        if (existe) {
            const int16_t descuento = Descuento(l.Campos[11]);
            const int32_t tipo = CodigoTabla(*tipos, l.Campos[13]);
            const int32_t origen = CodigoTabla(*origenes, l.Campos[14]);
            if (descuento == cl.Descuento && tipo == cl.TipoCliente && origen == cl.Procedencia) continue;
            cl.Descuento = descuento;
            cl.TipoCliente = tipo;
            cl.Procedencia = origen;
            if (!ix->Update()) return ix->Result != 0 ? ix->Result : recordstore::kNotFound;
            ++resultado_.Modificaciones;
        } else {
            ix->Clear();
            cl.Estado = ' ';
            cl.Numero = l.Numero;
            CamposClienteNuevo(cl, l.Campos, lugares);
            if (!ix->Add()) return ix->Result != 0 ? ix->Result : recordstore::kNotFound;
            ++resultado_.Altas;
        }
    }
    return 0;
}
