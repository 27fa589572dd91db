#pragma once

namespace Hx
{

// The music beat as the renderer and the pulsing lights see it. The game's audio logic
// implements it; its construction makes it the process's instance, so that subsystems
// built before audio can read the beat without depending on it.
class IAudioBeat
{
public:
    IAudioBeat(const IAudioBeat&) = delete;
    IAudioBeat& operator=(const IAudioBeat&) = delete;

    // Null while no audio logic exists.
    static const IAudioBeat* GetInstance() { return instance; }

    // Seconds since the last music beat, as of the sound system's last update.
    virtual float VGetTimeSinceBeat() const = 0;

protected:
    IAudioBeat() { instance = this; }
    virtual ~IAudioBeat()
    {
        if (instance == this)
            instance = nullptr;
    }

private:
    static inline IAudioBeat* instance = nullptr;
};

} // namespace Hx
