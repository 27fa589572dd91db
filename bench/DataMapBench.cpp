#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlNestingCheck.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <string>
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
        char pattern[] = "/tmp/tarvic-bench-XXXXXX";
        folder = mkdtemp(pattern);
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

double SecondsOf(void (*run)())
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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

double MedianSecondsOf(void (*run)())
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(SecondsOf(run));
    std::sort(times.begin(), times.end());
    return times[2];
}

// Our reader (file read, pugixml's parse, the checks that it read as TinyXML would, tree
// build, the tree freed), with its time over a bare load of the same file by each peer (its
// document freed likewise) as the counters "x_pugixml" and "x_tinyxml", the peers timed in the
// same run.
void DataMapReadFile(benchmark::State& state)
{
    const double tinyXml = MedianSecondsOf(&TinyXmlLoad);
    const double pugiXml = MedianSecondsOf(&PugiXmlLoad);
    double ours = 0;
    for (auto _ : state)
    {
        // Freed inside the clock, as the peers free their documents.
        const auto start = std::chrono::steady_clock::now();
        {
            std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(File().path.c_str()));
            benchmark::DoNotOptimize(map.get());
        }
        ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    const double perLoad = ours / static_cast<double>(state.iterations());
    state.counters["x_pugixml"] = perLoad / pugiXml;
    state.counters["x_tinyxml"] = perLoad / tinyXml;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(DataMapReadFile)->Unit(benchmark::kMillisecond);

void TinyXmlLoadFile(benchmark::State& state)
{
    for (auto _ : state)
        TinyXmlLoad();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * File().size()));
}
BENCHMARK(TinyXmlLoadFile)->Unit(benchmark::kMillisecond);

// The fast peer: pugixml's load of the same file (file read and parse, no tree of our own).
void PugiXmlLoadFile(benchmark::State& state)
{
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
