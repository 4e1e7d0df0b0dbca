// TUpdateCupos: keeps the allotment nights (CUPODET) equal to an allotment contract (CUGRUPO) and its
// release entries (CUPOAG) when a contract or an entry is added, changed or removed. One object
// serves one contract edit: SetCgRecord, or one or more SetRelease followed by one SaveDias.
// Every write of the edit is one write group, committed by SaveDias; any failure rolls all of it
// back, is reported, and leaves the object refusing further work (the caller starts again). The
// nights the edit may add are locked by key before its group and stay locked while the object lives.
#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "frontoffice/client/keylocks.h"
#include "frontoffice/client/records/cugrupo.h"
#include "frontoffice/client/records/cupoag.h"
#include "frontoffice/client/records/cupodet.h"

namespace recordstore {
class WriteGroup;
}
class TDbIndex;
class TUpdateMsg;

// Result of a rewrite whose night list does not hold the nights it rewrites (it was loaded for
// another range): "Error de fechas en actualizar cupos " with both dates was shown, nothing written.
constexpr int kErrorFechasCupos = 9631;

class TUpdateCupos {
public:
    TUpdateCupos();   // empty night list, no window
    ~TUpdateCupos();  // an edit not finished by SaveDias is rolled back; the window goes

    TUpdateCupos(const TUpdateCupos&) = delete;
    TUpdateCupos& operator=(const TUpdateCupos&) = delete;

    // Rewrites one contract: old is the stored record (all zeros for a new contract), nuevo the one
    // to store (all zeros deletes the contract). Writes CUGRUPO, CUPOAG and CUPODET and commits.
    [[nodiscard]] int SetCgRecord(const CG_RECORD& old, const CG_RECORD& nuevo);
    // Rewrites one release entry: old is the stored entry (for a new one the empty entry with agency,
    // period and level set), nuevo the entry to store; nuevo without rooms or without a last night
    // removes the entry. CUPOAG is written in the edit's group; the nights wait for SaveDias.
    [[nodiscard]] int SetRelease(const CP_RECORD& old, const CP_RECORD& nuevo);
    // Writes the changed nights and commits the edit; closes the wait window.
    [[nodiscard]] int SaveDias();
    // Entry n (1..4) as ordered by the last rewrite; all zeros outside or when there is none.
    CP_RECORD GetRelease(int n) const;

    // Reads the nights desde..hasta of the agency, one copy per night (a zero record with agency and
    // night where none is stored). Replaces the list.
    [[nodiscard]] int LoadDias(int16_t agencia, uint16_t desde, uint16_t hasta);
    void ClearDias();
    // Orders the entries of one contract by release days (largest first, equal days keep their
    // level order) and numbers them 1..n again, in the edit's group.
    [[nodiscard]] int SortReleases(int16_t agencia, uint16_t hasta);
    void ShowMsg();  // the wait window, made and shown when none is shown
    void HideMsg();

    TUpdateMsg* Msg() const { return msg_.get(); }  // the wait window while it is shown
    int Failure() const { return failure_; }        // the code that stopped the edit, 0 while none did
    size_t NightCount() const { return dias_.size(); }

private:
    struct Noche {
        CQ_RECORD rec;    // as the edit leaves it
        CQ_RECORD leida;  // as read (zero when none was stored)
        int32_t recno;    // 0 when none was stored
    };

    int Fail(int code);  // rolls the edit back, closes the window, keeps the code
    int OpenGroup();
    // The agency's nights of the periods (first, last) under their key locks: waited for before the
    // group, tried without waiting once it is open.
    int LockNights(int16_t agencia, std::initializer_list<std::pair<uint16_t, uint16_t>> periodos);
    int CheckNights(int16_t agencia, uint16_t desde, uint16_t hasta) const;
    int Release(const CP_RECORD& old, const CP_RECORD& nuevo, bool contrato);
    void ApplyRelease(const CP_RECORD& old, const CP_RECORD& nuevo, int nivel, uint16_t desde, uint16_t hasta, bool contrato);
    int WriteRelease(const CP_RECORD& old, const CP_RECORD& nuevo);
    int WriteContract(const CG_RECORD& old, const CG_RECORD& nuevo);
    int WriteNight(TDbIndex& cq, Noche& n);

    std::unique_ptr<TUpdateMsg> msg_;
    std::array<CP_RECORD, 4> releases_{};
    std::vector<Noche> dias_;  // one per night, ascending
    TKeyLocks claves_;         // released after the group, when the object goes
    std::unique_ptr<recordstore::WriteGroup> group_;
    int failure_ = 0;
};
