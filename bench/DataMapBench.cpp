#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlNestingCheck.h"
#include "tests/hexmoor/MadeTemporaryFolder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <malloc.h>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <sys/resource.h>
#include <tinyxml.h>
#include <unistd.h>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// A level-layer-like file of about 5 MB: objects with components holding numbers, texts,
// vectors and header attributes, as the game's largest data files look.
class GeneratedFile
{
public:
    GeneratedFile()
    {
        folder = MadeTemporaryFolder();
        path = folder + "/layer.xml";
        Hx::HexialDataMap map;
        Hx::HexialValue* root = map.getRoot();
        root->setTypeName("LevelLayer");
        root->appendAttribute(Hx::HexialNull)->assignInteger(3, "version", nullptr);
        Hx::HexialValue* objects = root->appendChildOfType("GameObjects");
        for (int i = 0; i % 500 != 0 || PrintedSize(map) < 5'000'000; ++i)
        {
            Hx::HexialValue* object = objects->appendChildOfType("GameObject");
            object->setName(("Crate & Barrel " + std::to_string(i)).c_str());
            object->appendAttribute(Hx::HexialNull)
                ->assignString(std::string("Objects/Crate.xml"), "blueprint", nullptr);
            for (const char* type : {"Transform", "PropLogic", "MeshRender"})
            {
                Hx::HexialValue* component = object->appendChildOfType(type);
                component->appendAttribute(Hx::HexialNull)->assignInteger(2, "version", nullptr);
                component->appendAttribute(Hx::HexialNull)->assignBoolean(true, "Play", nullptr);
                component->appendAttribute(Hx::HexialNull)->assignBoolean(false, "Pause", nullptr);
                Hx::HexialValue* position = component->appendChildOfType("Vector3");
                position->setName("position");
                for (float f : {i * 1.5f, 2.25f, -i * 0.125f})
                    position->appendChild(Hx::HexialNull)->assignFloat(f, nullptr, "Float");
                component->appendChild(Hx::HexialNull)->assignFloat(i * 0.5f, "mass", "Float");
                component->appendChild(Hx::HexialNull)->assignInteger(i, "count", "Integer");
                component->appendChild(Hx::HexialNull)
                    ->assignString(std::string("Tom & Jerry's <crate>"), "title", "String");
            }
        }
        Hx::HexialDataMap::saveToFile(path.c_str(), &map);
    }
    ~GeneratedFile() { fs::remove_all(folder); }

    static size_t PrintedSize(const Hx::HexialDataMap& map)
    {
        char* buffer = nullptr;
        size_t size = 0;
        FILE* memory = open_memstream(&buffer, &size);
        Hx::HexialDataMap::writeXml(&map, memory);
        std::fclose(memory);
        std::free(buffer);
        return size;
    }

    size_t size() const
    {
        std::error_code error;
        const auto bytes = fs::file_size(path, error);
        return error ? 0 : static_cast<size_t>(bytes);
    }

    std::string folder;
    std::string path;
};

GeneratedFile& File()
{
    static GeneratedFile file;
    return file;
}

void TinyXmlLoad()
{
    TiXmlDocument document;
    document.LoadFile(File().path.c_str());
    benchmark::DoNotOptimize(document.RootElement());
}

void PugiXmlLoad()
{
    pugi::xml_document document;
    benchmark::DoNotOptimize(document.load_file(File().path.c_str()));
}

// Our whole read and then the tree freed, as the peers free their documents.
void DataMapLoad()
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(File().path.c_str()));
    benchmark::DoNotOptimize(map.get());
}

// What one load costs the calling thread: CPU time (the kernel's share, page faults among it,
// included) and the minor page faults taken.
struct LoadCost
{
    double seconds = 0;
    long faults = 0;
};

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

long ThreadFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

LoadCost CostOf(void (*load)())
{
    const long faults = ThreadFaults();
    const double start = ThreadSeconds();
    load();
    return {ThreadSeconds() - start, ThreadFaults() - faults};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// Our read (file read, the one pass that reads the text as TinyXML would and builds the tree,
// the tree freed) against pugixml's load of the same file (its document freed likewise), one
// of each per iteration, so that both meet the same load on the machine. Each timed load
// follows an untimed one of its own side, so that it meets the heap its own kind leaves:
// glibc sorts the small blocks that one load frees when the next large block is asked for,
// and that work would otherwise fall to whichever side came next. The benchmark's own time
// is ours alone; the counters are the medians of the thread's CPU time per load (ms_ours,
// ms_pugixml), their ratio x_pugixml, and the page faults per timed load of each side
// (faults_ours, faults_pugixml), which show that neither side pays the kernel for fresh
// memory.
void DataMapReadFile(benchmark::State& state)
{
    std::vector<double> ours;
    std::vector<double> peer;
    long oursFaults = 0;
    long peerFaults = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        PugiXmlLoad();
        const LoadCost peerCost = CostOf(&PugiXmlLoad);
        peer.push_back(peerCost.seconds);
        peerFaults += peerCost.faults;
        DataMapLoad();
        state.ResumeTiming();
        const LoadCost cost = CostOf(&DataMapLoad);
        ours.push_back(cost.seconds);
        oursFaults += cost.faults;
    }
    const double loads = static_cast<double>(ours.size());
    state.counters["ms_ours"] = Median(ours) * 1e3;
    state.counters["ms_pugixml"] = Median(peer) * 1e3;
    state.counters["x_pugixml"] = Median(ours) / Median(peer);
    state.counters["faults_ours"] = static_cast<double>(oursFaults) / loads;
    state.counters["faults_pugixml"] = static_cast<double>(peerFaults) / loads;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(DataMapReadFile)->Unit(benchmark::kMillisecond);

// The peers' bare loads on their own (each document freed), warmed as our read is.
void TinyXmlLoadFile(benchmark::State& state)
{
    TinyXmlLoad();
    for (auto _ : state)
        TinyXmlLoad();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(TinyXmlLoadFile)->Unit(benchmark::kMillisecond);

void PugiXmlLoadFile(benchmark::State& state)
{
    PugiXmlLoad();
    for (auto _ : state)
        PugiXmlLoad();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(PugiXmlLoadFile)->Unit(benchmark::kMillisecond);

// The pass that guards TinyXML against deep nesting, alone: run only for the texts that the
// fast reader leaves to TinyXML.
void XmlNestingCheckPass(benchmark::State& state)
{
    std::string text;
    {
        FILE* file = std::fopen(File().path.c_str(), "rb");
        char block[65536];
        size_t got;
        while ((got = std::fread(block, 1, sizeof block, file)) > 0)
            text.append(block, got);
        std::fclose(file);
        text.append(3, '\0');
    }
    for (auto _ : state)
    {
        Hx::XmlNestingCheck check;
        check.Run(text.c_str(), Hx::HexialDataMap::MaxXmlDepth, Hx::HexialDataMap::MaxXmlAttributes);
        benchmark::DoNotOptimize(check.GetMaxDepth());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(XmlNestingCheckPass)->Unit(benchmark::kMillisecond);

// Printing the tree as XML (formatting and escaping only, into memory).
void DataMapWriteXml(benchmark::State& state)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(File().path.c_str()));
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneratedFile::PrintedSize(*map));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(DataMapWriteXml)->Unit(benchmark::kMillisecond);

// A whole save: temporary file, flush to disk and rename over the old file.
void DataMapSaveToFile(benchmark::State& state)
{
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(File().path.c_str()));
    const std::string target = File().folder + "/saved.xml";
    for (auto _ : state)
        Hx::HexialDataMap::saveToFile(target.c_str(), map.get());
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(DataMapSaveToFile)->Unit(benchmark::kMillisecond);

// Appending children one at a time, as every writer builds its lists (a save's unlocked
// levels, a layer's objects): the time per child stays the same however long the list grows.
void DataMapAppendChildren(benchmark::State& state)
{
    const std::string level = "campaign_1.xml";
    for (auto _ : state)
    {
        Hx::HexialDataMap map;
        Hx::HexialValue* list = map.getRoot()->appendChildOfType("UnlockedLevels");
        for (int64_t i = 0; i < state.range(0); ++i)
            list->appendChild(Hx::HexialNull)->assignString(level, nullptr, "String");
        benchmark::DoNotOptimize(list->getFirstChild());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DataMapAppendChildren)
    ->RangeMultiplier(8)
    ->Range(1 << 9, 1 << 18)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

// Both sides meet the same heap: glibc keeps every block that either side frees for its next
// load. Left to itself it hands a large freed block back to the kernel or keeps it by rules
// that shift from one load to the next (its mmap threshold follows the blocks freed), and the
// side that happened to get fresh pages paid for their faults. Set here, before any benchmark,
// so the figures need no environment.
int main(int argc, char** argv)
{
    // 32 MB is the most glibc takes: every block of a 5 MB file comes from the heap.
    constexpr int MmapThreshold = 32 << 20;
    if (mallopt(M_MMAP_THRESHOLD, MmapThreshold) != 1 || mallopt(M_TRIM_THRESHOLD, INT_MAX) != 1)
    {
        std::fprintf(stderr, "bench_data_map: glibc refused the heap settings\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::AddCustomContext("heap", "glibc: mmap threshold 32 MB, no trimming (set by the program)");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
