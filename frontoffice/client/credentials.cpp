// The credential file CLAVES: set, check and clear through the program's connection.
#include "frontoffice/client/credentials.h"

#include <sodium.h>

#include <cstring>
#include <memory>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbreport.h"
#include "frontoffice/client/recordaccess.h"
#include "frontoffice/client/records/claves.h"
#include "frontoffice/foundation/fechas.h"
#include "libraries/recordstore/engine.h"

namespace {

// Stores one password hash per owner kind and number, and compares passwords with it. Set, check,
// presence test and clear all look the owner up through FindCredential, and the record number it
// returns is what Update and Delete then work on. Nothing is cached between calls except the
// outcome of libsodium's initialisation. Setting and clearing need an open connection, because
// DbEngine throws without one; the two tests ask DatabaseOpen first and answer false.
constexpr const char* kFile = "CLAVES";
constexpr const char* kIndex = "CVTINU";
constexpr int kAttempts = 3;  // a set races another workstation's set at most this often

// SetCredential copies the whole hash array into this field, so a smaller field would be overrun
// and a larger one only partly overwritten.
static_assert(sizeof(CV_RECORD::Hash) == crypto_pwhash_STRBYTES);

bool SodiumReady()
{
    // sodium_init gives 0 the first time, 1 when already initialised and -1 on failure, hence >=
    // 0. The static runs it once, even with several threads calling, and a failure is remembered
    // too.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// The stored credential of the owner into rec, with its record number; kNotFound when none.
int FindCredential(recordstore::Engine& e, CredentialOwner owner, int32_t number, CV_RECORD& rec, int32_t& recno)
{
    // Only the two key fields are set; the seek builds the key from them and brings the found
    // record back into the same probe.
    CV_RECORD probe{};
    probe.Tipo = static_cast<int32_t>(owner);
    probe.Numero = number;
    recordstore::Key key{};
    std::unique_ptr<recordstore::Cursor> cursor;
    recordstore::Position at;
    int rc = SeekRecord(e, kIndex, RecordBytes(probe), true, cursor, at, key);
    if (rc == 0) {
        // The caller's rec and recno are written on success only, so after kNotFound they still
        // hold what the caller put there.
        rec = probe;
        recno = at.recno;
    } else if (rc != recordstore::kNotFound)
        DbReport(DbReportKind::DebugLog, "Lectura de " + std::string(kFile) + ": " + e.LastMessage());
    return rc;
}

}  // namespace

int SetCredential(CredentialOwner owner, int32_t number, std::string_view password)
{
    // The string carries its own salt and cost settings and ends in a zero within this size.
    char hash[crypto_pwhash_STRBYTES];
    // The hash is computed once, before the loop, because it is deliberately slow and every
    // attempt can store the same one.
    if (!SodiumReady() || crypto_pwhash_str(hash, password.data(), password.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                            crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        DbReport(DbReportKind::Message, "No se pudo calcular la huella de la clave; la clave no se ha guardado");
        return kCredentialHashFailed;
    }
    auto& e = DbEngine();
    for (int attempt = 1;; ++attempt) {
        // Each attempt reads the record again, so that Update sends the currently stored version
        // and not the stale copy that was just refused with kChanged.
        CV_RECORD rec{};
        int32_t recno = 0;
        int rc = FindCredential(e, owner, number, rec, recno);
        if (rc != 0 && rc != recordstore::kNotFound) {
            ReportWriteFailure(rc, DbWrite::Update, kFile);
            return rc;
        }
        // Chooses between Update and Add. If another workstation adds the owner after this lookup,
        // Add returns kDuplicateKey, the next pass finds that record and stored becomes true.
        const bool stored = rc == 0;
        if (!stored) {
            rec = CV_RECORD{};
            rec.Tipo = static_cast<int32_t>(owner);
            rec.Numero = number;
        }
        rec.Fecha = TodaysDate();
        rec.Hora = TimeOfDay();
        std::memcpy(rec.Hash, hash, sizeof hash);
        rc = stored ? e.Update(kFile, recno, RecordBytes(rec)) : e.Add(kFile, RecordBytes(rec), recno);
        if (rc == 0) return 0;
        // Another workstation set it meanwhile: write over its record.
        if ((rc == recordstore::kChanged || rc == recordstore::kDuplicateKey) && attempt < kAttempts) continue;
        // With kAttempts at 3, collisions on attempts 1 and 2 loop again; one on attempt 3 ends
        // here, as does any other failure at once.
        ReportWriteFailure(rc, stored ? DbWrite::Update : DbWrite::Add, kFile);
        return rc;
    }
}

bool CheckCredential(CredentialOwner owner, int32_t number, std::string_view password)
{
    if (!DatabaseOpen() || !SodiumReady()) return false;
    CV_RECORD rec{};
    int32_t recno = 0;
    if (FindCredential(DbEngine(), owner, number, rec, recno) != 0) return false;
    // The verify call takes no length and reads up to a terminating zero, so a field without one
    // would be read past its end.
    if (!std::memchr(rec.Hash, 0, sizeof rec.Hash)) return false;  // no hash string
    // Salt and cost are taken from the stored string, so hashes made with other cost settings
    // still verify.
    return crypto_pwhash_str_verify(rec.Hash, password.data(), password.size()) == 0;
}

bool HasCredential(CredentialOwner owner, int32_t number)
{
    if (!DatabaseOpen()) return false;
    CV_RECORD rec{};
    int32_t recno = 0;
    // A failed read also gives false, so false alone does not prove that the owner has no
    // credential.
    return FindCredential(DbEngine(), owner, number, rec, recno) == 0;
}

int ClearCredential(CredentialOwner owner, int32_t number)
{
    auto& e = DbEngine();
    CV_RECORD rec{};
    int32_t recno = 0;
    int rc = FindCredential(e, owner, number, rec, recno);
    if (rc == recordstore::kNotFound) return 0;
    // The delete's own code replaces the lookup's, so the two tests below cover a failure of
    // either step.
    if (rc == 0) rc = e.Delete(kFile, recno);
    if (rc == recordstore::kNotFound) return 0;  // cleared at another workstation meanwhile
    if (rc != 0) ReportWriteFailure(rc, DbWrite::Delete, kFile);
    return rc;
}
