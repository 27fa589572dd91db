// Bytes as a chunk file, read the way the chunk catalogue reads one: a file that is no whole
// chunk is refused, one that loads is written again and must read back to the same record.
#include "FuzzWorkingFolder.h"
#include "hexmoor/data/HexialDataMap.h"
#include "levels/autogen/LevelChunk.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace
{

bool PrepareFolder()
{
    setenv("TARVIC_NO_ERROR_BOX", "1", 1);
    FuzzWorkingFolder::Enter({"Levels", "Levels/AutogenChunks"});
    return true;
}

std::string Written(const Vo::LevelChunk& chunk)
{
    Hx::HexialDataMap map;
    chunk.WriteToMap(map);
    if (Hx::HexialDataMap::saveToFile(chunk.GetPath().c_str(), &map) <= 0)
        return std::string();
    std::ifstream in(chunk.GetPath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = PrepareFolder();
    (void)prepared;
    {
        std::ofstream file("Levels/AutogenChunks/input.TzChunk", std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Vo::LevelChunk chunk;
    chunk.name = "input";
    if (!chunk.Load())
        return 0;
    if (chunk.limitOrientation && chunk.allowedOrientations.empty())
        std::abort();
    chunk.IsPlacementValid(Hx::Vec3(0.0f, 0.0f, 0.0f), Hx::Mtx33::Identity());
    // Numbers are written with six decimals: the first save settles them, the second must match.
    chunk.name = "again";
    const std::string first = Written(chunk);
    Vo::LevelChunk back;
    back.name = "again";
    if (first.empty() || !back.Load())
        std::abort();
    if (back.start != chunk.start || back.finish != chunk.finish || back.checkpoint != chunk.checkpoint ||
        back.limitOrientation != chunk.limitOrientation)
        std::abort();
    const std::string second = Written(back);
    Vo::LevelChunk third;
    third.name = "again";
    if (!third.Load() || Written(third) != second)
        std::abort();
    return 0;
}
