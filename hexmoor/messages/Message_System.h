#pragma once
#include "hexmoor/core/ISystem.h"
#include "hexmoor/messages/IMessage.h"
#include "hexmoor/mfcore/Delegate_1Parameters.h"

#include <array>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace Hx
{

template <typename T> class Singleton;

// The hub of typed messages. A message reaches every listener subscribed to its type id,
// at once (on the sender's stack) or, when delayed, from the update of a later frame.
//
// Listeners may subscribe, unsubscribe and send from inside a delivery: a listener added
// to the type being delivered receives the same message after the others; a removed one
// is not called again and its delegate is destroyed only when no delivery of its type is
// running; no other listener is skipped.
class Message_System : public ISystem
{
public:
    using Callback = void (*)(IMessage*);

private:
    struct DelegateEntry;
    // The listener's handler kept in a form common to all classes: DeliverTo converts it
    // back to the class's own, which is exact.
    class AnyListener;
    using AnyHandler = void (AnyListener::*)(IMessage*);
    using DeliverFunction = void (*)(const DelegateEntry&, IMessage*);
    // The entry keeps the listener and its handler beside the delegate that owns the
    // subscription, so a delivery is one call, made for the listener's class, that calls
    // the handler straight away. A removed entry delivers to nothing (Dropped) until the
    // delivery's end erases it: the send loop then needs no test of its own.
    struct DelegateEntry
    {
        DeliverFunction deliver;
        void* object;
        AnyHandler handler;
        MFCore::BoundFunction* function;
        bool IsRemoved() const { return deliver == &Dropped; }
    };
    struct CallbackEntry
    {
        Callback callback;
        bool removed;
    };
    struct Listeners
    {
        std::vector<DelegateEntry> delegates;
        std::vector<CallbackEntry> callbacks;
        // Deliveries of this type in progress (nested sends of one type stack up).
        int deliveries = 0;
        bool hasRemoved = false;
    };
    // Marks one delivery of a type for its whole length, also when a handler throws: removals
    // during it only mark their entries, which its end then removes.
    class Delivery
    {
    public:
        explicit Delivery(Listeners& delivered) : list(delivered) { ++list.deliveries; }
        ~Delivery()
        {
            if (--list.deliveries == 0 && list.hasRemoved)
                Compact(list);
        }
        Delivery(const Delivery&) = delete;
        Delivery& operator=(const Delivery&) = delete;

    private:
        Listeners& list;
    };

public:
    // A message waiting in the delayed queue.
    class Event
    {
    public:
        virtual ~Event() = default;
        // Sends the message at once.
        virtual void Fire(Message_System& system) = 0;

        float dueTime = 0.0f;
        // Orders records that fall due at the same time by their sending.
        uint64_t sequence = 0;
    };

    template <typename T> class MsgType_Event : public Event
    {
    public:
        explicit MsgType_Event(const T& copied) : message(copied) {}
        void Fire(Message_System& system) override { system.Send(&message); }

    private:
        T message;
    };

    // The process's instance, created on first use and destroyed at exit.
    static Message_System* GetInstance();
    // Whether the instance exists (senders that must not create it ask first).
    static bool Exists();

    ~Message_System() override;
    Message_System(const Message_System&) = delete;
    Message_System& operator=(const Message_System&) = delete;

    // Delivers now to the delegates, then the plain callbacks, of the message's type. The
    // message is borrowed. Inline: a send is on many a hot path, and its own steps cost
    // about as much as a call.
    void Send(IMessage* message)
    {
        if (!message) [[unlikely]]
            return;
        Listeners& list = Lookup(message->GetType());
        if (list.delegates.empty() && list.callbacks.empty())
            return;
        Delivery delivery(list);
        // The lengths are read again at every step: listeners appended by a handler receive
        // this message too. Entries are only marked while a delivery runs, so indices hold.
        for (size_t i = 0; i < list.delegates.size(); ++i)
        {
            const DelegateEntry& entry = list.delegates[i];
            entry.deliver(entry, message);
        }
        // No part of the game adds a callback: their loop stays out of the send's own code.
        if (!list.callbacks.empty()) [[unlikely]]
            CallCallbacks(list, message);
    }

    // Sends a copy `delay` seconds of engine time from now; a delay of exactly 0 sends at
    // once.
    template <typename T> void SendDelayed(const T& message, float delay)
    {
        static_assert(std::is_base_of_v<IMessage, T>, "a message derives from Hx::IMessage");
        if (delay == 0.0f)
        {
            T copy(message);
            Send(&copy);
            return;
        }
        ReadClock();
        Event* record = new MsgType_Event<T>(message);
        record->dueTime = currentTime + delay;
        Queue(record);
    }

    // Appends a delegate of the handler bound to the listener; subscribing twice delivers
    // twice. The handler may be a member of a base of the listener's class.
    template <typename X, typename Declaring>
    void Subscribe(X* listener, void (Declaring::*handler)(IMessage*), int type)
    {
        static_assert(std::is_base_of_v<Declaring, X>,
                      "the handler is a member of the listener's class or of one of its bases");
        // The entry keeps the part of the listener that declares the handler, so the call in
        // DeliverTo is made on an object of exactly the class the handler belongs to; a
        // handler of a second base then needs no adjustment of the object at the call.
        Declaring* part = listener;
        Append(type, {&DeliverTo<Declaring>, part, reinterpret_cast<AnyHandler>(handler),
                      new MFCore::Delegate_1Parameters<void, X, IMessage*>(handler, listener)});
    }

    // Removes the first delegate of the type bound to the listener (whatever its handler).
    void Unsubscribe(const void* listener, int type);

    // Plain functions, called after the delegates of the type.
    void AddCallback(Callback callback, int type);
    void RemoveCallback(Callback callback, int type);

    // Listeners of the type still subscribed (delegates and callbacks).
    int CountListeners(int type) const;
    size_t CountDelayed() const { return delayed.size(); }
    float GetCurrentTime() const { return currentTime; }

    const char* VName() override { return "MessageSystem"; }
    void VInitialize() override;
    // Delivers the delayed messages that have come due, earliest first.
    void VUpdate(float dt) override;

private:
    friend class Singleton<Message_System>;
    Message_System();

    static void Dropped(const DelegateEntry&, IMessage*) {}
    template <typename X> static void DeliverTo(const DelegateEntry& entry, IMessage* message)
    {
        const auto handler = reinterpret_cast<void (X::*)(IMessage*)>(entry.handler);
        (static_cast<X*>(entry.object)->*handler)(message);
    }

    // The small ids' lists straight from their table; the others (and a small id's first
    // lookup) through the map.
    Listeners& Lookup(int type)
    {
        const auto index = static_cast<unsigned>(type);
        if (index < smallTypes.size() && smallTypes[index]) [[likely]]
            return *smallTypes[index];
        return LookupInMap(type);
    }
    Listeners& LookupInMap(int type);
    void Append(int type, const DelegateEntry& entry);
    static void CallCallbacks(Listeners& list, IMessage* message);
    void EraseListener(const void* listener, Listeners& list);
    static void Compact(Listeners& list);
    void Queue(Event* record);
    void ReadClock();

    float currentTime = 0.0f;
    std::unordered_map<int, Listeners> listeners;
    // The lists of the small type ids (all the engine's), found without hashing. Lists are
    // never removed and the map's elements never move, so the pointers hold.
    std::array<Listeners*, 64> smallTypes{};
    // A min-heap on (due time, sequence).
    std::vector<Event*> delayed;
    uint64_t nextSequence = 0;
};

} // namespace Hx
