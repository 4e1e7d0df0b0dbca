// The accounting export: the lock, opening, dispatch of entries, writing, closing and discarding.
#include "frontoffice/accounting/uapuntes.h"

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

#include "frontoffice/accounting/asiento.h"
#include "frontoffice/accounting/programascontables.h"
#include "frontoffice/accounting/resultadoscontables.h"
#include "frontoffice/accounting/uapuntes_p.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/records/contaux.h"
#include "frontoffice/foundation/debuglog.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"
#include "libraries/recordstore/resultcodes.h"

namespace {

// Opening, probing and releasing must use the same name, or workstations would stop excluding one
// another.
constexpr const char* kFicheroBloqueo = "EXPCONTA";

std::mutex gMutexUapuntes;                 // guards gEstado's presence, gAbriendo, gMotor, gAviso
std::unique_ptr<TEstadoContable> gEstado;  // the open export; null when none
bool gAbriendo = false;                    // an opening is making its files
recordstore::Engine* gMotor = nullptr;     // the connection that holds the export lock
// Set by any failure and cleared only by the next successful opening. Once it is set, closing
// keeps no file. It is atomic because it is read and written without the mutex.
std::atomic<bool> gErrores = false;
std::set<int32_t> gSociedadesAvisadas;  // companies without writer already reported
// These flags, like the set above, limit a message to once per run while the error itself is
// marked each time. AbrirContabilidad resets them.
bool gProgramaAvisado = false;
bool gImporteAvisado = false;
bool gAnchoAvisado = false;
std::function<void(const std::string&)> gAviso;

TEstadoContable* Estado()
{
    // The mutex covers reading the pointer, not using it. The export must not be closed or
    // discarded while a caller still works with the result.
    std::lock_guard lock(gMutexUapuntes);
    return gEstado.get();
}

// A file name with its last three characters replaced ("VANDORE.ASI" -> "VANDORE.FAC").
std::string CambiarExtension(const std::string& ruta, const char* tres)
{
    // Works by position and does not look for a dot. A path shorter than three characters comes
    // back unchanged.
    return ruta.size() < 3 ? ruta : ruta.substr(0, ruta.size() - 3) + tres;
}

// A failure is recorded and not returned, so opening goes on with the remaining files and writers.
// Clearing Abierto makes later entries for this writer fail, and the marked error makes closing
// discard the run.
void CrearFichero(TAf& af, TFicheroExportacion& fichero, const std::string& ruta)
{
    if (fichero.Crear(ruta) == 0) return;
    AvisoContable("No se puede abrir el fichero " + ruta);
    MarcarErrorContable();
    af.Abierto = false;
}

// The journal and extra files of a writer and the names of its account master files.
void AbrirFicheros(TAf& af, int programa, bool soloCuentas)
{
    const std::string apuntes = FicheroApuntesPrograma(programa);
    if (apuntes.empty()) return;
    if (af.Carpeta.empty()) {
        AvisoContable(TextoContable(kCarpetaContableVacia) + " para la sociedad " + std::to_string(af.Sociedad));
        MarcarErrorContable();
        return;
    }
    if (!soloCuentas) {
        af.FicheroApuntes = af.Ruta(apuntes);
        // Set before the files are made, because CrearFichero clears it on failure. Setting it
        // afterwards would reopen a writer whose file is missing.
        af.Abierto = true;
        CrearFichero(af, af.Apuntes, af.FicheroApuntes);
        if (programa == 3) {
            af.FicheroExtra = CambiarExtension(af.FicheroApuntes, "FAC");
            af.FicheroTesoreria = CambiarExtension(af.FicheroApuntes, "TES");
        } else if (programa == 10) {
            af.FicheroExtra = CambiarExtension(af.FicheroApuntes, "CAB");
        } else if (programa == 11 || programa == 12) {
            af.FicheroExtra = af.Ruta("RegIVA.CSV");
        } else if (programa == 16) {
            af.FicheroExtra = af.Ruta("COIVARXX.TXT");
        }
        // The extra names exist only for the programs above, so the others skip both calls. If one
        // of these files fails, the writer is closed although its journal was made; that journal
        // goes when the run is discarded.
        if (!af.FicheroExtra.empty()) CrearFichero(af, af.Extra, af.FicheroExtra);
        if (!af.FicheroTesoreria.empty()) CrearFichero(af, af.Tesoreria, af.FicheroTesoreria);
    }
    // Only names are set here, also when just the masters are exported; the files are made during
    // closing. A name in FicheroCuentas is what makes Cerrar ask this writer for its masters.
    switch (programa) {
    case 3: af.FicheroCuentas = af.Ruta("cuentas.exp"); break;
    case 7: af.FicheroCuentas = af.Ruta("infoiva.fm"); break;
    case 8:
    case 13:
    case 14:
    case 18: af.FicheroCuentas = af.Ruta("xsubcta.txt"); break;
    case 11:
    case 12: af.FicheroCuentas = af.Ruta("cuentas.csv"); break;
    case 15: af.FicheroCuentas = af.Ruta("cuentas.lcx"); break;
    case 16:
        af.FicheroCuentas = af.Ruta("CODATOXX.TXT");
        af.FicheroCuentas2 = af.Ruta("COCUENXX.TXT");
        break;
    default: break;
    }
}

// The writer of SociedadActual: the first with that company, or the first of all for 0.
TAf* Destino(TEstadoContable& st)
{
    // List order matters for company 0 and for repeated companies. With writers for 1 and 2, the
    // value 0 gives the writer of 1, 2 gives the second, and 3 gives null.
    for (auto& af : st.ListaAf)
        if (st.SociedadActual == 0 || af->Sociedad == st.SociedadActual) return af.get();
    return nullptr;
}

// The writer of SociedadActual when an export is open and that writer still writes; else null.
TAf* DestinoAbierto()
{
    TAf* af = AfActual();
    return af && af->Abierto ? af : nullptr;
}

void Escribir(TAf& af, TFicheroExportacion& fichero, std::size_t len, const void* buf, const char* que)
{
    // A negative result is an error code, and `que` completes its message. Closing the writer
    // makes the callers, which check Abierto first, drop later records, so one broken file does
    // not produce a message per line.
    if (const int64_t n = fichero.Escribir(buf, len); n < 0) {
        AvisoContable("Error " + std::to_string(n) + que);
        MarcarErrorContable();
        af.Abierto = false;
    }
}

// The end records that programs 15 and 2 append to their journal files.
void EscribirFin(TAf& af, int programa)
{
    // A writer that failed, or that made no journal, gets no end record.
    if (!af.Abierto) return;
    if (programa == 15) {
        const std::string fin = "*****" + std::string(94, ' ') + "\r\n";
        Escribir(af, af.Apuntes, fin.size(), fin.data(), " escribiendo fichero");
    } else if (programa == 2) {
        const char eof = 0x1A;
        Escribir(af, af.Apuntes, 1, &eof, " escribiendo fichero");
    }
}

// Gives every made file of the run its final name, all or none, with the marks' group written
// before and committed after the names (when given): after a failure before the commit (reported)
// the previous run's files are back, the marks rolled back, and the failure returned; a failed
// commit leaves the new files and answers kMarcasNoGuardadas (reported by the caller once unlocked).
int Conservar(TEstadoContable& st, TMarcasCierre* marcas)
{
    // The same list serves closing, naming, undoing and confirming, and its order is the order in
    // which files take their names. Files that were not made for this program are left out.
    std::vector<TFicheroExportacion*> ficheros;
    for (auto& af : st.ListaAf)
        for (TFicheroExportacion* f : {&af->Apuntes, &af->Extra, &af->Tesoreria, &af->Cuentas, &af->Cuentas2})
            if (f->Creado()) ficheros.push_back(f);
    // Undoes the whole list whatever stage each file has reached: still open, closed or already
    // renamed.
    const auto fallo = [&](int rc, const TFicheroExportacion& f) {
        AvisoContable("Error " + std::to_string(rc) + " guardando fichero " + f.Ruta());
        for (TFicheroExportacion* g : ficheros) g->Deshacer();
        if (marcas) marcas->Deshacer();
        return kExportacionConErrores;
    };
    // Every file is closed before the first one is renamed, so a failure while closing is found
    // when no earlier file has been replaced yet.
    for (TFicheroExportacion* f : ficheros)
        if (int rc = f->Cerrar(); rc != 0) return fallo(rc, *f);
    // The marks are written while the files still have temporary names. If that fails, its own
    // code goes back to the caller unchanged.
    if (marcas)
        if (int rc = marcas->Escribir(); rc != 0) {
            for (TFicheroExportacion* g : ficheros) g->Deshacer();
            return rc;
        }
    for (TFicheroExportacion* f : ficheros)
        if (int rc = f->Publicar(); rc != 0) return fallo(rc, *f);
    // The files are confirmed whether or not the commit worked, so kMarcasNoGuardadas means that
    // the new files are in place and only the marks are missing.
    const int rc = marcas ? marcas->Confirmar() : 0;
    for (TFicheroExportacion* f : ficheros) f->Confirmar();
    return rc != 0 ? kMarcasNoGuardadas : 0;
}

// Ends the open export: files not kept are removed, the lock is released, the state cleared.
void FinalizarExportacion()
{
    // State and connection are taken out under the mutex, and the slow work is done after it is
    // released. With no export open both are null and nothing happens, so discarding twice does no
    // harm.
    std::unique_ptr<TEstadoContable> estado;
    recordstore::Engine* motor = nullptr;
    {
        std::lock_guard lock(gMutexUapuntes);
        estado = std::move(gEstado);
        motor = std::exchange(gMotor, nullptr);
    }
    // Must come before the unlock: otherwise another workstation could start its export while this
    // run's temporary files are still in the folder.
    estado.reset();  // the writers' files still open are discarded
    if (motor)
        if (int rc = motor->UnlockFile(kFicheroBloqueo); rc != 0)
            DebugLog("Exportación contable: bloqueo no liberado, error " + std::to_string(rc));
}

int Cerrar(TMarcasCierre* marcas)
{
    TEstadoContable* st = Estado();
    if (!st) return kSinExportacion;
    const TEscritoresContables escritores = EscritoresContables(st->TipoContabilidad);
    // Masters and end records come before the decision below, so that a failure in either still
    // discards the run. Program 9 is asked for its masters even without a file name.
    for (auto& af : st->ListaAf) {
        if (!af->FicheroCuentas.empty() || st->TipoContabilidad == 9)
            if ((escritores.Cuentas ? escritores.Cuentas(*af) : af->ExportarCuentas()) != 0) MarcarErrorContable();
        if (!st->SoloCuentas) EscribirFin(*af, st->TipoContabilidad);
    }
    // After an error the marks are not touched at all. Whatever the result, the export is ended
    // next, so a failed closing cannot be repeated.
    const int rc = gErrores ? kExportacionConErrores : Conservar(*st, marcas);
    FinalizarExportacion();
    if (rc == kMarcasNoGuardadas) AvisoContable(TextoContable(kMarcasNoGuardadas));  // after the unlock
    return rc;
}

}  // namespace

void AvisarImporte()
{
    MarcarErrorContable();
    if (std::exchange(gImporteAvisado, true)) return;
    AvisoContable(TextoContable(kContableFueraDeRango));
}

void AvisarAnchoImporte(const std::string& importe, std::size_t ancho)
{
    MarcarErrorContable();
    if (std::exchange(gAnchoAvisado, true)) return;
    std::string asiento;
    if (TEstadoContable* st = Estado(); st && st->TablaApuntes.Count() > 0) {
        const int n = st->LineaActual >= 1 && st->LineaActual <= st->TablaApuntes.Count() ? st->LineaActual : 1;
        const APUNTE_RECORD& l = st->TablaApuntes.Linea(n);
        asiento = ", asiento " + std::to_string(l.Asiento) + " del " + ShowDate(l.Fecha) + ", cuenta " + l.Cuenta.Raw();
    }
    AvisoContable("El importe " + importe + " no cabe en las " + std::to_string(ancho) + " posiciones de su campo" + asiento +
                  "\r\nNo se ha exportado nada");
}

void AvisoContable(const std::string& texto)
{
    // The function is copied under the mutex and called outside it. It may call back into this
    // code, for example ContabilidadAbierta, which takes the same mutex and would block.
    std::function<void(const std::string&)> aviso;
    {
        std::lock_guard lock(gMutexUapuntes);
        aviso = gAviso;
    }
    if (aviso) aviso(texto);
    else DbReport(DbReportKind::Message, texto);
}

// Marks the run without closing a writer: entries for open writers are still accepted and return
// 0, and the failure comes out at closing.
void MarcarErrorContable() { gErrores = true; }

TAf* AfActual()
{
    TEstadoContable* st = Estado();
    return st ? Destino(*st) : nullptr;
}

// An empty function brings back the default, which is reporting through DbReport.
void SetAvisoContable(std::function<void(const std::string& texto)> aviso)
{
    std::lock_guard lock(gMutexUapuntes);
    gAviso = std::move(aviso);
}

TParametrosContables ParametrosContaux(const CX_RECORD& cx, std::string_view localdata, uint16_t fecha)
{
    TParametrosContables p;
    p.TipoContabilidad = cx.Programa;
    p.DirContabilidad = cx.Carpeta.Text();
    // Drops the last character without looking at it, so localdata must end in a separator. If
    // both are empty the folder stays empty, and opening reports it when the program has files to
    // make.
    if (p.DirContabilidad.empty() && !localdata.empty()) p.DirContabilidad = localdata.substr(0, localdata.size() - 1);
    p.UsuarioConta = cx.Usuario.Text();
    p.DiarioConta = cx.Diario;
    p.DigitosCuenta = cx.DigitosCuenta;
    p.PosDigito = cx.PosicionDigito;
    p.Digito = cx.DigitoInsertar.Text();
    p.FechaExportacion = fecha;
    return p;
}

int AbrirContabilidad(TParametrosContables p)
{
    recordstore::Engine& motor = DbEngine();
    // Does not wait: a lock held by another connection becomes kExportacionOcupada, and other
    // engine errors are returned as they are. Nothing of the run has been set up at this point.
    if (int rc = motor.LockFile(kFicheroBloqueo, recordstore::LockWait::NoWait); rc != 0)
        return rc == recordstore::kFileLocked ? kExportacionOcupada : rc;
    {
        // The lock is granted again to the connection that holds it: this export's own then, which
        // stays held. The opening is reserved here, so two threads on one connection cannot both open.
        std::lock_guard lock(gMutexUapuntes);
        if (gEstado || gAbriendo) return kExportacionAbierta;
        // Holds the place while the files are made without the mutex. AvisoContable takes that
        // mutex, so keeping it during AbrirFicheros would block on the first file that fails.
        gAbriendo = true;
    }

    auto st = std::make_unique<TEstadoContable>();
    st->TipoContabilidad = p.TipoContabilidad;
    st->DirContabilidad = std::move(p.DirContabilidad);
    st->UsuarioConta = std::move(p.UsuarioConta);
    st->DiarioConta = p.DiarioConta;
    st->DigitosCuenta = p.DigitosCuenta;
    st->PosDigito = p.PosDigito;
    st->Digito = p.Digito;
    st->FechaExportacion = p.FechaExportacion;
    st->SoloCuentas = p.SoloCuentas;
    st->ListaAf = std::move(p.ListaAf);
    // A list given by the caller is used as it is, with the digit settings its writers already
    // have. The general ones are copied only to this default writer.
    if (st->ListaAf.empty()) {
        auto af = std::make_unique<TAf>(1, st->DirContabilidad);
        af->PosDigito = p.PosDigito;
        af->Digito = p.Digito;
        st->ListaAf.push_back(std::move(af));
    }
    // Cleared before the files are made, since AbrirFicheros may mark an error that has to last
    // until closing. The opening returns 0 even then; ContabilidadConErrores tells the difference.
    gErrores = false;
    gSociedadesAvisadas.clear();
    gProgramaAvisado = false;
    gImporteAvisado = false;
    gAnchoAvisado = false;
    for (auto& af : st->ListaAf) AbrirFicheros(*af, st->TipoContabilidad, st->SoloCuentas);

    std::lock_guard lock(gMutexUapuntes);
    // The state is published complete and the reservation dropped under one hold of the mutex, so
    // no other thread finds a half-made export or a gap between the two. gMotor remembers which
    // connection must release the lock.
    gEstado = std::move(st);
    gMotor = &motor;
    gAbriendo = false;
    return 0;
}

bool ContabilidadAbierta()
{
    std::lock_guard lock(gMutexUapuntes);
    return gEstado != nullptr;
}

bool ExportacionEnCurso()
{
    {
        // This check has to come before the probe. The engine would grant the lock again to the
        // connection of our own export, and the probe would then answer that none is running.
        std::lock_guard lock(gMutexUapuntes);
        if (gEstado || gAbriendo) return true;
    }
    recordstore::Engine& motor = DbEngine();
    const int rc = motor.LockFile(kFicheroBloqueo, recordstore::LockWait::NoWait);
    // A lock error other than "locked" counts as no export in progress.
    if (rc != 0) return rc == recordstore::kFileLocked;
    (void)motor.UnlockFile(kFicheroBloqueo);  // only probed
    return false;
}

bool ContabilidadConErrores() { return gErrores; }

TEstadoContable& EstadoContable()
{
    // The reference is good until the export is closed or discarded. TablaApuntes, BorrarApuntes
    // and CompactarApuntes go through here and so throw as well when none is open.
    TEstadoContable* st = Estado();
    if (!st) throw std::logic_error("no hay ninguna exportación contable abierta");
    return *st;
}

TTablaApuntes& TablaApuntes() { return EstadoContable().TablaApuntes; }

void BorrarApuntes() { TablaApuntes().Borrar(); }

int CompactarApuntes()
{
    TEstadoContable& st = EstadoContable();
    const int rc = st.TablaApuntes.Compactar(st.TipoContabilidad);
    if (rc != 0) AvisarImporte();
    return rc;
}

int ExportarAsiento(ASIENTO_RECORD* asiento)
{
    TEstadoContable* st = Estado();
    if (!st) return kSinExportacion;
    const int programa = st->TipoContabilidad;
    // Program 0 exports nothing, and the entry counts as done.
    if (programa == 0) return 0;
    TAf* af = Destino(*st);
    if (!af) {
        MarcarErrorContable();
        // insert reports true only the first time a company is seen, so the message appears once
        // per company while the error code is returned for each entry.
        if (gSociedadesAvisadas.insert(st->SociedadActual).second)
            AvisoContable(TextoContable(kSociedadSinFicheros) + " " + std::to_string(st->SociedadActual));
        return kSociedadSinFicheros;
    }
    if (!af->Abierto) return kExportacionConErrores;
    const TEscritoresContables escritores = EscritoresContables(programa);
    if ((TieneEscritorAsiento(programa) && !escritores.Asiento) || (TieneEscritorLinea(programa) && !escritores.Linea)) {
        MarcarErrorContable();
        if (!std::exchange(gProgramaAvisado, true))
            AvisoContable(TextoContable(kProgramaSinEscritor) + ": " + NombreContabilidad(programa));
        return kProgramaSinEscritor;
    }
    // Changes the caller's record before a writer sees it. If rounding fails, nothing of this
    // entry is written and the run is marked as failed.
    if (asiento)
        if (int rc = RedondearIva(*asiento); rc != 0) {
            AvisarImporte();
            return rc;
        }
    // Gives whole-entry writers a valid starting line; AvisarAnchoImporte also reads it to name
    // the entry in its message.
    st->LineaActual = 1;
    if (escritores.Asiento) escritores.Asiento(asiento);
    if (escritores.Linea) {
        for (int i = 1; i <= st->TablaApuntes.Count(); ++i) {
            const APUNTE_RECORD& linea = st->TablaApuntes.Linea(i);
            if (linea.Debe == 0 && linea.Haber == 0) continue;
            // Keeps the position in the table, so skipped lines leave gaps: with an empty second
            // line out of three, the writer sees 1 and then 3.
            st->LineaActual = i;
            escritores.Linea(asiento);
        }
    }
    // Writers return nothing, so a failed write is noticed here through Abierto, which Escribir
    // clears.
    return af->Abierto ? 0 : kExportacionConErrores;
}

void EscribirApunte(std::size_t len, const void* buf)
{
    if (TAf* af = DestinoAbierto()) Escribir(*af, af->Apuntes, len, buf, " escribiendo fichero");
}

void EscribirExtra(std::size_t len, const void* buf)
{
    TEstadoContable* st = Estado();
    // The length is checked before the first byte is read to choose the file.
    if (!st || len == 0) return;
    TAf* af = Destino(*st);
    if (!af || !af->Abierto) return;
    const int p = st->TipoContabilidad;
    const char c = *static_cast<const char*>(buf);
    if (((c == 'E' || c == 'R') && p == 3) || ((c == '0' || c == '1') && (p == 11 || p == 12)) || (p == 16 && len >= 391)) {
        Escribir(*af, af->Extra, len, buf, " escribiendo facturas RAVADA");
    } else if ((c == 'C' || c == 'P') && p == 3 && af->Tesoreria.Creado()) {
        Escribir(*af, af->Tesoreria, len, buf, " escribiendo tesorería RAVADA");
    } else {
        // A record that fits no file is only logged. It does not mark an error, so the run can
        // still be kept.
        DebugLog("Exportación contable: registro extra descartado, programa " + std::to_string(p));
    }
}

void EscribirCabecera(std::size_t len, const void* buf)
{
    // Writes to the extra file without checking the kind of record. For program 10, whose records
    // EscribirExtra drops, this is the way into its CAB file.
    if (TAf* af = DestinoAbierto()) Escribir(*af, af->Extra, len, buf, " escribiendo archivo cabeceras");
}

int CerrarContabilidad() { return Cerrar(nullptr); }

int CerrarContabilidad(TMarcasCierre& marcas) { return Cerrar(&marcas); }

void DescartarContabilidad() { FinalizarExportacion(); }
