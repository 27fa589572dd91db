#pragma once

namespace Vo
{

// The process's dispatcher of named game events. Published while it lives; its event
// table comes with the front end.
class GameEventDispatcher
{
public:
    GameEventDispatcher();
    ~GameEventDispatcher();
    GameEventDispatcher(const GameEventDispatcher&) = delete;
    GameEventDispatcher& operator=(const GameEventDispatcher&) = delete;

    static GameEventDispatcher* GetInstance() { return instance; }

private:
    static GameEventDispatcher* instance;
};

} // namespace Vo
