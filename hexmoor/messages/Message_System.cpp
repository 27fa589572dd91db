/*
 * Keeps one list of listeners per message type and a heap of delayed records. Immediate sends walk
 * a type's list; delayed ones wait in the heap until an update finds them due and fires them
 * through the same immediate send. Removals depend on whether a delivery of that type is running:
 * if so, entries are only marked and Compact destroys them afterwards, otherwise they go at once.
 */
#include "hexmoor/messages/Message_System.h"

#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/Singleton.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Hx
{

namespace
{

// Heap order: true when a falls due after b.
bool DueLater(const Message_System::Event* a, const Message_System::Event* b)
{
    // The standard heap keeps its greatest element in front, so "later" has to count as smaller
    // for the earliest record to surface. Two records due at 5.0 with sequences 7 and 8 leave in
    // that order.
    if (a->dueTime != b->dueTime)
        return a->dueTime > b->dueTime;
    return a->sequence > b->sequence;
}

} // namespace

Message_System* Message_System::GetInstance()
{
    return Singleton<Message_System>::GetInstance();
}

bool Message_System::Exists()
{
    return Singleton<Message_System>::Exists();
}

Message_System::Message_System() = default;

Message_System::~Message_System()
{
    // The lists hold the delegates as raw pointers, so they are deleted here, marked ones
    // included.
    for (auto& [type, list] : listeners)
        for (DelegateEntry& entry : list.delegates)
            delete entry.function;
    // Undelivered records are dropped, not sent.
    while (!delayed.empty())
    {
        std::pop_heap(delayed.begin(), delayed.end(), DueLater);
        delete delayed.back();
        delayed.pop_back();
    }
}

Message_System::Listeners& Message_System::LookupInMap(int type)
{
    Listeners& list = listeners[type];
    // A negative id turns into a huge unsigned number (-1 into 4294967295), fails this test and is
    // served by the map alone.
    if (static_cast<unsigned>(type) < smallTypes.size())
        smallTypes[static_cast<unsigned>(type)] = &list;
    return list;
}

void Message_System::Append(int type, const DelegateEntry& entry)
{
    Lookup(type).delegates.push_back(entry);
}

void Message_System::Unsubscribe(const void* listener, int type)
{
    EraseListener(listener, Lookup(type));
}

void Message_System::EraseListener(const void* listener, Listeners& list)
{
    // Marked entries are passed over, so a listener subscribed twice can unsubscribe twice within
    // one delivery and lose both entries.
    for (size_t i = 0; i < list.delegates.size(); ++i)
    {
        DelegateEntry& entry = list.delegates[i];
        if (entry.IsRemoved() || entry.function->GetObject() != listener)
            continue;
        if (list.deliveries > 0)
        {
            // The delegate may be running right now, and erasing would shift the entries
            // under the delivery's index: mark it and let the delivery's end destroy it.
            entry.deliver = &Dropped;
            list.hasRemoved = true;
        }
        else
        {
            delete entry.function;
            list.delegates.erase(list.delegates.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void Message_System::CallCallbacks(Listeners& list, IMessage* message)
{
    // Goes by index and rereads the size, because a callback may add another and make the vector
    // reallocate.
    for (size_t i = 0; i < list.callbacks.size(); ++i)
    {
        if (!list.callbacks[i].removed)
            list.callbacks[i].callback(message);
    }
}

void Message_System::AddCallback(Callback callback, int type)
{
    if (callback)
        Lookup(type).callbacks.push_back({callback, false});
}

void Message_System::RemoveCallback(Callback callback, int type)
{
    Listeners& list = Lookup(type);
    for (size_t i = 0; i < list.callbacks.size(); ++i)
    {
        CallbackEntry& entry = list.callbacks[i];
        if (entry.removed || entry.callback != callback)
            continue;
        if (list.deliveries > 0)
        {
            entry.removed = true;
            list.hasRemoved = true;
        }
        else
            list.callbacks.erase(list.callbacks.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

// Must run only when no delivery of the type is in progress, since it shifts entries. The
// delegates are deleted first: once erased, their pointers would be lost.
void Message_System::Compact(Listeners& list)
{
    for (DelegateEntry& entry : list.delegates)
        if (entry.IsRemoved())
            delete entry.function;
    std::erase_if(list.delegates, [](const DelegateEntry& entry) { return entry.IsRemoved(); });
    std::erase_if(list.callbacks, [](const CallbackEntry& entry) { return entry.removed; });
    list.hasRemoved = false;
}

int Message_System::CountListeners(int type) const
{
    // Searches without inserting, so asking about an unknown type creates no list.
    const auto found = listeners.find(type);
    if (found == listeners.end())
        return 0;
    int count = 0;
    for (const DelegateEntry& entry : found->second.delegates)
        count += entry.IsRemoved() ? 0 : 1;
    for (const CallbackEntry& entry : found->second.callbacks)
        count += entry.removed ? 0 : 1;
    return count;
}

void Message_System::ReadClock()
{
    // Without a core there is no engine clock; the time then stands still.
    if (Core* core = Core::GetInstance())
        currentTime = static_cast<float>(core->GetTime());
}

// Takes ownership of the record: it is either deleted here or kept until it is fired or the hub is
// destroyed.
void Message_System::Queue(Event* record)
{
    // A due time that compares with nothing would stall every record behind it.
    if (std::isnan(record->dueTime))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Hx::Message_System::SendDelayed",
                       "delay is not a number; dropped");
        delete record;
        return;
    }
    record->sequence = nextSequence++;
    delayed.push_back(record);
    std::push_heap(delayed.begin(), delayed.end(), DueLater);
}

void Message_System::VInitialize()
{
    ReadClock();
}

void Message_System::VUpdate(float)
{
    // With nothing waiting the clock is not read either, so `currentTime` may lag behind;
    // SendDelayed reads it afresh before computing a due time.
    if (delayed.empty())
        return;
    ReadClock();
    // Handlers may queue more records; those already due are delivered in this loop.
    while (!delayed.empty() && delayed.front()->dueTime <= currentTime)
    {
        // The record leaves the heap before it fires, as its handlers may push new ones and
        // reorder the vector. A message sent at 10.0 with delay 0.5 goes out in the first update
        // whose time is at least 10.5.
        std::pop_heap(delayed.begin(), delayed.end(), DueLater);
        std::unique_ptr<Event> record(delayed.back());
        delayed.pop_back();
        record->Fire(*this);
    }
}

} // namespace Hx
