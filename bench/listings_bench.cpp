// The listings' output road: 100,000 lines of ten columns (dates, numbers, money, texts) through
// the line layout and the print list, to a CSV file and to the recording page output, against
// formatting the same cells with MaskEdit alone. Prints the time per line and what the layout and
// the print list add on top of the formatting (target: no more than the formatting itself).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bench/medianreporter.h"
#include "frontoffice/foundation/program.h"
#include "frontoffice/listings/engine/linedef.h"
#include "frontoffice/listings/engine/printlist.h"
#include "libraries/testkit/tempdatafolder.h"
#include "platform/qx/maskedit.h"

namespace {

constexpr int kLines = 100000;

struct TColumnDef {
    const char* title;
    const char* picture;
};
constexpr std::array<TColumnDef, 10> kColumns = {{
    {"Llegada", "J"},
    {"Salida", "JDD-MM-AA"},
    {"Localizador", "LZZZ.ZZZ.ZZ9"},
    {"Hab", "IZZZ9"},
    {"Importe", "M12"},
    {"Pendiente", "M12-"},
    {"Dto", "LZ9%"},
    {"Nombre", "X30"},
    {"Agencia", "X20"},
    {"Tipo", "C"},
}};

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (int i = 0; i < 1000; ++i) v.push_back("Huésped Peñalver " + std::to_string(i) + " \"El Sol\"");
        return v;
    }();
    return names;
}

// The ten cells of line i, handed to a sink (column number 1..10, value).
template <class Sink> void Cells(int i, Sink&& sink)
{
    const auto day = static_cast<uint16_t>(16000 + i % 400);
    sink(1, day);
    sink(2, static_cast<uint16_t>(day + 3));
    sink(3, int32_t{26000000 + i});
    sink(4, static_cast<int16_t>(100 + i % 300));
    sink(5, int32_t{i * 37 % 1000000});
    sink(6, int32_t{-(i % 5000)});
    sink(7, int32_t{i % 30});
    sink(8, Names()[static_cast<size_t>(i % 1000)]);
    sink(9, "Viajes Mediterráneo");
    sink(10, "G");
}

void Layout(TLineDef& def)
{
    for (const TColumnDef& c : kColumns) def.AddColumn(c.title, c.picture);
}

void MaskEditOnly(benchmark::State& state)
{
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            Cells(i, [](int column, const MaskValue& value) {
                benchmark::DoNotOptimize(MaskEdit(value, kColumns[static_cast<size_t>(column - 1)].picture));
            });
    state.SetItemsProcessed(state.iterations() * kLines);
}

void LinesToRecorder(benchmark::State& state)
{
    for (auto _ : state) {
        TLineDef def;
        Layout(def);
        TPageRecorder recorder;
        TPrintList list;
        list.SetOutputMaker(recorder.Maker());
        list.SetHeader(5, def.BuildHeader());
        for (int i = 0; i < kLines; ++i) {
            Cells(i, [&](int column, const MaskValue& value) { def.SetCell(column, value); });
            list.WriteLine(def.BuildLine());
        }
        list.Close();
        benchmark::DoNotOptimize(recorder.PageCount());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

void LinesToCsv(benchmark::State& state)
{
    TempDataFolder folder;
    SetDataFolder(folder.Path());
    const std::string file = folder.File("LISTADO.CSV").string();
    const TFileChooser before = SetFileChooser([&](const TFileRequest&) {
        std::ofstream(file).flush();
        return file;
    });
    for (auto _ : state) {
        TLineDef def;
        def.CsvMode = true;
        Layout(def);
        TPrintList list;
        list.SetToFile(true);
        list.CsvTitle = def.BuildCsvHeader();
        for (int i = 0; i < kLines; ++i) {
            Cells(i, [&](int column, const MaskValue& value) { def.SetCell(column, value); });
            list.WriteLine(def.BuildLine());
        }
        list.Close();
        if (list.Failed()) state.SkipWithError("the file could not be written");
    }
    SetFileChooser(before);
    state.SetItemsProcessed(state.iterations() * kLines);
}

BENCHMARK(MaskEditOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LinesToRecorder)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(LinesToCsv)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The recording output keeps every line (15 MB here): freed memory stays with the process, so
    // each repetition measures the output road rather than the kernel handing the pages out again.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    mallopt(M_TOP_PAD, 64 << 20);
    MedianPerItemReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto format = reporter.perItem.find("MaskEditOnly");
    if (format != reporter.perItem.end()) {
        std::printf("\nper line of ten cells (medians)\n  MaskEdit alone   %8.2f us\n", format->second * 1e6);
        for (const char* road : {"LinesToRecorder", "LinesToCsv"}) {
            const auto it = reporter.perItem.find(road);
            if (it == reporter.perItem.end()) continue;
            const double added = it->second - format->second;
            std::printf("  %-16s %8.2f us  layout and print list add %6.2f us = %.2f x the formatting (target <= 1)\n", road,
                        it->second * 1e6, added * 1e6, added / format->second);
        }
    }
    benchmark::Shutdown();
    return 0;
}
