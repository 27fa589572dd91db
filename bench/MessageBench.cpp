/*
 * Times message delivery through the message system: an immediate send to 1, 10 or 100
 * subscribers, the same work through std::function as a baseline, and a delayed send with the
 * update that delivers it. The message system is a singleton, so the rows that use it start with a
 * fresh one and destroy it before their listeners go out of scope.
 */
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Singleton.h"
#include "hexmoor/messages/GamePause.h"
#include "hexmoor/messages/Message_System.h"

#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace
{

class Counter
{
public:
    // DoNotOptimize keeps the increment from being folded away across calls.
    void OnMessage(Hx::IMessage* message) { benchmark::DoNotOptimize(++count); }
    int count = 0;
};

Hx::Message_System* FreshSystem()
{
    // The library may run a benchmark function several times, so a leftover instance goes first,
    // along with its subscribers.
    if (Hx::Message_System::Exists())
        Hx::Singleton<Hx::Message_System>::Destroy();
    return Hx::Message_System::GetInstance();
}

// One immediate send reaching n subscribers.
void SendToSubscribers(benchmark::State& state)
{
    Hx::Message_System* system = FreshSystem();
    // Sized once and never resized, because the subscriptions hold the elements' addresses.
    std::vector<Counter> listeners(static_cast<size_t>(state.range(0)));
    for (Counter& listener : listeners)
        system->Subscribe(&listener, &Counter::OnMessage, Hx::GamePause::Id);
    Hx::GamePause message(true);
    for (auto _ : state)
        system->Send(&message);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Hx::Singleton<Hx::Message_System>::Destroy();
}
BENCHMARK(SendToSubscribers)->Arg(1)->Arg(10)->Arg(100);

// The peer: n plain std::function calls doing the same work.
void StdFunctionCalls(benchmark::State& state)
{
    std::vector<Counter> listeners(static_cast<size_t>(state.range(0)));
    std::vector<std::function<void(Hx::IMessage*)>> handlers;
    for (Counter& listener : listeners)
        handlers.emplace_back([&listener](Hx::IMessage* message) { listener.OnMessage(message); });
    Hx::GamePause message(true);
    for (auto _ : state)
        for (auto& handler : handlers)
            handler(&message);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(StdFunctionCalls)->Arg(1)->Arg(10)->Arg(100);

// One delayed message to one subscriber: queued, then delivered by the next update.
void DelayedSendAndDelivery(benchmark::State& state)
{
    Hx::Core::Create();
    Hx::Message_System* system = FreshSystem();
    Counter listener;
    system->Subscribe(&listener, &Counter::OnMessage, Hx::GamePause::Id);
    const Hx::GamePause message(true);
    for (auto _ : state)
    {
        // Each iteration queues one message and updates once, so the time covers both steps for a
        // single message.
        system->SendDelayed(message, -1.0f);
        system->VUpdate(0.0f);
    }
    Hx::Singleton<Hx::Message_System>::Destroy();
    Hx::Core::Destroy();
}
BENCHMARK(DelayedSendAndDelivery);

} // namespace
