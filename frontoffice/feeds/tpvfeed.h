// TTpvFeed: the point-of-sale ticket feed's pass without its timer: every source's work file and
// ticket file read, each ticket line turned into events by the layout of DEFCENT's point-of-sale
// type and posted through the charge poster, detail files emptied.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frontoffice/client/records/llamadas.h"
#include "frontoffice/feeds/handover.h"
#include "frontoffice/feeds/tpvlist.h"
#include "frontoffice/feeds/tpvticket.h"
#include "libraries/recordstore/writegroup.h"

namespace feeds {

class TTpvFeed {
public:
    // Reads the sources (`tpvfilename`, `tpvdetfilename`) as ReadTpvList does, with DEFCENT's accounts.
    TTpvFeed(const std::string& fileName, const std::string& detFileName);

    // One polling pass over every source in list order. The tickets of a work file are stored in
    // batches of kLote, each ticket in a group of its own inside the batch's group; a batch whose
    // commit fails leaves one debug-log line per ticket it held. The work file is deleted after.
    void Pass();
    static constexpr std::size_t kLote = 500;

    const std::vector<TpvSource>& Sources() const { return sources_; }

    // One ticket line of the current source (the configured file's accounts when none): a line
    // equal to the last one is skipped. A line that posts nothing leaves one debug-log line.
    void ProcessTicketLine(std::string_view line);

    // The extra (CargarLlamada) and the LLAMADAS event in one write group; when that fails, the
    // event alone, not charged (NoCargada 1), so it can be charged by hand; when that fails too,
    // one debug-log line with the ticket line. 0, or the code of the last failure.
    [[nodiscard]] int PostTicket(LL_RECORD ll, std::string_view line);

private:
    enum class Resultado { Cargado, Cero, FueraDeRango };
    Resultado Post(const TpvTicket& t, std::string_view line);
    bool Permitido(const TpvSource& s, const std::string& path);
    void CerrarLote();

    std::vector<TpvSource> sources_;
    const TpvSource* current_ = nullptr;
    std::string lastLine_;
    THandOver handOver_;
    std::set<std::string> refused_;  // names refused at a pass, logged once
    bool enPasada_ = false;
    std::optional<recordstore::WriteGroup> lote_;
    std::vector<std::string> pendientes_;  // the lines of the tickets the open batch holds
};

}  // namespace feeds
