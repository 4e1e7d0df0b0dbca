// The point-of-sale ticket feed and the exchange call-file feed on the embedded database of a
// hotel with 300 occupied rooms: one pass over a ticket file of 10,000 "Zorvel 2000" long lines
// (50,000 tickets) and one over a call file of 10,000 lines, against posting the same tickets
// (CargarLlamada and the LLAMADAS add in one write group) and the same calls (ProcessLlamada)
// directly; and a stand-in CONECTA on the loopback streaming 10,000 pay-TV charges to the same
// rooms, every one acknowledged, against posting the same charges directly (PostConectaCharge:
// extra and event in one write group). Prints the time per item of each pair and their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/medianreporter.h"
#include "bench/startedfolder.h"
#include "frontoffice/client/database.h"
#include "frontoffice/client/dbcatalog.h"
#include "frontoffice/client/dbfile.h"
#include "frontoffice/client/owncursor.h"
#include "frontoffice/client/records/centtel.h"
#include "frontoffice/client/records/defcent.h"
#include "frontoffice/client/records/engrupo.h"
#include "frontoffice/client/records/habdef.h"
#include "frontoffice/client/records/habrack.h"
#include "frontoffice/client/synccatalog.h"
#include "frontoffice/feeds/callfile.h"
#include "frontoffice/feeds/conecta.h"
#include "frontoffice/feeds/tpvfeed.h"
#include "frontoffice/feeds/tpvticket.h"
#include "frontoffice/foundation/fechas.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/foundation/windows/redodidstart.h"
#include "frontoffice/helpers/centralita.h"
#include "libraries/recordstore/writegroup.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/qx/qxcommon.h"
#include "platform/qx/qxtcp.h"

namespace {

constexpr int kRooms = 300;
constexpr int kLines = 10000;

// A fresh data folder with its database open: 300 rooms, each with a booking in it tonight, and
// the connection settings of a "Zorvel 2000" point of sale and an exchange writing a call file.
class Hotel {
public:
    Hotel()
    {
        BenchPrepareFolder(dir_.Path());
        const uint16_t hoy = TodaysDate();
        {
            recordstore::WriteGroup group(DbEngine());
            OwnCursor eg("EGRE");
            for (int room = 1; room <= kRooms; ++room) {
                eg->Clear();
                EG_RECORD& r = eg->Rec<EG_RECORD>();
                r.Estado = ' ';
                r.Localizador = 1000 + room;
                r.Llegada = DateSum(hoy, -1);
                r.Salida = DateSum(hoy, 3);
                r.FormaPago = 'O';
                BenchCheck(eg->Add(), "ENGRUPO");
            }
            BenchCheck(group.Commit() == 0, "commit");
        }
        for (int room = 1; room <= kRooms; ++room) {
            HD_RECORD hd{};
            hd.Numero = room;
            BenchPut("HABDEF", hd);
            HR_RECORD hr{};
            hr.HR_NUMERO = room;
            hr.HR_LOCALIZADOR = 1000 + room;
            hr.HR_ESTADO = 4;
            BenchPut("HABRACK", hr);
        }
        CT_RECORD ct{};
        ct.Numero = 1;
        ct.LongitudMinima = 40;
        ct.ExtensionPos = 1, ct.ExtensionLon = 5;
        ct.ImportePos = 7, ct.ImporteLon = 8;
        ct.NumeroPos = 16, ct.NumeroLon = 20;
        ct.LineaExternaPos = 37, ct.LineaExternaLon = 2;
        BenchPut("CENTTEL", ct);
        DC_RECORD dc{};
        dc.Numero = 1;
        dc.Modelo = 1;
        dc.Puerto = 8;
        dc.TipoTpv = feeds::kTpvZorvel;
        for (int k = 0; k < 5; ++k) dc.CuentasTpv[k] = static_cast<int16_t>(61 + k);
        BenchPut("DEFCENT", dc);
        SyncCatalog().WaitForNotices();
        CargarCentralita();
    }
    ~Hotel()
    {
        CloseDatabase();
        QxRunOnceRelease(DataFolder(), ProgramName());
    }
    std::filesystem::path File(const char* name) const { return dir_.File(name); }

private:
    TempDataFolder dir_;
};

// Line i of the ticket file: a long "Zorvel 2000" line of five non-zero amounts.
std::string TicketLine(int i)
{
    char line[128];
    std::snprintf(line, sizeof line, "%05d12-14-202610:15:00%010d01T%08d%010d%010d%010d%010d%010d", i % kRooms + 1, 0, i,
                  100 + i % 50, 200, 300, 400, 500);
    return line;
}

// Line i of the call file: extension 1-5, amount 7-14, number 16-35, external line 37-38.
std::string CallLine(int i)
{
    char line[64];
    std::snprintf(line, sizeof line, "%05d %08d %-20d %02d  ", i % kRooms + 1, 50 + i % 100, 910000000 + i, i % 8 + 1);
    return line;
}

void WriteLines(const std::filesystem::path& file, std::string (*line)(int))
{
    std::ofstream out(file, std::ios::binary);
    for (int i = 0; i < kLines; ++i) out << line(i) << "\r\n";
}

// Each run on a fresh hotel: `prepare` (not timed) makes the files or the events and gives back the
// timed work; the items are the events LLAMADAS holds at the end.
void OnFreshHotel(benchmark::State& state, const std::function<std::function<void()>(const Hotel&)>& prepare)
{
    int64_t items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::optional<Hotel> hotel(std::in_place);
        const std::function<void()> work = prepare(*hotel);
        state.ResumeTiming();
        work();
        state.PauseTiming();
        items += DbCatalog().File("LLAMADAS").UsedRecs();
        hotel.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(items);
}

void TicketFeedPass(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel& hotel) -> std::function<void()> {
        WriteLines(hotel.File("TPV.DAT"), TicketLine);
        auto feed = std::make_shared<feeds::TTpvFeed>(hotel.File("TPV.DAT").string(), "");
        return [feed] { feed->Pass(); };
    });
}

void TicketDirect(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel&) -> std::function<void()> {
        std::vector<LL_RECORD> events;
        for (int i = 0; i < kLines; ++i) {
            const std::string line = TicketLine(i);
            feeds::TpvTicket t;
            feeds::ParseZorvel(line, t);
            for (int k = 1; k <= 5; ++k) {
                t.Amount = feeds::ZorvelImporte(line, k);
                t.Account = 60 + k;
                events.push_back(feeds::EventoTicket(t));
            }
        }
        return [events] {
            for (LL_RECORD ll : events) {
                recordstore::WriteGroup group(DbEngine());
                BenchCheck(CargarLlamada(ll) == 0, "CargarLlamada");
                OwnCursor ix("LLFECHA");
                ix->Clear();
                ix->Rec<LL_RECORD>() = ll;
                BenchCheck(ix->Add(), "LLAMADAS");
                BenchCheck(group.Commit() == 0, "commit");
            }
        };
    });
}

void CallFilePass(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel& hotel) -> std::function<void()> {
        WriteLines(hotel.File("LLAMADAS.DAT"), CallLine);
        auto feed = std::make_shared<feeds::TCallFileFeed>(hotel.File("LLAMADAS.DAT"));
        return [feed] { feed->Pass(); };
    });
}

void CallDirect(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel&) -> std::function<void()> {
        std::vector<std::string> lines;
        for (int i = 0; i < kLines; ++i) lines.push_back(CallLine(i));
        return [lines] {
            for (const std::string& line : lines) BenchCheck(ProcessLlamada(line) == 0, "ProcessLlamada");
        };
    });
}

constexpr uint32_t kLoopback = 0x7F000001;

feeds::ConectaCharge Charge(int i) { return {i + 1, 100 + i % 900, "PELICULA", i % kRooms + 1}; }

std::string ChargeText(int i)
{
    const feeds::ConectaCharge c = Charge(i);
    char text[128];
    std::snprintf(text, sizeof text, "FACTURA ID: %d CANTIDAD: %d.%02d CONCEPTO: %s HABITACION: %d\r\n", c.FacturaId,
                  c.Cantidad / 100, c.Cantidad % 100, c.Concepto.c_str(), c.Habitacion);
    return text;
}

// The stand-in CONECTA: listens, takes the feed's connection, streams every charge from one
// thread and reads the acknowledgements on another until all have come.
void ConectaStream(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel&) -> std::function<void()> {
        auto stream = std::make_shared<std::string>();
        for (int i = 0; i < kLines; ++i) *stream += ChargeText(i);
        return [stream] {
            int32_t listen = 0;
            BenchCheck(TCPSocket(listen) == 0, "socket");
            uint16_t port = 0;
            for (uint16_t p = 23000; p < 23100 && port == 0; ++p)
                if (TCPBind(listen, p) == 0) port = p;
            BenchCheck(port != 0 && TCPListen(listen, 5) == 0, "listen");
            feeds::TConectaLink link;
            std::thread feed([&] { (void)link.Run(kLoopback, port); });
            int32_t peer = 0;
            uint32_t address = 0;
            BenchCheck(TCPAccept(listen, peer, address) == 0, "accept");
            std::thread sender(
                [&] { BenchCheck(TCPSend(peer, stream->data(), static_cast<int32_t>(stream->size())) == 0, "send"); });
            const std::string last = feeds::ConectaAcuse(kLines);
            std::string acks;
            char buffer[4096];
            while (!acks.ends_with(last)) {
                const int32_t n = TCPReceive(peer, buffer, sizeof buffer);
                BenchCheck(n > 0, "acknowledgements");
                acks.append(buffer, static_cast<std::size_t>(n));
            }
            sender.join();
            TCPClose(peer);
            feed.join();
            TCPClose(listen);
            BenchCheck(link.Acknowledged() == kLines, "every charge acknowledged");
        };
    });
}

void ConectaDirect(benchmark::State& state)
{
    OnFreshHotel(state, [](const Hotel&) -> std::function<void()> {
        return [] {
            for (int i = 0; i < kLines; ++i)
                BenchCheck(feeds::PostConectaCharge(Charge(i)) == feeds::ConectaPosting::Stored, "charge");
        };
    });
}

BENCHMARK(TicketFeedPass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(TicketDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(CallFilePass)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(CallDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(ConectaStream)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(ConectaDirect)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nfeed / direct posting (median time per ticket, call or charge)\n");
    for (const auto& [feed, direct] : {std::pair{"TicketFeedPass", "TicketDirect"}, std::pair{"CallFilePass", "CallDirect"},
                                       std::pair{"ConectaStream", "ConectaDirect"}}) {
        const auto f = reporter.perItem.find(feed);
        const auto d = reporter.perItem.find(direct);
        if (f == reporter.perItem.end() || d == reporter.perItem.end()) continue;
        std::printf("  %-15s %8.2f us  %8.2f us  ratio %.2f\n", feed, f->second * 1e6, d->second * 1e6, f->second / d->second);
    }
    benchmark::Shutdown();
    return 0;
}
