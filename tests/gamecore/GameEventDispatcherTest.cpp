/*
 * Exercises a dispatcher that hands events to listeners by the name each event carries, with local
 * strings recording who was called and in which order. Listeners are registered under an owner
 * pointer, for which the address of a test's local is enough. The flag passed with a raised event
 * decides whether the dispatcher deletes it, and an event subclass makes that visible through its
 * destructor. Later tests change the listener table from inside a delivery and copy an event that
 * carries its own texts.
 */
#include "gamecore/GameEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/LevelUnlockedEvent.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using Vo::GameEvent;
using Vo::GameEventDispatcher;

// Counts its own deletions.
class CountedEvent : public GameEvent
{
public:
    CountedEvent(const char* name, int& deleted) : GameEvent(name), deletions(deleted) {}
    ~CountedEvent() override { ++deletions; }

private:
    // Refers to the test's own counter, which therefore has to be declared before, and outlive,
    // every event that uses it.
    int& deletions;
};

TEST(GameEventDispatcher, DeliversByNameToEveryListenerOnce)
{
    GameEventDispatcher events;
    std::string heard;
    int a = 0, b = 0, c = 0;
    events.AddListener("Race Start", &a, [&](GameEvent*) { heard += "a"; });
    // Same name and same owner as the line before: the expected "ab" shows that the first function
    // stays and this one is not added.
    events.AddListener("Race Start", &a, [&](GameEvent*) { heard += "A"; });
    events.AddListener("Race Start", &b, [&](GameEvent*) { heard += "b"; });
    events.AddListener("Race Finish", &c, [&](GameEvent*) { heard += "c"; });
    int deleted = 0;
    events.RaiseEvent(new CountedEvent("Race Start", deleted), true);
    EXPECT_EQ(heard, "ab");
    EXPECT_EQ(deleted, 1);

    heard.clear();
    // Nobody listens for this name, yet the event handed over is still deleted, taking the count
    // from 1 to 2.
    events.RaiseEvent(new CountedEvent("Scratch Event", deleted), true);
    EXPECT_EQ(heard, "");
    EXPECT_EQ(deleted, 2);

    // This event lives on the stack, so it must be raised with false; a delete by the dispatcher
    // would be invalid.
    CountedEvent kept("Race Finish", deleted);
    events.RaiseEvent(&kept, false);
    EXPECT_EQ(heard, "c");
    EXPECT_EQ(deleted, 2);

    events.RemoveListener("Race Start", &a);
    heard.clear();
    events.RaiseEvent(new CountedEvent("Race Start", deleted), true);
    EXPECT_EQ(heard, "b");
    events.RemoveListeners(&c);
    EXPECT_EQ(events.CountListeners("Race Finish"), 0);
}

// Listeners that change the table during a delivery: one removed before its turn is not
// called (its owner may be gone), and one added hears only the next event.
TEST(GameEventDispatcher, ListenersAddedOrRemovedDuringADelivery)
{
    GameEventDispatcher events;
    std::string heard;
    int first = 0, second = 0, third = 0, late = 0;
    events.AddListener("Car Death", &first, [&](GameEvent*) {
        heard += "1";
        events.RemoveListeners(&second);
        events.AddListener("Car Death", &late, [&](GameEvent*) { heard += "L"; });
    });
    events.AddListener("Car Death", &second, [&](GameEvent*) { heard += "2"; });
    events.AddListener("Car Death", &third, [&](GameEvent*) {
        heard += "3";
        // Removing itself while it runs must not upset the delivery. In the second raise only the
        // first and the late listener remain, and the first one's repeated add has no effect,
        // hence "1L".
        events.RemoveListeners(&third);
    });
    GameEvent death("Car Death");
    events.RaiseEvent(&death, false);
    EXPECT_EQ(heard, "13");
    heard.clear();
    events.RaiseEvent(&death, false);
    EXPECT_EQ(heard, "1L");
}

TEST(GameEventDispatcher, UnlockEventsCopyTheirTexts)
{
    GameEventDispatcher events;
    std::string file;
    events.AddListener(Vo::LevelUnlockedEvent::Name, &file, [&](GameEvent* event) {
        const Vo::LevelUnlockedEvent copy(*static_cast<Vo::LevelUnlockedEvent*>(event));
        file = copy.levelFile;
        EXPECT_STREQ(copy.GetName(), "Level Unlocked");
    });
    Vo::LevelUnlockedEvent unlocked("The Kicker", "kicker.xml");
    events.RaiseEvent(&unlocked, false);
    EXPECT_EQ(file, "kicker.xml");
    // A null event has to be accepted even when ownership is passed along; the call returning is
    // the whole check.
    events.RaiseEvent(nullptr, true);
}

} // namespace
