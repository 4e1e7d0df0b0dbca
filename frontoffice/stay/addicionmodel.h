// The guests of a booking without windows: the main guest, the guest link writes (ENLACE through
// ELREFE) and the names the rack and the planning show for a guest placed in a room.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "frontoffice/client/records/cliente.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/redodidtion/dalist.h"

class TRedodid;

constexpr int kHuespedNoGrabado = 9691;    // "No se ha podido grabar el huésped"
constexpr int kNombreRackRehusado = 9692;  // a rack or planning name changed meanwhile elsewhere

// True when the header's name, nationality and document are those of the client.
bool EsPrincipal(const EG_RECORD& header, const CL_RECORD& cliente);

// Sets every mark of the list from EsPrincipal against the booking's current header.
void MarcarPrincipales(const TRedodid& redodid, TDaList& lista);

// Only for a marked entry that is not the main guest yet: the header takes the guest's name,
// client, nationality and document; with the business date inside the stay the day records from
// it to the last night take the guest's room; the booking is saved and the marks recomputed.
// False when the save failed (the booking's own failure was reported by the client).
bool HacerPrincipal(TRedodid& redodid, DaEntry& entry, TDaList& lista);

// Writes the entry's link: a new one (record number 0) is added, a stored one replaces the record
// `antes` held (compare-and-set over its stamp). The stored link and its record number come back
// into the entry. 0, or the record store's result.
int GrabarHuesped(int32_t localizador, DaEntry& entry, const DaEntry& antes);

// Deletes the entry's link when it is still stored as read; a link already gone is no failure, a
// link changed elsewhere since it was read is kept (recordstore::kChanged).
int BorrarHuesped(const DaEntry& entry);

// Carries a change of guest (nuevo replaces viejo; an empty entry on either side for an add or a
// delete) into the rack on the business date and, under pre-assignment, the planning days. Every
// rack write is a compare-and-set and every planning day rewrite is checked on its stamp: a room
// changed meanwhile elsewhere is left as it is and its number goes into `rehusadas`. 0 when every
// write was made, else kNombreRackRehusado or the store's result.
int ActualizarNombres(TRedodid& redodid, const DaEntry& nuevo, const DaEntry& viejo, std::vector<int32_t>* rehusadas = nullptr);
