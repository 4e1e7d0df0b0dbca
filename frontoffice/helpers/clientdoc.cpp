/*
 * Merges a scanned identity document into a client and stores the result. SaveClienteDocumento
 * looks the client up by document number, lays the scanned fields over the record and compares it
 * with the copy first read. A client without a stored record goes to AddClienteNumerado, which
 * numbers and adds it. A known one goes to RewriteClient, and only when its bytes differ.
 */
#include "frontoffice/helpers/clientdoc.h"

#include <cstring>

#include "frontoffice/client/database.h"
#include "frontoffice/client/dbindex.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/foundation/csvtext.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/helpers/filelock.h"
#include "libraries/recordstore/writegroup.h"

namespace {

// A scanned text as stored: every control byte a blank, as the gateway's texts.
template <std::size_t M> std::string Scanned(const PStr<M>& from) { return BlankControls(from.Text()); }

template <std::size_t N, std::size_t M> void TakeText(ZStr<N>& to, const PStr<M>& from)
{
    // An empty scanned text leaves the client's own text in place, so a partial scan does not
    // erase what is stored.
    if (from.Len != 0) to.SetTextCut(Scanned(from));
}
// The scanned number when there is one (by value: the record's fields are packed).
template <typename To, typename From> To Taken(To current, From from) { return from != 0 ? static_cast<To>(from) : current; }

int RewriteClient(CL_RECORD& cliente)
{
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Rec<CL_RECORD>().Numero = cliente.Numero;
    if (!ix->Find()) return ix->Result;
    // The whole record goes in with the stamp it was read with, so a change made elsewhere since
    // then makes the update stale instead of being overwritten.
    ix->Rec<CL_RECORD>() = cliente;
    const bool ok = ix->Update();
    cliente = ix->Rec<CL_RECORD>();  // as stored, or the stored record after a stale update
    return ok ? 0 : ix->Result;
}

}  // namespace

int SaveClienteDocumento(const SCAN_RECORD& scan, CL_RECORD& cliente)
{
    std::memset(&cliente, 0, sizeof cliente);
    // Stays all zero unless a stored client is found; it is the reference for the comparison that
    // decides whether to write.
    CL_RECORD kept{};
    if (scan.Documento.Len != 0) {
        OwnCursor ix("CLDNI");
        ix->Clear();
        ix->Rec<CL_RECORD>().Documento.SetTextCut(Scanned(scan.Documento));
        if (ix->Find()) cliente = kept = ix->Rec<CL_RECORD>();
        // Set again because a client not found is still all zero here and needs its document
        // number.
        cliente.Documento.SetTextCut(Scanned(scan.Documento));
    }
    TakeText(cliente.Apellido1, scan.Apellido1);
    TakeText(cliente.Apellido2, scan.Apellido2);
    TakeText(cliente.Nombre, scan.Nombre);
    TakeText(cliente.Direccion, scan.Direccion);
    TakeText(cliente.Poblacion, scan.Poblacion);
    cliente.ProvinciaNum = Taken(cliente.ProvinciaNum, scan.NumProvincia);
    cliente.Pais = Taken(cliente.Pais, scan.PaisDomicilio);
    cliente.Nacionalidad = Taken(cliente.Nacionalidad, scan.Nacionalidad);
    cliente.FechaNacimiento = Taken(cliente.FechaNacimiento, scan.FechaNacimiento);
    cliente.FechaExpedicion = Taken(cliente.FechaExpedicion, scan.FechaExpedicion);
    cliente.TipoDocumento = Taken(cliente.TipoDocumento, scan.TipoDocumento);
    cliente.Sexo = Taken(cliente.Sexo, scan.Sexo);
    cliente.FechaCaducidad = Taken(cliente.FechaCaducidad, scan.FechaCaducidad);
    if (cliente.FechaExpedicion == 0) cliente.FechaExpedicion = TodaysDate();

    if (NeverStored(&cliente)) {
        if (cliente.Nombre.Raw().empty()) {
            std::memset(&cliente, 0, sizeof cliente);
            return 0;
        }
        return AddClienteNumerado(cliente);
    }
    // Byte comparison of the whole record. A known client without an issue date has just been
    // given today's, so it differs and is written even when the scan brought nothing new.
    if (std::memcmp(&cliente, &kept, sizeof cliente) == 0) return 0;
    return RewriteClient(cliente);
}

int AddClienteNumerado(CL_RECORD& cliente)
{
    // Declared before the group, so on every return the group ends first and the lock is released
    // last. Otherwise another workstation could read the same last number.
    FileLock lock("CLIENTE");
    if (!lock.Locked()) return lock.Result();
    recordstore::WriteGroup group(DbEngine());
    if (group.Status() != 0) return group.Status();
    OwnCursor ix("CLNUMERO");
    ix->Clear();
    ix->Last();  // all zero when the file is empty
    // A last client 4711 gives 4712; the cleared buffer of an empty file gives 1.
    cliente.Numero = ix->Rec<CL_RECORD>().Numero + 1;
    ix->Rec<CL_RECORD>() = cliente;
    if (!ix->Add()) return ix->Result;
    const int rc = group.Commit();
    if (rc == 0) cliente = ix->Rec<CL_RECORD>();
    return rc;
}
