// Reads shared by the bookings listings: the intermediaries chosen from CENTRAL and a booking's
// arrival day.
#pragma once
#include <cstdint>
#include <vector>

#include "frontoffice/client/records/central.h"
#include "frontoffice/client/records/endia.h"

struct EG_RECORD;
class TDbIndex;

// The intermediaries of CENTRAL (a table copy): every one when intermediario is below 1, else only
// that one; in the table's order, or by the stored name bytes when orden is 1.
std::vector<CS_RECORD> IntermediariosListados(int32_t intermediario, int32_t orden);

// The booking's room-day record of its arrival date through the caller's EDREFE cursor; all zero
// when there is none.
ED_RECORD DiaDeLlegada(TDbIndex& dias, const EG_RECORD& eg);
