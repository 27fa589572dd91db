#pragma once
#include <functional>
#include <string>
#include <vector>

namespace Vo
{

class GameEvent;

// The process's dispatcher of named game events. Published while it lives.
class GameEventDispatcher
{
public:
    using Listener = std::function<void(GameEvent*)>;

    GameEventDispatcher();
    ~GameEventDispatcher();
    GameEventDispatcher(const GameEventDispatcher&) = delete;
    GameEventDispatcher& operator=(const GameEventDispatcher&) = delete;

    static GameEventDispatcher* GetInstance() { return instance; }

    // The owner names the listener for its removal.
    void AddListener(const char* eventName, const void* owner, Listener listener);
    void RemoveListeners(const void* owner);
    // Calls every listener registered under the event's name, then deletes the event when
    // asked; a null event is ignored.
    void RaiseEvent(GameEvent* event, bool deleteEvent);

private:
    struct Entry
    {
        std::string eventName;
        const void* owner;
        Listener listener;
    };

    static GameEventDispatcher* instance;
    std::vector<Entry> listeners;
};

} // namespace Vo
