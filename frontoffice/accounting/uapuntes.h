// The accounting export: one at a time over the whole database. It opens each company's files,
// takes the lines of one entry after another from the journal table, hands them to the writers of
// the configured program, and at the end keeps every file of the run or none.
//
//     TParametrosContables p = ...;            // program, folder, user ... (ParametrosContaux)
//     if (int rc = AbrirContabilidad(std::move(p)); rc) return rc;   // refused: another export
//     for each entry: BorrarApuntes(); add lines to TablaApuntes(); CompactarApuntes();
//                     EstadoContable().SociedadActual = company; ExportarAsiento(record or null);
//     rc = errors ? (DescartarContabilidad(), failure) : CerrarContabilidad();
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/accounting/apunte.h"
#include "frontoffice/accounting/taf.h"

struct ASIENTO_RECORD;
struct CX_RECORD;

// What an export is opened with.
struct TParametrosContables {
    int32_t TipoContabilidad = 0;  // program 1..18; 0 = no export (nothing is written)
    std::string DirContabilidad;   // export folder of the default writer
    std::string UsuarioConta;
    int32_t DiarioConta = 0;
    int32_t DigitosCuenta = 0;
    int32_t PosDigito = 0;  // insert-digit rule of the default writer
    std::string Digito;
    uint16_t FechaExportacion = 0;  // day of the run
    bool SoloCuentas = false;       // account masters only: no journal or extra files
    // One writer per company; none: a default writer (company 1, DirContabilidad).
    std::vector<std::unique_ptr<TAf>> ListaAf;
    void RegistrarAf(std::unique_ptr<TAf> af) { ListaAf.push_back(std::move(af)); }
};

// The parameters from the accounting settings: the folder is CONTAUX's, or the local data folder
// (localdata, its last character cut) when that is empty.
TParametrosContables ParametrosContaux(const CX_RECORD& contaux, std::string_view localdata, uint16_t fecha);

// The state of the open export, read by the programs' writers.
struct TEstadoContable {
    int32_t TipoContabilidad = 0;
    std::string DirContabilidad;
    std::string UsuarioConta;
    int32_t DiarioConta = 0;
    int32_t DigitosCuenta = 0;
    int32_t PosDigito = 0;
    std::string Digito;
    uint16_t FechaExportacion = 0;
    bool SoloCuentas = false;
    int32_t SociedadActual = 0;  // company whose writer receives output; 0 = the first writer
    int32_t LineaActual = 0;     // 1-based line of TablaApuntes the line writer writes
    std::vector<std::unique_ptr<TAf>> ListaAf;
    TTablaApuntes TablaApuntes;
};

// Opens an export: takes the database-wide export lock on the calling thread's connection
// without waiting, then makes every writer's journal and extra files (temporary names). 0: open
// (a file that could not be made is reported and puts the run in error); kExportacionOcupada:
// another workstation or connection has an export open; kExportacionAbierta: this one has.
// Nothing changes when refused.
[[nodiscard]] int AbrirContabilidad(TParametrosContables parametros);
bool ContabilidadAbierta();
// An export is open or opening in this program, or another connection holds the export's lock
// (probed without waiting on the calling thread's connection, which never holds it then).
bool ExportacionEnCurso();
// A file of the run could not be made or written, an entry found no writer or a sum overflowed.
bool ContabilidadConErrores();

// The open export's state (std::logic_error when none is open). Driven from one thread at a time.
TEstadoContable& EstadoContable();
TTablaApuntes& TablaApuntes();

void BorrarApuntes();
// Compacts the table for the export's program; 0 or kContableFueraDeRango (run in error).
[[nodiscard]] int CompactarApuntes();
// Writes the entry in the table through the program's writers: rounds the record's VAT register
// first (when given), then the whole-entry writer, then the line writer for every line that
// carries an amount. 0; kSociedadSinFicheros for a company with no writer; kProgramaSinEscritor;
// kExportacionConErrores when the company's files failed earlier; kContableFueraDeRango. Every
// failure but the last of these puts the run in error; all of them are reported once.
[[nodiscard]] int ExportarAsiento(ASIENTO_RECORD* asiento);

// Bytes to the current company's journal file, or to its second or third file (chosen by the
// record's first byte, its length and the program). Nothing when the writer is not open. A failed
// write is reported once and stops that company's writing.
void EscribirApunte(std::size_t len, const void* buf);
void EscribirExtra(std::size_t len, const void* buf);
// Bytes to the current company's second file whatever the record holds (the header file of
// program 10). A failed write is reported ("... escribiendo archivo cabeceras") and stops that
// company's writing, as above.
void EscribirCabecera(std::size_t len, const void* buf);

// Ends the export keeping its files: the account masters are written, the end records of
// programs 15 and 2 appended, and every file of the run takes its final name. 0, or
// kExportacionConErrores when the run was in error: then, as when discarding, none of its files
// is kept and the previous run's stay. The lock is released either way.
[[nodiscard]] int CerrarContabilidad();
// What a run writes into the database with the files it keeps (the marks of the documents it
// exported), in one write group on the export's connection: Escribir opens the group and writes,
// leaving no group open when it fails; Confirmar commits; Deshacer rolls back.
class TMarcasCierre {
public:
    virtual ~TMarcasCierre() = default;
    [[nodiscard]] virtual int Escribir() = 0;
    [[nodiscard]] virtual int Confirmar() = 0;
    virtual void Deshacer() = 0;
};
// CerrarContabilidad with the marks, in this order: files complete, marks written, files take
// their final names, marks committed, lock released. 0; kExportacionConErrores (run in error or a
// file not kept: nothing marked, the previous files stay); the failure of Escribir (nothing kept);
// kMarcasNoGuardadas: the files were kept but the commit failed (reported).
[[nodiscard]] int CerrarContabilidad(TMarcasCierre& marcas);
// Ends the export deleting its files; the previous run's stay. The lock is released.
void DescartarContabilidad();

// Where the export's messages go (a beeping message box, shown on the main thread while the
// export's thread waits, once the window layer installs it); by default the database client's
// reporter (dbreport.h). Called from the export's thread.
void SetAvisoContable(std::function<void(const std::string& texto)> aviso);
