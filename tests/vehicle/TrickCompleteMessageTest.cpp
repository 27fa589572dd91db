/*
 * Sends a trick through the message system and checks what the subscriber receives.
 */
#include "vehicle/TrickCompleteMessage.h"
#include "hexmoor/messages/Message_System.h"

#include <gtest/gtest.h>

namespace
{

class Scoreboard
{
public:
    void OnTrick(Hx::IMessage* message)
    {
        // Other message types give null and are ignored.
        auto* complete = dynamic_cast<Vo::TrickCompleteMessage*>(message);
        if (!complete)
            return;
        received = complete->trick;
        // Added up rather than stored, so a second delivery would show as 500.
        points += complete->points;
    }
    Vo::Trick received;
    int points = 0;
};

// The trick travels by value: a delayed send keeps its own copy after the sender's is gone.
TEST(TrickCompleteMessage, CarriesACopyOfTheTrick)
{
    Scoreboard board;
    Hx::Message_System* system = Hx::Message_System::GetInstance();
    system->Subscribe(&board, &Scoreboard::OnTrick, Vo::TrickCompleteMessage::Id);
    {
        Vo::Trick trick(0x1700CF0A);
        trick.parts[2] = 1;
        trick.parts[7] = 3;
        trick.flags = 1;
        system->SendDelayed(Vo::TrickCompleteMessage(trick, 250), -1.0f);
    }
    system->VUpdate(0.0f);
    // The system is a shared instance that outlives the local board, so the subscription must not
    // stay behind.
    system->Unsubscribe(&board, Vo::TrickCompleteMessage::Id);

    EXPECT_EQ(board.points, 250);
    EXPECT_EQ(board.received.id, 0x1700CF0A);
    EXPECT_EQ(board.received.flags, 1);
    // Neither id nor flags are set here, yet the two must compare equal: the parts decide, as the
    // change to parts[0] then shows.
    Vo::Trick expected;
    expected.parts[2] = 1;
    expected.parts[7] = 3;
    EXPECT_TRUE(board.received.Equals(expected));
    expected.parts[0] = 1;
    EXPECT_FALSE(board.received.Equals(expected));
}

} // namespace
