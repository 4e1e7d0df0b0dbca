// TReBevel: the captioned read-only frame that shows who a partner is in eight fields: number,
// name, address, postal code, city, province or country, telephone and tax id. One display per
// kind of partner gives the caption, the widths and the fill from its record.
#pragma once
#include <array>
#include <cstdint>

#include "frontoffice/foundation/windows/qpanel.h"

struct AG_RECORD;
struct CL_RECORD;
struct CS_RECORD;
struct EM_RECORD;
struct PV_RECORD;
class TQEdit;

class TReBevel : public TQGroupBox {
public:
    explicit TReBevel(TComponent* owner);
    void SetupComponent() override;
    // Rows from the top: number and name; address; postal code and city; province and
    // telephone; tax id. The frame widens to hold the telephone and fits its height.
    void Resize() override;

    uint8_t Busy = 0;
    std::array<TQEdit*, 8> Fields{};

protected:
    void SetWidths(const std::array<int, 8>& cells);  // character cells of fields 1..8
};

class TAgBevel : public TReBevel {
public:
    using TReBevel::TReBevel;
    void SetupComponent() override;
    void SetAgRecord(AG_RECORD ag);
};

class TPvBevel : public TReBevel {
public:
    using TReBevel::TReBevel;
    void SetupComponent() override;
    void SetPvRecord(PV_RECORD pv);
};

class TClBevel : public TReBevel {
public:
    using TReBevel::TReBevel;
    void SetupComponent() override;
    // Field 2: surname 1, surname 2 after a blank, then ", " and the first name.
    void SetClRecord(CL_RECORD cl);
    void SetPropietario(bool flag);  // caption "Propietario", else "Cliente"
    uint8_t Propietario = 0;
};

class TEmBevel : public TReBevel {
public:
    using TReBevel::TReBevel;
    void SetupComponent() override;
    void SetEmRecord(EM_RECORD em);
};

class TCsBevel : public TReBevel {
public:
    using TReBevel::TReBevel;
    void SetupComponent() override;
    void SetCsRecord(CS_RECORD cs);
};
