// The night audit's benchmark year: the hotel data set (hoteldata.h) of one year of bookings up to
// the business date, extended with what the date change works on: the options it reads, CONTROL,
// a planning day for every date, the old date's arrivals (checked in, pre-assigned and no-shows)
// and the agencies' allotment periods with release levels, their detail and free allotment.
#pragma once
#include <cstdint>
#include <string>

#include "bench/hoteldata.h"

namespace auditdata {

// 300 rooms, 40 agencies, 20,000 bookings arriving in the year before the business date.
hoteldata::HotelSize AuditYear();
// The same year with 200 agencies: the consistency tasks and booking checks of audit_bench.
hoteldata::HotelSize AuditYearChecks();

struct AuditSummary {
    int32_t llegadas = 0;      // bookings arriving on the business date, saved through the model
    int32_t entradas = 0;      // of them checked in
    int32_t preasignadas = 0;  // of them pre-assigned on the rack (state 6)
    int32_t noShows = 0;       // of them with no room
    int32_t periodos = 0;      // allotment periods (CUGRUPO)
    int32_t diasPlan = 0;      // planning days added
    std::string error;         // the reason of a failure, in Spanish
};

// Extends the generated hotel, whose business date is `hoy`, in the open database. Arrivals:
// `entradas` checked in, `preasignadas` pre-assigned, `noShows` without a room.
bool ExtendForAudit(const hoteldata::HotelSummary& hotel, uint16_t hoy, int entradas, int preasignadas, int noShows,
                    AuditSummary& out);

}  // namespace auditdata
