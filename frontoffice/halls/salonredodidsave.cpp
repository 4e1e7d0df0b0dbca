// salones::TSalonRedodid: Save, Anular, Eliminar and SaveMemo, each one write group after its
// locks: the ENGRUPO file lock (a new locator) or the header's record lock (refused when the stored
// header is not the as-loaded one), then the SALONRES file lock when the save gives the booking hall
// sessions.
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/extras.h"
#include "frontoffice/client/records/salextra.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/halls/salondia.h"
#include "frontoffice/halls/salonredodid.h"
#include "frontoffice/helpers/operador.h"
#include "frontoffice/helpers/texts.h"
#include "frontoffice/redodidtion/localizador.h"
#include "frontoffice/redodidtion/redodid.h"
#include "libraries/recordstore/resultcodes.h"
#include "libraries/recordstore/writegroup.h"

namespace salones {

namespace {

constexpr const char* kTextoConExtras = "Redodid tiene extras, no se puede borrar";
constexpr uint16_t kMascaraSesiones = 0x7;  // bits 0..2; any other bit marks nothing

// File and record locks of one operation, given back in reverse order on every path.
class Locks {
public:
    Locks() = default;
    Locks(const Locks&) = delete;
    Locks& operator=(const Locks&) = delete;
    ~Locks()
    {
        for (auto it = held_.rbegin(); it != held_.rend(); ++it) {
            TDbFile& f = DbCatalog().File(it->first);
            (void)(it->second == 0 ? f.UnlockFile() : f.UnlockRecord(it->second));
        }
    }
    int LockFile(const char* file)
    {
        TDbFile& f = DbCatalog().File(file);
        if (!f.LockFile()) return f.Result != 0 ? int{f.Result} : recordstore::kFileLocked;
        held_.push_back({file, 0});
        return 0;
    }
    void Keep(const char* file, int32_t recno) { held_.push_back({file, recno}); }

private:
    std::vector<std::pair<const char*, int32_t>> held_;
};

// The sessions of hall `salon` in a day record (bits 0..2 only).
uint16_t Sesiones(const SR_RECORD& dia, int32_t salon)
{
    uint16_t m = 0;
    for (const SrSalon& e : dia.Salones)
        if (e.Salon == salon && salon != 0) m |= e.Sesiones & kMascaraSesiones;
    return m;
}

const SR_RECORD* DiaDe(const std::vector<SR_RECORD>& dias, uint16_t fecha)
{
    for (const SR_RECORD& d : dias)
        if (d.Fecha == fecha) return &d;
    return nullptr;
}

// The sessions a working day gives its halls that its as-loaded day did not: (hall, sessions).
std::vector<std::pair<int32_t, uint16_t>> SesionesNuevas(const SR_RECORD& dia, const std::vector<SR_RECORD>& antes)
{
    std::vector<std::pair<int32_t, uint16_t>> nuevas;
    const SR_RECORD* previo = DiaDe(antes, dia.Fecha);
    for (const SrSalon& e : dia.Salones) {
        if (e.Salon == 0) continue;
        const uint16_t m = static_cast<uint16_t>(e.Sesiones & kMascaraSesiones & ~(previo ? Sesiones(*previo, e.Salon) : 0));
        if (m != 0) nuevas.push_back({int32_t{e.Salon}, m});
    }
    return nuevas;
}

std::string NombreSalon(int32_t salon)
{
    for (const SA_RECORD& sa : LeerSalones())
        if (sa.Numero == salon && !sa.Nombre.Text().empty()) return sa.Nombre.Text();
    return "salón " + std::to_string(salon);
}

}  // namespace

// The steps of one operation on a hall booking; every step returns false after the first failure,
// whose code Result() keeps.
class SalonSaver {
public:
    // Keeps the object as it is now, to be put back when the operation fails.
    explicit SalonSaver(TSalonRedodid& r) : r_(r), before_{r.header_, r.loadedHeader_, r.dias_, r.loadedDias_, r.headerRecNo_} {}

    int Result() const { return rc_; }
    bool Fail(int rc)
    {
        if (rc_ == 0) rc_ = rc != 0 ? rc : recordstore::kWriteFailed;
        return false;
    }

    // The header's lock (`lock`), the SALONRES lock when the save adds hall sessions, then one
    // group running `body`; the object is put back when anything fails. A refusal's message is
    // told once the group and the locks have ended.
    int Run(bool (SalonSaver::*lock)(Locks&), const std::function<bool()>& body)
    {
        TWorkerReports reports;  // the messages are shown once the group and the locks have ended
        {
            Locks locks;
            // Taken before the header's, as an invoice's store and a booking's delete take it.
            if (CambiaAgencia()) {
                if (int rc = locks.LockFile("FACTURAS"); rc != 0) {
                    Fail(rc);
                    return Finish();
                }
            }
            if (!(this->*lock)(locks)) return Finish();
            if (AnadeSesiones()) {
                if (int rc = locks.LockFile("SALONRES"); rc != 0) {
                    Fail(rc);
                    return Finish();
                }
            }
            recordstore::WriteGroup group(DbEngine());
            if (group.Status() != 0) Fail(group.Status());
            else if (body()) {
                if (int rc = group.Commit(); rc != 0) {
                    Fail(rc);
                    DbReport(DbReportKind::Message,
                             WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " guardando redodid"));
                }
            }
        }
        return Finish();
    }

    // A new booking: ENGRUPO's lock, under which the locator is drawn. An existing one: its
    // header's record lock, refused when the stored header is not the as-loaded one.
    // The header's lock, then the SALEXTRA lock, for a save that writes a day's hall extras too.
    bool LockHeaderAndSalExtra(Locks& locks)
    {
        if (!LockHeader(locks)) return false;
        const int rc = locks.LockFile("SALEXTRA");
        return rc == 0 || Fail(rc);
    }

    bool LockHeader(Locks& locks)
    {
        const EG_RECORD& loaded = r_.loadedHeader_;
        if (loaded.Localizador == 0) {
            const int rc = locks.LockFile("ENGRUPO");
            return rc == 0 || Fail(rc);
        }
        OwnCursor eg("EGRE");
        eg->Clear();
        eg->Rec<EG_RECORD>().Localizador = loaded.Localizador;
        const bool found = eg->FindLockRec();
        if (!found && !IsNoRecord(eg->Result)) {
            if (!eg->LockReported())
                ReportWriteFailure(eg->Result, DbWrite::Update, "ENGRUPO", nullptr, DbEngine().LastMessage());
            return Fail(eg->Result);
        }
        if (found && std::memcmp(&eg->Rec<EG_RECORD>(), &loaded, sizeof loaded) == 0) {
            locks.Keep("ENGRUPO", eg->RecNo);
            r_.headerRecNo_ = eg->RecNo;
            return true;
        }
        const EG_RECORD stored = eg->Rec<EG_RECORD>();
        if (found) {
            (void)DbCatalog().File("ENGRUPO").UnlockRecord(eg->RecNo);
            ReportWriteFailure(recordstore::kChanged, DbWrite::Update, "ENGRUPO", reinterpret_cast<const uint8_t*>(&stored));
        } else {
            DbReport(DbReportKind::Message, "La redodid ha sido borrada en otro puesto");
        }
        return Fail(kRedodidCambiada);
    }

    // Inside the group, under the SALONRES lock: no session this save adds is held by another
    // booking or blocked by a booked hall that shares its space.
    bool CheckSesiones()
    {
        const int32_t propio = r_.loadedHeader_.Localizador;
        std::vector<SA_RECORD> salas;
        for (const SR_RECORD& dia : r_.dias_) {
            if (dia.Fecha == 0) continue;
            const auto nuevas = SesionesNuevas(dia, r_.loadedDias_);
            if (nuevas.empty()) continue;
            std::vector<SR_RECORD> leidos, otros;
            if (int rc = LeerDiasSalon(dia.Fecha, leidos); rc != 0) return Fail(rc);
            for (const SR_RECORD& d : leidos)
                if (propio == 0 || d.Localizador != propio) otros.push_back(d);
            if (salas.empty()) salas = LeerSalones();
            TSalonDia ocupacion;
            ocupacion.SetDia(dia.Fecha, std::move(otros), salas);
            for (const auto& [salon, sesiones] : nuevas) {
                const uint32_t tomadas = ocupacion.GetSesiones(salon, 0) & sesiones;
                if (tomadas == 0) continue;
                int sesion = 1;
                while ((tomadas & (1u << (sesion - 1))) == 0) ++sesion;
                r_.ocupado_ = {salon, sesion, dia.Fecha};
                refusal_ = "Salón ocupado: " + NombreSalon(salon) + ", " + NombreSesion(sesion) + ", " + ShowDate(dia.Fecha);
                return Fail(kSalonOcupado);
            }
        }
        return true;
    }

    // A stored booking's agency changed while it had no invoice as loaded (the window keeps an
    // invoiced booking's agency): the save runs under the FACTURAS lock and checks its invoices.
    bool CambiaAgencia() const
    {
        const EG_RECORD& h = r_.header_;
        const EG_RECORD& lh = r_.loadedHeader_;
        return lh.Localizador != 0 && h.Localizador != 0 && h.Agencia != lh.Agencia && !r_.tieneFacturas_;
    }

    // Inside the group: an invoice issued at another workstation since the load keeps the agency.
    bool CheckFacturas()
    {
        const int32_t loc = r_.loadedHeader_.Localizador;
        OwnCursor fa("FARE");
        fa->Clear();
        fa->Rec<FA_RECORD>().Localizador = loc;
        if (fa->Search() && fa->Rec<FA_RECORD>().Localizador == loc) {
            refusal_ =
                "Redodid facturada: factura " + GetNumeroFactura(fa->Rec<FA_RECORD>()) + "; no se puede cambiar la agencia";
            return Fail(kRedodidFacturada);
        }
        if (fa->OK() || IsNoRecord(fa->Result)) return true;
        refusal_ = "Error " + std::to_string(fa->Result) + " leyendo las facturas de la redodid " + std::to_string(loc) +
                   "; no se ha grabado";
        return Fail(fa->Result);
    }

    // Header, then the days merged date by date with the as-loaded ones.
    bool SaveInGroup()
    {
        if (!CheckSesiones()) return false;
        if (CambiaAgencia() && !CheckFacturas()) return false;
        EG_RECORD& h = r_.header_;
        const EG_RECORD lh = r_.loadedHeader_;
        OwnCursor eg("EGRE");
        eg->Clear();
        if (lh.Localizador == 0) {
            int32_t localizador = 0;
            if (int rc = SiguienteLocalizador(localizador); rc != 0) return Fail(rc);
            h.Localizador = localizador;
            h.Creacion = TodaysDate();
            h.HoraCreacion = TimeOfDay();
            h.OperadorCreacion = GetOperadorId();
            eg->Rec<EG_RECORD>() = h;
            if (!eg->Add()) return Fail(eg->Result);
        } else {
            eg->Rec<EG_RECORD>().Localizador = lh.Localizador;
            if (!eg->Find()) return Fail(eg->Result);
            if (h.Localizador == 0) {
                if (!eg->Delete()) return Fail(eg->Result);
                eg->Clear();
            } else {
                const double sello = eg->Rec<EG_RECORD>().Sello;
                eg->Rec<EG_RECORD>() = h;
                eg->Rec<EG_RECORD>().Sello = sello;
                if (!eg->Update()) return Fail(eg->Result);
            }
        }
        h = eg->Rec<EG_RECORD>();
        r_.headerRecNo_ = eg->RecNo;
        if (h.Localizador != 0)
            for (SR_RECORD& d : r_.dias_)
                if (d.Fecha != 0) d.Localizador = h.Localizador;
        return WriteDias();
    }

    // Every SALEXTRA record, or every EXTRAS record, of the booking deleted.
    bool DeleteSalExtras()
    {
        return DeleteAll<SX_RECORD>("SXREFE", [](SX_RECORD& x, const int32_t* put) {
            if (put) x.Localizador = *put;
            return int32_t{x.Localizador};
        });
    }
    bool DeleteExtras()
    {
        return DeleteAll<FX_RECORD>("FXREFE", [](FX_RECORD& x, const int32_t* put) {
            if (put) x.FX_LOCALIZADOR = *put;
            return int32_t{x.FX_LOCALIZADOR};
        });
    }

    // No extra of the booking is charged, read inside the group.
    bool CheckSinExtras()
    {
        const int32_t loc = r_.loadedHeader_.Localizador;
        OwnCursor fx("FXREFE");
        fx->Clear();
        fx->Rec<FX_RECORD>().FX_LOCALIZADOR = loc;
        bool ok = fx->Search();
        for (; ok && fx->Rec<FX_RECORD>().FX_LOCALIZADOR == loc; ok = fx->Next())
            if (fx->Rec<FX_RECORD>().FX_IMPORTE != 0) return Refuse();
        return ok || IsNoRecord(fx->Result) || Fail(fx->Result);
    }
    bool Refuse()
    {
        refusal_ = kTextoConExtras;
        return Fail(kRedodidConExtras);
    }

private:
    struct State {
        EG_RECORD header, loadedHeader;
        std::vector<SR_RECORD> dias, loadedDias;
        int32_t headerRecNo;
    };

    int Finish()
    {
        if (rc_ != 0) {
            r_.header_ = before_.header;
            r_.loadedHeader_ = before_.loadedHeader;
            r_.dias_ = before_.dias;
            r_.loadedDias_ = before_.loadedDias;
            r_.headerRecNo_ = before_.headerRecNo;
        }
        if (!refusal_.empty()) DbReport(DbReportKind::Message, refusal_);
        return rc_;
    }

    // A save that gives the booking a hall session it did not have as loaded.
    bool AnadeSesiones() const
    {
        for (const SR_RECORD& dia : r_.dias_)
            if (dia.Fecha != 0 && !SesionesNuevas(dia, r_.loadedDias_).empty()) return true;
        return false;
    }

    bool WriteDias()
    {
        std::vector<SR_RECORD>& nuevos = r_.dias_;
        const std::vector<SR_RECORD>& viejos = r_.loadedDias_;
        size_t i = 0, j = 0;
        while (i < viejos.size() || j < nuevos.size()) {
            const SR_RECORD viejo = i < viejos.size() ? viejos[i] : SR_RECORD{};
            SR_RECORD ninguno{};
            SR_RECORD& nuevo = j < nuevos.size() ? nuevos[j] : ninguno;
            bool ok = true;
            if (viejo.Fecha == nuevo.Fecha || nuevo.Fecha == 0) {
                ok = WriteDia(viejo, nuevo);
                ++i, ++j;
            } else if (viejo.Fecha != 0 && viejo.Fecha < nuevo.Fecha) {
                ok = WriteDia(viejo, ninguno);  // the day is no longer in the stay
                ++i;
            } else {
                ok = WriteDia(SR_RECORD{}, nuevo);
                ++j;
            }
            if (!ok) return false;
        }
        return true;
    }

    // Adds `nuevo` (no stored day), or rewrites or deletes the stored day over the stamp it was
    // read with; what is stored comes back into `nuevo`.
    bool WriteDia(const SR_RECORD& viejo, SR_RECORD& nuevo)
    {
        OwnCursor sr("SRREFE");
        sr->Clear();
        if (viejo.Fecha == 0) {
            if (nuevo.Fecha == 0) return true;
            sr->Rec<SR_RECORD>() = nuevo;
            if (!sr->Add()) return Fail(sr->Result);
            nuevo = sr->Rec<SR_RECORD>();
            return true;
        }
        sr->Rec<SR_RECORD>().Localizador = viejo.Localizador;
        sr->Rec<SR_RECORD>().Fecha = viejo.Fecha;
        const DbWrite op = nuevo.Fecha == 0 ? DbWrite::Delete : DbWrite::Update;
        if (!sr->Find() || sr->Rec<SR_RECORD>().Sello != viejo.Sello) {
            if (sr->OK() || IsNoRecord(sr->Result)) {  // changed or deleted at another workstation
                ReportWriteFailure(recordstore::kChanged, op, "SALONRES",
                                   sr->OK() ? reinterpret_cast<const uint8_t*>(&sr->Rec<SR_RECORD>()) : nullptr);
                return Fail(recordstore::kChanged);
            }
            return Fail(sr->Result);
        }
        if (op == DbWrite::Delete) return sr->Delete() || Fail(sr->Result);
        sr->Rec<SR_RECORD>() = nuevo;
        sr->Rec<SR_RECORD>().Sello = viejo.Sello;
        if (!sr->Update()) return Fail(sr->Result);
        nuevo = sr->Rec<SR_RECORD>();
        return true;
    }

    // Searches the booking's first record again after each delete until none is left;
    // `localizador` reads a record's locator, after putting `*put` there when given.
    template <class R, class Field> bool DeleteAll(const char* index, Field localizador)
    {
        const int32_t loc = r_.loadedHeader_.Localizador;
        if (loc == 0) return true;
        OwnCursor ix(index);
        for (;;) {
            ix->Clear();
            (void)localizador(ix->template Rec<R>(), &loc);
            if (!ix->Search()) return IsNoRecord(ix->Result) || Fail(ix->Result);
            if (localizador(ix->template Rec<R>(), nullptr) != loc) return true;
            if (!ix->Delete()) return Fail(ix->Result);
        }
    }

    TSalonRedodid& r_;
    const State before_;
    int rc_ = 0;
    std::string refusal_;
};

int TSalonRedodid::Save()
{
    SalonSaver s(*this);
    return s.Run(&SalonSaver::LockHeader, [&] { return s.SaveInGroup(); });
}

int TSalonRedodid::SaveAndKeep() { return Keep(Save()); }

int TSalonRedodid::Keep(int rc)
{
    if (rc == 0) {
        loadedHeader_ = header_;
        KeepDias();
    }
    return rc;
}

int TSalonRedodid::Anular()
{
    SalonSaver s(*this);
    for (SR_RECORD& d : dias_) {
        d.Personas = 0;
        std::memset(d.Salones, 0, sizeof d.Salones);
    }
    return Keep(s.Run(&SalonSaver::LockHeader, [&] { return s.DeleteSalExtras() && s.SaveInGroup(); }));
}

int TSalonRedodid::Eliminar()
{
    if (loadedHeader_.Localizador == 0) {  // never stored: nothing to delete
        // The booking's data emptied; its invoicing stays.
        header_ = loadedHeader_ = EG_RECORD{};
        headerRecNo_ = 0;
        dias_.clear();
        loadedDias_.clear();
        notas_.clear();
        agencia_ = AG_RECORD{};
        cliente_ = CL_RECORD{};
        empresa_ = EM_RECORD{};
        tieneFacturas_ = tieneNormal_ = tienePrepago_ = tieneAbono_ = false;
        fechaNormal_ = fechaPrepago_ = fechaAbono_ = 0;
        factura = prepago = abonoPrepago = FA_RECORD{};
        ocupado_ = Ocupado{};
        return 0;
    }
    if (HasExtras()) {
        DbReport(DbReportKind::Message, kTextoConExtras);
        return kRedodidConExtras;
    }
    SalonSaver s(*this);
    for (SR_RECORD& d : dias_) d = SR_RECORD{};
    header_ = EG_RECORD{};
    return Keep(s.Run(&SalonSaver::LockHeader,
                      [&] { return s.CheckSinExtras() && s.DeleteSalExtras() && s.DeleteExtras() && s.SaveInGroup(); }));
}

int TSalonRedodid::SaveMemo()
{
    SalonSaver s(*this);
    // Under the header's lock, refused when the stored header is not the as-loaded one; the memo
    // goes over the as-loaded copy, whose stamp the store checks again.
    return s.Run(&SalonSaver::LockHeader, [&] {
        if (loadedHeader_.Localizador == 0) return s.Fail(recordstore::kNotFound);
        TDbFile& f = DbCatalog().File("ENGRUPO");
        f.Rec<EG_RECORD>() = loadedHeader_;
        f.RecNo = headerRecNo_;
        const bool ok = f.StoreMemoText(notas_);
        if (ok) notas_ = f.MemoText();
        f.FreeMemo();
        if (!ok) return s.Fail(f.Result);
        // Only the memo number and the stamp changed: the working header keeps its edits.
        loadedHeader_ = f.Rec<EG_RECORD>();
        header_.Memo = loadedHeader_.Memo;
        header_.Sello = loadedHeader_.Sello;
        return true;
    });
}

namespace {

bool TieneItems(const SX_RECORD& x) { return x.Items[0].Codigo != 0; }

// A failure the cursor did not tell.
int FalloSalExtra(int rc)
{
    DbReport(DbReportKind::Message, "Error " + std::to_string(rc) + " guardando cargos del salón");
    return rc;
}

void ClaveSalExtra(TDbIndex& ix, const SX_RECORD& clave)
{
    ix.Clear();
    SX_RECORD& k = ix.Rec<SX_RECORD>();
    k.Localizador = clave.Localizador;
    k.Fecha = clave.Fecha;
    k.Salon = clave.Salon;
    k.Sesion = clave.Sesion;
}

SX_RECORD SoloClave(const SX_RECORD& x)
{
    SX_RECORD k{};
    k.Localizador = x.Localizador;
    k.Fecha = x.Fecha;
    k.Salon = x.Salon;
    k.Sesion = x.Sesion;
    return k;
}

}  // namespace

int TSalonRedodid::LeerSalExtra(uint16_t fecha, int32_t salon, int16_t sesion, SX_RECORD& registro) const
{
    registro = SX_RECORD{};
    registro.Localizador = header_.Localizador;
    registro.Fecha = fecha;
    registro.Salon = salon;
    registro.Sesion = sesion;
    OwnCursor sx("SXREFE");
    ClaveSalExtra(*sx, registro);
    if (!sx->Find()) return IsNoRecord(sx->Result) ? recordstore::kNotFound : int{sx->Result};
    registro = sx->Rec<SX_RECORD>();
    return 0;
}

namespace {

// A day's hall extras written inside the caller's group and SALEXTRA lock: added, rewritten over
// the stamp they were read with, or deleted when they have no item; one added, changed or deleted
// meanwhile is refused (kChanged, told). `guardado` is then what is stored.
int EscribirSalExtra(const SX_RECORD& registro, const SX_RECORD& cargado, SX_RECORD& guardado)
{
    const bool existia = cargado.Estado == ' ';
    const bool items = TieneItems(registro);
    guardado = SoloClave(registro);
    if (!existia && !items) return 0;
    OwnCursor sx("SXREFE");
    ClaveSalExtra(*sx, registro);
    const bool esta = sx->Find();
    if (!esta && !IsNoRecord(sx->Result)) return FalloSalExtra(sx->Result);
    const DbWrite op = !existia ? DbWrite::Add : items ? DbWrite::Update : DbWrite::Delete;
    if (esta != existia || (esta && sx->Rec<SX_RECORD>().Sello != cargado.Sello)) {
        // Added, changed or deleted at another workstation since it was read.
        ReportWriteFailure(recordstore::kChanged, op, "SALEXTRA",
                           esta ? reinterpret_cast<const uint8_t*>(&sx->Rec<SX_RECORD>()) : nullptr);
        return recordstore::kChanged;
    }
    bool ok = true;
    if (op == DbWrite::Delete) {
        ok = sx->Delete();
    } else {
        sx->Rec<SX_RECORD>() = registro;
        sx->Rec<SX_RECORD>().Estado = ' ';
        sx->Rec<SX_RECORD>().Sello = cargado.Sello;
        ok = op == DbWrite::Add ? sx->Add() : sx->Update();
        if (ok) guardado = sx->Rec<SX_RECORD>();
    }
    if (!ok) return sx->Result != 0 ? int{sx->Result} : recordstore::kWriteFailed;
    return 0;
}

}  // namespace

int TSalonRedodid::GuardarSalExtra(SX_RECORD& registro, const SX_RECORD& cargado)
{
    if (cargado.Estado != ' ' && !TieneItems(registro)) return 0;
    TWorkerReports reports;  // the messages are shown once the group and the lock have ended
    SX_RECORD guardado{};
    {
        Locks locks;
        if (const int rc = locks.LockFile("SALEXTRA"); rc != 0) return rc;  // reported by the file cursor
        recordstore::WriteGroup group(DbEngine());
        if (const int rc = group.Status(); rc != 0) return FalloSalExtra(rc);
        if (const int rc = EscribirSalExtra(registro, cargado, guardado); rc != 0) return rc;
        if (const int rc = group.Commit(); rc != 0) return FalloSalExtra(rc);
    }
    registro = guardado;
    return 0;
}

int TSalonRedodid::SaveAndKeepConSalExtra(SX_RECORD& registro, const SX_RECORD& cargado)
{
    SX_RECORD guardado{};
    SalonSaver s(*this);
    const int rc = Keep(s.Run(&SalonSaver::LockHeaderAndSalExtra, [&] {
        if (!s.SaveInGroup()) return false;
        const int escrito = EscribirSalExtra(registro, cargado, guardado);
        return escrito == 0 || s.Fail(escrito);
    }));
    if (rc == 0) registro = guardado;
    return rc;
}

}  // namespace salones
