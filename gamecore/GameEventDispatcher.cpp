/*
 * Keeps a list of shared listener entries per event name and delivers events from a copy of that
 * list, in the order of registration. The copy lets listeners add or remove others mid-delivery,
 * while a flag on the shared entry tells the running delivery about removals.
 */
#include "gamecore/GameEventDispatcher.h"

#include "gamecore/GameEvent.h"

#include <algorithm>

namespace Vo
{

GameEventDispatcher* GameEventDispatcher::instance = nullptr;

GameEventDispatcher::GameEventDispatcher()
{
    instance = this;
}

GameEventDispatcher::~GameEventDispatcher()
{
    // A dispatcher constructed later has taken over the pointer, and must not be unpublished by an
    // older one's end.
    if (instance == this)
        instance = nullptr;
}

void GameEventDispatcher::AddListener(const char* eventName, const void* owner, Listener listener)
{
    EntryList& entries = listeners[eventName ? eventName : ""];
    // An owner already present keeps its first listener; the new one is dropped.
    for (const auto& entry : entries)
        if (entry->owner == owner)
            return;
    entries.push_back(std::make_shared<Entry>(Entry{owner, std::move(listener)}));
}

void GameEventDispatcher::RemoveListener(const char* eventName, const void* owner)
{
    auto found = listeners.find(eventName ? eventName : "");
    if (found == listeners.end())
        return;
    EntryList& entries = found->second;
    // Flag before erasing: a running delivery still holds the entry and sees only the flag.
    for (const auto& entry : entries)
        if (entry->owner == owner)
            entry->removed = true;
    std::erase_if(entries, [owner](const auto& entry) { return entry->owner == owner; });
}

void GameEventDispatcher::RemoveListeners(const void* owner)
{
    for (auto& [name, entries] : listeners)
    {
        for (const auto& entry : entries)
            if (entry->owner == owner)
                entry->removed = true;
        std::erase_if(entries, [owner](const auto& entry) { return entry->owner == owner; });
    }
}

void GameEventDispatcher::RaiseEvent(GameEvent* event, bool deleteEvent)
{
    if (!event)
        return;
    // The entries are shared with the table, so a listener's removal during the delivery is
    // seen here and an owner that is gone is never called.
    auto found = listeners.find(event->GetName() ? event->GetName() : "");
    const EntryList current = found == listeners.end() ? EntryList() : found->second;
    for (const auto& entry : current)
        if (!entry->removed)
            entry->listener(event);
    // Needs an event made with new; otherwise the caller keeps ownership.
    if (deleteEvent)
        delete event;
}

int GameEventDispatcher::CountListeners(const char* eventName) const
{
    auto found = listeners.find(eventName ? eventName : "");
    return found == listeners.end() ? 0 : static_cast<int>(found->second.size());
}

} // namespace Vo
