#pragma once
#include "hexmoor/text/String.h"

namespace Hx
{

// Where and how a crash is dumped. Types are the sums of the original dump-type flags:
// 65 small (data segments + referenced memory), 38 large (full memory + handles).
class MiniDumpSettings
{
public:
    static constexpr int SmallDump = 65;
    static constexpr int LargeDump = 38;

    static MiniDumpSettings* GetInstance();

    // 0 → small, 1 → large, anything else leaves the type.
    void SetLevel(int level);

    String path = "MiniDump.dmp";
    int type = SmallDump;
};

} // namespace Hx
