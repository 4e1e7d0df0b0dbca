// TUpdateCupos: the allotment nights rewritten from the contract and its release entries.
#include "frontoffice/booking/updatecupos.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

#include "frontoffice/booking/updatemsg.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/windows/messages.h"
#include "frontoffice/helpers/calcdisponible.h"
#include "libraries/recordstore/writegroup.h"

namespace {

constexpr int kNiveles = 4;
constexpr int kTipos = 10;

bool Covers(uint16_t desde, uint16_t hasta, uint32_t noche) { return hasta != 0 && desde <= noche && noche <= hasta; }

int32_t ReservedTotal(const CQ_RECORD& n)
{
    int32_t total = 0;  // fields of packed records are read one by one, never bound to references
    for (const CqNivel& l : n.Niveles)
        for (int t = 0; t < kTipos; ++t) total += l.Reservadas[t];
    return total;
}

// The levels with a release date in ascending order of it (equal dates keep their order), the empty
// ones after them; each level moves with its reserved counts.
void OrderLevels(CQ_RECORD& n)
{
    std::stable_sort(std::begin(n.Niveles), std::end(n.Niveles), [](const CqNivel& a, const CqNivel& b) {
        const uint32_t ka = a.Liberacion == 0 ? 0x10000u : a.Liberacion;
        const uint32_t kb = b.Liberacion == 0 ? 0x10000u : b.Liberacion;
        return ka < kb;
    });
}

// Takes level `i` (0-based) out of the night: the higher levels move down one place and the last one
// becomes empty. Its reserved counts are dropped, or, when `keepReserved` (the contract no longer
// covers the night, but its bookings still hold their rooms), added to the first level's. A night
// without that level is left alone.
void RemoveLevel(CQ_RECORD& n, int i, bool keepReserved)
{
    if (n.Niveles[i].Liberacion == 0) return;
    const CqNivel removed = n.Niveles[i];
    for (int k = i; k + 1 < kNiveles; ++k) n.Niveles[k] = n.Niveles[k + 1];
    n.Niveles[kNiveles - 1] = CqNivel{};
    if (keepReserved)
        for (int t = 0; t < kTipos; ++t)
            n.Niveles[0].Reservadas[t] = static_cast<int16_t>(n.Niveles[0].Reservadas[t] + removed.Reservadas[t]);
}

// A level left in its place without release date and rooms: the contract no longer covers the night,
// and its bookings keep their counts.
void ClearLevel(CqNivel& l)
{
    l.Liberacion = 0;
    std::memset(l.Cupo, 0, sizeof l.Cupo);
}

// A night without levels keeps all its reserved counts on the first level, where the booking save
// counts on a night without levels.
void GatherReserved(CQ_RECORD& n)
{
    for (int k = 1; k < kNiveles; ++k) {
        for (int t = 0; t < kTipos; ++t)
            n.Niveles[0].Reservadas[t] = static_cast<int16_t>(n.Niveles[0].Reservadas[t] + n.Niveles[k].Reservadas[t]);
        n.Niveles[k] = CqNivel{};
    }
}

bool SameContract(const CP_RECORD& a, int16_t agencia, uint16_t hasta) { return a.Agencia == agencia && a.Hasta == hasta; }

// A write refused because the stored record is no longer the one read.
int Stale(const char* file, DbWrite op, const uint8_t* stored)
{
    ReportWriteFailure(recordstore::kChanged, op, file, stored);
    return recordstore::kChanged;
}

}  // namespace

TUpdateCupos::TUpdateCupos() = default;

TUpdateCupos::~TUpdateCupos()
{
    group_.reset();  // an edit SaveDias did not commit is rolled back
    HideMsg();
}

void TUpdateCupos::ShowMsg()
{
    if (msg_) return;
    msg_.reset(Create<TUpdateMsg>(nullptr));
    msg_->Show();
}

void TUpdateCupos::HideMsg() { msg_.reset(); }

int TUpdateCupos::Fail(int code)
{
    group_.reset();
    ClearDias();
    releases_ = {};
    HideMsg();
    failure_ = code;
    return code;
}

int TUpdateCupos::LockNights(int16_t agencia, std::initializer_list<std::pair<uint16_t, uint16_t>> periodos)
{
    std::vector<TKeyLock> keys;
    for (const auto& [desde, hasta] : periodos)
        for (uint32_t d = desde; d != 0 && d <= hasta; ++d) keys.push_back(TKeyLock::Cupo(agencia, static_cast<uint16_t>(d)));
    // All of them in one call, so they are taken in key order.
    if (!group_) return claves_.Lock(std::move(keys)) ? 0 : claves_.Result();
    for (const TKeyLock& key : keys)
        if (!claves_.Holds(key) && !claves_.TryLock(key)) {
            DbReport(DbReportKind::Message, "Otro puesto está grabando los mismos días; repita la operación");
            return claves_.Result();
        }
    return 0;
}

int TUpdateCupos::OpenGroup()
{
    if (group_) return 0;
    group_ = std::make_unique<recordstore::WriteGroup>(DbEngine());
    if (const int rc = group_->Status(); rc != 0) {
        group_.reset();
        DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando cupos"));
        return rc;
    }
    return 0;
}

CP_RECORD TUpdateCupos::GetRelease(int n) const { return n >= 1 && n <= kNiveles ? releases_[n - 1] : CP_RECORD{}; }

void TUpdateCupos::ClearDias() { dias_.clear(); }

int TUpdateCupos::LoadDias(int16_t agencia, uint16_t desde, uint16_t hasta)
{
    ClearDias();
    if (desde == 0 || hasta < desde) return 0;
    OwnCursor cq("CQAGFE");
    cq->Clear();
    cq->Rec<CQ_RECORD>().Agencia = agencia;
    cq->Rec<CQ_RECORD>().Noche = desde;
    bool ok = cq->Search();
    dias_.reserve(static_cast<size_t>(hasta - desde + 1));
    for (uint32_t d = desde; d <= hasta; ++d) {
        // A second record of a night already taken is passed over.
        while (ok && cq->Rec<CQ_RECORD>().Agencia == agencia && cq->Rec<CQ_RECORD>().Noche < d) ok = cq->Next();
        if (!ok && !IsNoRecord(cq->Result)) {
            ClearDias();
            return cq->Result;
        }
        Noche n{};
        if (ok && cq->Rec<CQ_RECORD>().Agencia == agencia && cq->Rec<CQ_RECORD>().Noche == d) {
            n.rec = n.leida = cq->Rec<CQ_RECORD>();
            n.recno = cq->RecNo;
            ok = cq->Next();
        } else {
            n.rec.Agencia = agencia;
            n.rec.Noche = static_cast<uint16_t>(d);
            n.leida = n.rec;
        }
        dias_.push_back(n);
    }
    if (!ok && !IsNoRecord(cq->Result)) {
        ClearDias();
        return cq->Result;
    }
    return 0;
}

int TUpdateCupos::CheckNights(int16_t agencia, uint16_t desde, uint16_t hasta) const
{
    size_t i = 0;
    for (uint32_t d = desde; d <= hasta; ++d, ++i) {
        const uint16_t copia = i < dias_.size() ? uint16_t{dias_[i].rec.Noche} : uint16_t{0};
        if (copia == d && dias_[i].rec.Agencia == agencia) continue;
        ErrorMessage("Error de fechas en actualizar cupos " + ShowDate(copia) + " " + ShowDate(static_cast<uint16_t>(d)), false);
        return kErrorFechasCupos;
    }
    return 0;
}

int TUpdateCupos::SetRelease(const CP_RECORD& old, const CP_RECORD& nuevo) { return Release(old, nuevo, false); }

// `contrato`: called by a contract rewrite, whose entries carry the new period (zero when the
// contract goes); nights of the old period outside it are no longer the contract's.
int TUpdateCupos::Release(const CP_RECORD& old, const CP_RECORD& nuevo, bool contrato)
{
    if (failure_ != 0) return failure_;
    ShowMsg();
    int16_t agencia = nuevo.Agencia;
    uint16_t desde = nuevo.Desde, hasta = nuevo.Hasta;
    if (old.Hasta != 0) {  // the union of both periods
        agencia = old.Agencia;
        desde = old.Desde;
        hasta = old.Hasta;
        if (nuevo.Desde != 0 && nuevo.Desde < desde) desde = nuevo.Desde;
        if (nuevo.Hasta != 0 && nuevo.Hasta > hasta) hasta = nuevo.Hasta;
    }
    const int nivel = old.Nivel != 0 ? int{old.Nivel} : int{nuevo.Nivel};
    if (nivel < 1 || nivel > kNiveles || desde == 0 || hasta < desde)
        throw std::invalid_argument("TUpdateCupos::SetRelease: entrada sin nivel 1..4 o sin periodo");
    if (old.Agencia != 0 && nuevo.Agencia != 0 && old.Agencia != nuevo.Agencia)
        throw std::invalid_argument("TUpdateCupos::SetRelease: una entrada no cambia de agencia");

    if (int rc = LockNights(agencia, {{desde, hasta}}); rc != 0) return Fail(rc);
    if (int rc = OpenGroup(); rc != 0) return Fail(rc);
    if (dias_.empty())
        if (int rc = LoadDias(agencia, desde, hasta); rc != 0) return Fail(rc);
    if (int rc = CheckNights(agencia, desde, hasta); rc != 0) return Fail(rc);
    ApplyRelease(old, nuevo, nivel, desde, hasta, contrato);
    if (int rc = WriteRelease(old, nuevo); rc != 0) return Fail(rc);
    return 0;
}

void TUpdateCupos::ApplyRelease(const CP_RECORD& old, const CP_RECORD& nuevo, int nivel, uint16_t desde, uint16_t hasta,
                                bool contrato)
{
    // An entry that leaves CUPOAG moves the following entries down a level, so its level leaves the
    // nights the same way; an entry that stays keeps its level, and the nights it no longer covers
    // only lose their copy of it.
    const bool borrada = nuevo.Hasta == 0 || !HasCupoHabitaciones(nuevo);
    const int i = nivel - 1;
    size_t k = 0;
    for (uint32_t d = desde; d <= hasta; ++d, ++k) {
        CQ_RECORD& n = dias_[k].rec;
        const bool cubre = Covers(nuevo.Desde, nuevo.Hasta, d);
        const bool antes = Covers(old.Desde, old.Hasta, d);
        if (!borrada && cubre) {
            CqNivel& l = n.Niveles[i];
            l.Liberacion = DateSum(static_cast<uint16_t>(d), -int32_t{nuevo.Dias});
            std::memcpy(l.Cupo, nuevo.Habitaciones, sizeof l.Cupo);
            OrderLevels(n);  // so the levels keep matching the entries as SortReleases orders them
        } else if (borrada && (!contrato || cubre || antes)) {
            RemoveLevel(n, i, contrato && !cubre);
        } else if (!borrada && antes) {
            ClearLevel(n.Niveles[i]);
        }
    }
}

int TUpdateCupos::WriteRelease(const CP_RECORD& old, const CP_RECORD& nuevo)
{
    OwnCursor cp("CPAGFE");
    bool found = false;
    if (old.Hasta != 0) {
        cp->Clear();
        CP_RECORD& k = cp->Rec<CP_RECORD>();
        k.Agencia = old.Agencia;
        k.Hasta = old.Hasta;
        k.Nivel = old.Nivel;
        found = cp->Find();
        if (!found && !IsNoRecord(cp->Result)) return cp->Result;
    }
    const CP_RECORD stored = found ? cp->Rec<CP_RECORD>() : CP_RECORD{};
    // Changed elsewhere since it was read, or (a level new here) added elsewhere meanwhile.
    if (found && stored.Sello != old.Sello) return Stale("CUPOAG", DbWrite::Update, reinterpret_cast<const uint8_t*>(&stored));
    if (!found && old.Sello != 0) return Stale("CUPOAG", DbWrite::Update, nullptr);  // deleted elsewhere

    if (nuevo.Hasta == 0 || !HasCupoHabitaciones(nuevo)) {
        // The entry goes; the following entries of the contract move down one level.
        if (found) {
            if (!cp->Delete()) return cp->Result;
            std::vector<std::pair<int32_t, CP_RECORD>> following;
            cp->Clear();
            cp->Rec<CP_RECORD>() = stored;
            for (bool ok = cp->Search(); ok && SameContract(cp->Rec<CP_RECORD>(), old.Agencia, old.Hasta); ok = cp->Next())
                if (cp->Rec<CP_RECORD>().Nivel > old.Nivel) following.emplace_back(cp->RecNo, cp->Rec<CP_RECORD>());
            if (!IsNoRecord(cp->Result) && cp->Result != 0) return cp->Result;
            for (auto& [recno, rec] : following) {
                cp->Clear();
                cp->RecNo = recno;
                rec.Nivel = static_cast<int16_t>(rec.Nivel - 1);
                cp->Rec<CP_RECORD>() = rec;
                if (!cp->Update()) return cp->Result;
            }
        }
        return SortReleases(old.Agencia, old.Hasta);
    }
    CP_RECORD put = nuevo;
    if (found) {
        put.Sello = stored.Sello;
        cp->Rec<CP_RECORD>() = put;
        if (!cp->Update()) return cp->Result;
    } else {
        put.Sello = 0;
        cp->Clear();
        cp->Rec<CP_RECORD>() = put;
        if (!cp->Add()) return cp->Result;
    }
    return SortReleases(nuevo.Agencia, nuevo.Hasta);
}

int TUpdateCupos::SortReleases(int16_t agencia, uint16_t hasta)
{
    releases_ = {};
    OwnCursor cp("CPAGFE");
    cp->Clear();
    cp->Rec<CP_RECORD>().Agencia = agencia;
    cp->Rec<CP_RECORD>().Hasta = hasta;
    std::vector<std::pair<int32_t, CP_RECORD>> leidas;  // in level order
    bool ok = cp->Search();
    for (; ok && SameContract(cp->Rec<CP_RECORD>(), agencia, hasta) && leidas.size() < kNiveles; ok = cp->Next())
        leidas.emplace_back(cp->RecNo, cp->Rec<CP_RECORD>());
    if (!ok && !IsNoRecord(cp->Result)) return cp->Result;

    std::vector<CP_RECORD> orden;
    for (const auto& leida : leidas) orden.push_back(leida.second);
    std::stable_sort(orden.begin(), orden.end(), [](const CP_RECORD& a, const CP_RECORD& b) { return a.Dias > b.Dias; });
    // The record at place k takes level k + 1 and the data of the entry ordered k-th; only the data
    // moves between the records of the contract.
    for (size_t k = 0; k < leidas.size(); ++k) {
        const auto& [recno, rec] = leidas[k];
        CP_RECORD put = rec;
        put.Nivel = static_cast<int16_t>(k + 1);
        put.Dias = orden[k].Dias;
        std::memcpy(put.Reservado19, orden[k].Reservado19, sizeof put.Reservado19);
        std::memcpy(put.Habitaciones, orden[k].Habitaciones, sizeof put.Habitaciones);
        if (std::memcmp(&put, &rec, sizeof put) != 0) {
            cp->Clear();
            cp->RecNo = recno;
            cp->Rec<CP_RECORD>() = put;
            if (!cp->Update()) return cp->Result;
            put = cp->Rec<CP_RECORD>();
        }
        releases_[k] = put;
    }
    return 0;
}

int TUpdateCupos::WriteNight(TDbIndex& cq, Noche& n)
{
    OrderLevels(n.rec);
    if (n.rec.Niveles[0].Liberacion == 0) GatherReserved(n.rec);
    if (std::memcmp(&n.rec, &n.leida, sizeof n.rec) == 0) return 0;
    const bool keep = n.rec.Niveles[0].Liberacion != 0 || ReservedTotal(n.rec) != 0;
    auto findStored = [&]() {
        cq.Clear();
        cq.Rec<CQ_RECORD>().Agencia = n.rec.Agencia;
        cq.Rec<CQ_RECORD>().Noche = n.rec.Noche;
        return cq.Find();
    };
    if (n.recno != 0 && keep) {
        cq.Clear();
        cq.RecNo = n.recno;
        CQ_RECORD put = n.rec;
        put.Sello = n.leida.Sello;  // a night changed elsewhere since it was read is refused (9017)
        cq.Rec<CQ_RECORD>() = put;
        if (!cq.Update()) return cq.Result;
        n.rec = n.leida = cq.Rec<CQ_RECORD>();
    } else if (n.recno != 0) {
        // Deleted only while the stored night is still the one read.
        if (!findStored()) return IsNoRecord(cq.Result) ? Stale("CUPODET", DbWrite::Delete, nullptr) : cq.Result;
        if (cq.RecNo != n.recno || cq.Rec<CQ_RECORD>().Sello != n.leida.Sello)
            return Stale("CUPODET", DbWrite::Delete, cq.Buffer());
        if (!cq.Delete()) return cq.Result;
        CQ_RECORD vacia{};
        vacia.Agencia = n.rec.Agencia;
        vacia.Noche = n.rec.Noche;
        n.rec = n.leida = vacia;
        n.recno = 0;
    } else if (keep) {
        // Added only while no other workstation added the night meanwhile.
        if (findStored()) return Stale("CUPODET", DbWrite::Add, cq.Buffer());
        if (!IsNoRecord(cq.Result)) return cq.Result;
        cq.Clear();
        CQ_RECORD put = n.rec;
        put.Sello = 0;
        cq.Rec<CQ_RECORD>() = put;
        if (!cq.Add()) return cq.Result;
        n.rec = n.leida = cq.Rec<CQ_RECORD>();
        n.recno = cq.RecNo;
    }
    return 0;
}

int TUpdateCupos::SaveDias()
{
    if (failure_ != 0) return failure_;
    if (dias_.empty() && !group_) {
        HideMsg();
        return 0;
    }
    ShowMsg();
    if (int rc = OpenGroup(); rc != 0) return Fail(rc);
    {
        OwnCursor cq("CQAGFE");
        for (Noche& n : dias_)
            if (int rc = WriteNight(*cq, n); rc != 0) return Fail(rc);
    }
    const int rc = group_->Commit();
    group_.reset();
    if (rc != 0) {
        DbReport(DbReportKind::Message, WithEngineText(DbEngine(), "Error " + std::to_string(rc) + " grabando cupos"));
        return Fail(rc);
    }
    HideMsg();
    return 0;
}

int TUpdateCupos::WriteContract(const CG_RECORD& old, const CG_RECORD& nuevo)
{
    OwnCursor cg("CGAGFE");
    bool found = false;
    if (old.Agencia != 0) {
        cg->Clear();
        cg->Rec<CG_RECORD>().Agencia = old.Agencia;
        cg->Rec<CG_RECORD>().Hasta = old.Hasta;
        found = cg->Find();
        if (!found && !IsNoRecord(cg->Result)) return cg->Result;
    }
    const CG_RECORD stored = found ? cg->Rec<CG_RECORD>() : CG_RECORD{};
    if (found && old.Sello != 0 && stored.Sello != old.Sello)
        return Stale("CUGRUPO", DbWrite::Update, reinterpret_cast<const uint8_t*>(&stored));
    if (!found && old.Sello != 0) return Stale("CUGRUPO", DbWrite::Update, nullptr);  // deleted elsewhere
    if (found && nuevo.Agencia == 0) return cg->Delete() ? 0 : cg->Result;
    if (nuevo.Agencia == 0) return 0;
    CG_RECORD put = nuevo;
    if (found) {
        put.Sello = stored.Sello;
        cg->Rec<CG_RECORD>() = put;
        return cg->Update() ? 0 : cg->Result;
    }
    put.Sello = 0;
    cg->Clear();
    cg->Rec<CG_RECORD>() = put;
    return cg->Add() ? 0 : cg->Result;
}

int TUpdateCupos::SetCgRecord(const CG_RECORD& old, const CG_RECORD& nuevo)
{
    if (failure_ != 0) return failure_;
    if (old.Agencia != 0 && nuevo.Agencia != 0 && old.Agencia != nuevo.Agencia)
        throw std::invalid_argument("TUpdateCupos::SetCgRecord: un contrato no cambia de agencia");
    ShowMsg();
    // Both periods' nights, before the group: the entries' rewrites below stay inside them.
    const int16_t agencia = old.Agencia != 0 ? int16_t{old.Agencia} : int16_t{nuevo.Agencia};
    const uint16_t antesDesde = old.Desde, antesHasta = old.Hasta, desde = nuevo.Desde, hasta = nuevo.Hasta;
    if (int rc = LockNights(agencia, {{antesDesde, antesHasta}, {desde, hasta}}); rc != 0) return Fail(rc);
    if (int rc = OpenGroup(); rc != 0) return Fail(rc);
    if (int rc = WriteContract(old, nuevo); rc != 0) return Fail(rc);
    ClearDias();
    if (old.Agencia != 0 && old.Hasta != 0) {
        // Each entry is read afresh before it is rewritten: a removed entry moves the following
        // ones down a level, so the next one to take is then level 1 again.
        const bool borrar = nuevo.Agencia == 0;
        for (int k = 1; k <= kNiveles; ++k) {
            OwnCursor cp("CPAGFE");
            cp->Clear();
            CP_RECORD& key = cp->Rec<CP_RECORD>();
            key.Agencia = old.Agencia;
            key.Hasta = old.Hasta;
            key.Nivel = static_cast<int16_t>(borrar ? 1 : k);
            if (!cp->Find()) {
                if (!IsNoRecord(cp->Result)) return Fail(cp->Result);
                if (borrar) break;
                continue;
            }
            const CP_RECORD entry = cp->Rec<CP_RECORD>();
            CP_RECORD moved = entry;
            moved.Agencia = nuevo.Agencia;
            moved.Desde = nuevo.Desde;
            moved.Hasta = nuevo.Hasta;
            if (borrar) {
                moved.Dias = 0;
                std::memset(moved.Habitaciones, 0, sizeof moved.Habitaciones);
            }
            if (int rc = Release(entry, moved, true); rc != 0) return rc;
        }
    }
    return SaveDias();
}
