#pragma once

namespace Vo
{

// A named happening of the game; listeners of the dispatcher are registered under its name.
// "Race Start" and "Race Finish" are plain events of this class.
class GameEvent
{
public:
    static constexpr const char* RaceStart = "Race Start";
    static constexpr const char* RaceFinish = "Race Finish";

    explicit GameEvent(const char* eventName) : name(eventName) {}
    virtual ~GameEvent() = default;
    GameEvent& operator=(const GameEvent&) = delete;

    const char* GetName() const { return name; }

protected:
    // Events that listeners keep in lists are copied whole.
    GameEvent(const GameEvent&) = default;

private:
    const char* name;
};

} // namespace Vo
