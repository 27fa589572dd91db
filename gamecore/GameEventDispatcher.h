#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Vo
{

class GameEvent;

// The process's dispatcher of named game events: every listener registered under an event's
// name is called with it, synchronously, in the raiser's call. Published while it lives.
class GameEventDispatcher
{
public:
    using Listener = std::function<void(GameEvent*)>;

    GameEventDispatcher();
    ~GameEventDispatcher();
    GameEventDispatcher(const GameEventDispatcher&) = delete;
    GameEventDispatcher& operator=(const GameEventDispatcher&) = delete;

    static GameEventDispatcher* GetInstance() { return instance; }

    // The owner names the listener: an owner listens once to a name, however often it is added.
    void AddListener(const char* eventName, const void* owner, Listener listener);
    void RemoveListener(const char* eventName, const void* owner);
    void RemoveListeners(const void* owner);
    // Calls every listener registered under the event's name, then deletes the event when
    // asked; a null event is ignored. A listener removed during the delivery is not called
    // after its removal, and one added during it hears the next event.
    void RaiseEvent(GameEvent* event, bool deleteEvent);
    // Listeners now registered under the name.
    int CountListeners(const char* eventName) const;

private:
    struct Entry
    {
        const void* owner;
        Listener listener;
        bool removed = false;
    };
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    static GameEventDispatcher* instance;
    std::map<std::string, EntryList> listeners;
};

} // namespace Vo
