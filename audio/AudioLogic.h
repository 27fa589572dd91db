#pragma once

namespace Vo
{

// The game's audio front end, handed to the sound system at start-up; its music and
// announcer behaviour comes with the audio subsystem.
class AudioLogic
{
};

} // namespace Vo
