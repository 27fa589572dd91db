#pragma once

namespace Vo
{

// A named happening of the game; listeners of the dispatcher are registered under its name.
class GameEvent
{
public:
    explicit GameEvent(const char* eventName) : name(eventName) {}
    virtual ~GameEvent() = default;
    GameEvent(const GameEvent&) = delete;
    GameEvent& operator=(const GameEvent&) = delete;

    const char* GetName() const { return name; }

private:
    const char* name;
};

} // namespace Vo
