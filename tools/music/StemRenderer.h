#pragma once
#include "tools/music/MusicScore.h"

#include <vector>

namespace Vo
{

// Renders a stem of a score as a loop: the piece is played twice through the echo and the
// room and the second time kept, so it opens with the tails of its own end and runs on from
// its last sample into its first.
class StemRenderer
{
public:
    // The stem's samples (the score's length), its peak at the stem's level.
    static std::vector<float> Render(const MusicScore& score, const MusicStem& stem);
};

} // namespace Vo
