// TRedodidList: the printout of one booking: its data as label and value lines, the parties, the
// card guarantee, a day table of rooms, board services and production, the observations and the
// notes. Always previewed; reads through a connection of its own thread.
#pragma once
#include <cstdint>

#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/listings/engine/listthread.h"

class TRedodidList : public TListThread {
public:
    TRedodidList();
    ~TRedodidList() override;

    int32_t Localizador = 0;  // the booking printed; 0: the header's
    EG_RECORD Cabecera{};     // the header as the day detail showed it

protected:
    void Execute() override;

private:
    void Field(const std::string& label, const std::string& value);
};
