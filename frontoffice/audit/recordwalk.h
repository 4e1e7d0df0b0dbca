// Walks shared by the repair tasks: every record of an index rewritten in a group of its own when
// it changes, and every entry of a replicated table changed inside one mass change.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "frontoffice/audit/recovertask.h"
#include "frontoffice/client/owncursor.h"

// Every record of `index` in key order, one progress step each (none with a null progress); a
// record `change` alters is rewritten in its own group, after `alsoWrite` (given the record as read)
// in that group; `written` after its commit. Stops at the first failure.
template <class R>
int EachRecord(const char* index, TRecoverProgress* progress, const std::function<bool(R&)>& change,
               const std::function<int(const R& before)>& alsoWrite = {}, const std::function<void(const R& after)>& written = {})
{
    OwnCursor ix(index);
    for (bool ok = ix->First(); ok; ok = ix->Next()) {
        if (progress) progress->Step();
        const R before = ix->Rec<R>();
        if (!change(ix->Rec<R>())) continue;
        const int rc = WriteUnit([&] {
            if (alsoWrite)
                if (const int w = alsoWrite(before); w != 0) return w;
            return ix->Update() ? 0 : ix->Result;
        });
        if (rc != 0) return rc;
        if (written) written(ix->Rec<R>());
    }
    return IsNoRecord(ix->Result) ? 0 : ix->Result;
}

// Every entry of a replicated table for which `change` answers true sent as a compare-and-set
// update over the entry as read, all in one group between the mass-change announcements: a
// failure leaves every entry as it was. Nothing is announced when no entry changes.
template <class R> int EachEntry(const char* table, const std::function<bool(R&)>& change)
{
    OwnTable t(table);
    std::vector<int32_t> keys;
    for (bool ok = t->First(); ok; ok = t->Next()) {
        R copy = t->Rec<R>();
        if (change(copy)) keys.push_back(t->CurrentKey());
    }
    if (keys.empty()) return 0;
    return WriteUnit([&] {
        if (const int rc = t->MassInsert(); rc != 0) return rc;
        for (int32_t key : keys) {
            if (!t->Find(key) || !change(t->Rec<R>())) continue;
            if (const int rc = t->Update(); rc != 0) return rc;
        }
        return t->EndMassInsert();
    });
}

// Each record rewritten at its record number over the record as it was read, on `ix` (a cursor of
// the caller's, not one it walks); 0 or the first failure.
template <class R> int RewriteAt(TDbIndex& ix, const std::vector<std::pair<int32_t, R>>& records)
{
    for (const auto& [recno, rec] : records) {
        ix.Rec<R>() = rec;
        ix.RecNo = recno;
        if (!ix.Update()) return ix.Result;
    }
    return 0;
}

// Records a task gathers from whole units (an agency's headers, a date's invoices) before writing
// them in one group: a few large groups instead of one per unit, none holding the database long.
constexpr std::size_t kRegistrosPorGrupo = 5000;

// Rewrites of whole units gathered for few write groups: Flush writes them over the records as
// read, in record order (the group goes through the file's pages once), on a cursor of its own,
// once at least `limit` wait (any with 0); 0 or the first failure, which leaves that group unwritten.
template <class R> class TRewriteBatch {
public:
    explicit TRewriteBatch(const char* index) : ix_(index) {}
    void Add(int32_t recno, const R& rec) { pending_.emplace_back(recno, rec); }
    int Flush(std::size_t limit = 0)
    {
        if (pending_.empty() || pending_.size() < limit) return 0;
        std::sort(pending_.begin(), pending_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        const int rc = WriteUnit([&] { return RewriteAt(*ix_, pending_); });
        pending_.clear();
        return rc;
    }

private:
    OwnCursor ix_;
    std::vector<std::pair<int32_t, R>> pending_;
};
