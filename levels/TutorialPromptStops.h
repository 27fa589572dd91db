#pragma once
#include "platform/sound/SoundTypes.h"

namespace Vo
{

// Each ends one of the tutorial's spoken prompts: a level that may follow the tutorial posts them
// all as it ends, so no prompt talks on into the next scene.
inline constexpr Snd::EventId TutorialPromptStops[] = {
    0xC93703EE, 0x47BE3489, 0x82F590FF, 0x14301E37, 0x8182A071, 0xDB55C584, 0xAACA7809, 0x94E655F5,
    0xB8210C39, 0x40FB2A71, 0x140A7385, 0x914445F8, 0x353A8835, 0x030F0E16, 0xCB957FBD, 0x9A4EC40B,
};

} // namespace Vo
