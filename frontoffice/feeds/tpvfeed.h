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
#include "frontoffice/feeds/feedmark.h"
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
    // batches of about kLote (closed between lines), each ticket in a group of its own inside the
    // batch's group, with the work file's mark (TFeedProgress: the lines read so far). A ticket or
    // a batch that fails rolls its batch back and stops the file: the work file is kept and read
    // again at the next pass, which posts only the lines after its mark, also when the failed
    // commit was in fact done; it is deleted only once every batch has committed.
    void Pass();
    static constexpr std::size_t kLote = 500;

    const std::vector<TpvSource>& Sources() const { return sources_; }

    // One ticket line of the current source (the configured file's accounts when none): a line
    // equal to the last one is skipped. A line that posts nothing leaves one debug-log line.
    void ProcessTicketLine(std::string_view line);

    // The extra (CargarLlamada, which marks an event it cannot charge NoCargada 1, to be charged by
    // hand) and the LLAMADAS event in one write group. 0, or the code of the failure (outside a
    // pass also one debug-log line with the ticket line).
    [[nodiscard]] int PostTicket(LL_RECORD ll, std::string_view line);

private:
    enum class Resultado { Cargado, Cero, FueraDeRango };
    Resultado Post(const TpvTicket& t, std::string_view line);
    bool Permitido(const TpvSource& s, const std::string& path);
    bool CerrarLote();  // false: the batch failed
    bool Fallo(int rc);
    bool Linea(std::string_view line);
    std::size_t FinFichero();

    std::vector<TpvSource> sources_;
    const TpvSource* current_ = nullptr;
    std::string lastLine_;
    THandOver handOver_;
    TFeedProgress progress_{kMarcaTpv};
    std::set<std::string> refused_;  // names refused at a pass, logged once
    bool enPasada_ = false;
    std::optional<recordstore::WriteGroup> lote_;
    std::vector<std::string> pendientes_;  // the lines of the tickets the open batch holds
    std::size_t leidas_ = 0;               // lines of the work file done
    std::size_t guardadas_ = 0;            // of them, the ones every committed batch covers
    std::string lastLineGuardada_;         // the repeat check as it stood there
    bool fallo_ = false;                   // a batch failed: the rest of the file waits
};

}  // namespace feeds
