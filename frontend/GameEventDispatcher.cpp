/*
 * Delivers named events synchronously to the callbacks registered under the same name, in order of
 * registration. The newest dispatcher constructed is the published one, and an owner pointer
 * serves only as the key for removal.
 */
#include "frontend/GameEventDispatcher.h"

#include "frontend/GameEvent.h"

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
    if (instance == this)
        instance = nullptr;
}

void GameEventDispatcher::AddListener(const char* eventName, const void* owner, Listener listener)
{
    listeners.push_back({eventName, owner, std::move(listener)});
}

void GameEventDispatcher::RemoveListeners(const void* owner)
{
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(),
                                   [owner](const Entry& entry) { return entry.owner == owner; }),
                    listeners.end());
}

void GameEventDispatcher::RaiseEvent(GameEvent* event, bool deleteEvent)
{
    if (!event)
        return;
    // A copy, so a listener may add or remove listeners while the event is delivered.
    const std::vector<Entry> current = listeners;
    // Names are compared as text, not as pointers. Listeners added or removed during the loop
    // count from the next event on.
    for (const Entry& entry : current)
        if (entry.eventName == event->GetName())
            entry.listener(event);
    // With deleteEvent set the event ends here, so a listener must not keep the pointer.
    if (deleteEvent)
        delete event;
}

} // namespace Vo
