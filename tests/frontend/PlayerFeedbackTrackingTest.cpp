/*
 * Raises game events at the feedback tracker and checks what comes out: achievements in the save
 * data, announcer lines, run counters, unlock notices and status texts. Tricks and deaths go in
 * through the fixture's event manager, while awards, broken props and text requests call the
 * tracker directly. Results are read back from the save data, from the audio queue through
 * NextLine, and from two file-scope lists that message callbacks fill. The tracker works on the
 * fixture's save data, so the two are replaced together and in a fixed order. Announcer choices
 * are random, so those tests draw many times and check membership or frequency instead of one
 * expected phrase.
 */
#include "tests/frontend/FeedbackWorld.h"

#include "gamecore/AnnouncerPhraseTable.h"
#include "gamecore/CarDeathEvent.h"
#include "gamecore/IPlayerFeedback.h"
#include "gamecore/LevelUnlockedEvent.h"
#include "gamecore/TrickCompleteEvent.h"
#include "gamecore/VehicleUnlockedEvent.h"
#include "hexmoor/messages/AchievementMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "platform/sound/NameHash.h"
#include "vehicle/TrickCompleteMessage.h"

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <vector>

namespace
{

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;
using Vo::PlayerData;

// Serves as the trick id that goes in and as the eventId expected on the announcer line that comes
// out, so it has to be the id under which the phrase table holds "Barrel Roll".
constexpr uint32_t BarrelRoll = 0xC4129ECB;

// Goes from title to table row to event id, so the tests can name phrases by title. The title is
// streamed into the check, so a failed lookup names the phrase. EXPECT is used because gtest's
// ASSERT macros need a function that returns void.
uint32_t Id(const char* title)
{
    const int row = Vo::AnnouncerPhraseTable::Find(title);
    EXPECT_GE(row, 0) << title;
    return Vo::AnnouncerPhraseTable::EventId(row);
}

// Holds std::string rather than const char* so that count() compares the text and not the pointer.
std::set<std::string> Titles(std::initializer_list<const char*> titles)
{
    return std::set<std::string>(titles.begin(), titles.end());
}

// Every achievement title and every type-25 message of the test, in order.
std::vector<std::string> achievementTitles;
// Both lists stand at file scope because the callbacks are plain functions with no fixture to
// write to. SetUp empties them, so a test does not see the messages of the one before it.
std::vector<Vo::TrickCompleteMessage> trickMessages;

// The cast is unchecked. It holds because SetUp registers this function under
// AchievementMessage::Id alone, and registering it for another message type would break it.
void KeepAchievement(Hx::IMessage* message)
{
    achievementTitles.push_back(static_cast<Vo::AchievementMessage*>(message)->title);
}

// Copies the whole message, since the sender may own it only for the length of the call: one test
// sends a TrickCompleteMessage that lives on its own stack. The cast relies on the registration
// id, as in KeepAchievement.
void KeepTrick(Hx::IMessage* message)
{
    trickMessages.push_back(*static_cast<Vo::TrickCompleteMessage*>(message));
}

// Adds the message callbacks to the base world, along with short helpers that raise one event or
// read one result.
class PlayerFeedbackTrackingTest : public FeedbackWorld
{
protected:
    void SetUp() override
    {
        FeedbackWorld::SetUp();
        achievementTitles.clear();
        trickMessages.clear();
        Hx::Message_System::GetInstance()->AddCallback(&KeepAchievement, Vo::AchievementMessage::Id);
        Hx::Message_System::GetInstance()->AddCallback(&KeepTrick, Vo::TrickCompleteMessage::Id);
    }

    void TearDown() override
    {
        // Each removal repeats the function and id pair given in SetUp. The callbacks go before
        // the base class tears its world down, the reverse of the order in which they were set up.
        Hx::Message_System::GetInstance()->RemoveCallback(&KeepAchievement, Vo::AchievementMessage::Id);
        Hx::Message_System::GetInstance()->RemoveCallback(&KeepTrick, Vo::TrickCompleteMessage::Id);
        FeedbackWorld::TearDown();
    }

    // A fresh start: new save data and a new tracker.
    void Restart()
    {
        // The tracker goes first and comes back last, so it never stands over save data that has
        // been destroyed. Calling player.emplace() alone would swap the save data under a living
        // tracker. The message lists and the achievement display are not reset here, so a test
        // that counts notices across a restart has to remember the earlier count.
        tracking.reset();
        player.reset();
        player.emplace();
        tracking.emplace();
    }

    // Raises one landed trick; the part counts default to eight zeros. The id is cast to int for
    // the Trick, so an id such as 0xC4129ECB turns negative there, and comparisons cast it back to
    // uint32_t. The tests read results straight after this call, so they depend on the event
    // having been handled by the time RaiseEvent returns.
    void Land(uint32_t id, int points, bool named, std::array<int, 8> parts = {})
    {
        Vo::Trick trick(static_cast<int>(id));
        std::copy(parts.begin(), parts.end(), trick.parts);
        events.RaiseEvent(new Vo::TrickCompleteEvent(trick, named, points), true);
    }

    void Die(int cause) { events.RaiseEvent(new Vo::CarDeathEvent(cause, nullptr), true); }

    // Collects the done indices over the whole table, so comparing the set catches an unexpected
    // award as well as a missing one.
    std::set<int> Done() const
    {
        std::set<int> done;
        for (int index = 0; index < Vo::AchievementCount; ++index)
            if (player->IsAchievementDone(index))
                done.insert(index);
        return done;
    }

    // Returns the status text as one string in which '|' separates the lines. The name hides the
    // global Text class inside the fixture, so that class has to be written ::Text in these tests.
    std::string Text(int index) const
    {
        std::string text;
        tracking->BuildAchievementText(index, text);
        return text;
    }
};

// Each rule that a landed trick checks, on the save data's totals from before the trick.
TEST_F(PlayerFeedbackTrackingTest, TrickAchievementsFollowTheirRules)
{
    // The first two numbers are written to the save data, and tricksBefore tricks are landed in
    // the run before the one under test. Lifetime points are judged without the new trick: 999,999
    // plus a trick of 100 would pass a million, yet awards nothing. The trick count does include
    // it: 99 saved tricks make this one the hundredth, while 98 award nothing.
    const struct
    {
        const char* what;
        double tricksLanded;
        double lifetimePoints;
        int tricksBefore;
        uint32_t id;
        int points;
        std::set<int> awarded;
    } cases[] = {
        {"a barrel roll", 0, 0, 0, BarrelRoll, 100, {20}},
        {"another named trick", 0, 0, 0, Id("Backflip"), 100, {}},
        {"the third trick of the run", 0, 0, 2, Id("Backflip"), 100, {23}},
        {"the fourth trick of the run", 0, 0, 3, Id("Backflip"), 100, {23}},
        {"the hundredth trick", 99, 0, 0, Id("Backflip"), 100, {14}},
        {"the ninety-ninth trick", 98, 0, 0, Id("Backflip"), 100, {}},
        {"a trick over 9000", 0, 0, 0, Id("Backflip"), 9001, {2}},
        {"a trick of 9000", 0, 0, 0, Id("Backflip"), 9000, {}},
        {"a million lifetime points", 0, 1000000, 0, Id("Backflip"), 100, {0}},
        {"just under a million", 0, 999999, 0, Id("Backflip"), 100, {}},
    };
    for (const auto& c : cases)
    {
        // Achievements stay done and run counters keep growing, so each case needs new save data
        // and a new tracker.
        Restart();
        player->SetStatistic(PlayerData::TricksLanded, c.tricksLanded);
        player->SetStatistic(PlayerData::Points, c.lifetimePoints);
        // The lead-in tricks are worth 10 points and are not barrel rolls, so they add to the
        // run's trick count without meeting the other rules. With three of them, the third has
        // already awarded 23 before the tested trick lands.
        for (int i = 0; i < c.tricksBefore; ++i)
            Land(Id("Backflip"), 10, true);
        Land(c.id, c.points, true);
        EXPECT_EQ(Done(), c.awarded) << c.what;
        EXPECT_EQ(tracking->GetRunCounters().tricks, c.tricksBefore + 1) << c.what;
    }
}

// "100 Grand" needs 100,000 points in one run on a level scored by points (a non-zero score
// style without the time flag 1).
TEST_F(PlayerFeedbackTrackingTest, HundredGrandNeedsAPointsLevel)
{
    // The three styles cover both halves of the rule: 2 is non-zero with flag 1 clear, 3 is 2 plus
    // flag 1 and so timed, and 0 means no scoring.
    user.folder.Write(
        "styles.xml",
        "<Object name=\"Styles\"><String name=\"description\">Three scorings</String>"
        "<Object name=\"Points\"><Integer name=\"hx_level\" value=\"0\" />"
        "<String name=\"xml_file\">a.xml</String><Integer name=\"score_style\" value=\"2\" /></Object>"
        "<Object name=\"Timed\"><Integer name=\"hx_level\" value=\"0\" />"
        "<String name=\"xml_file\">b.xml</String><Integer name=\"score_style\" value=\"3\" /></Object>"
        "<Object name=\"None\"><Integer name=\"hx_level\" value=\"0\" />"
        "<String name=\"xml_file\">c.xml</String><Integer name=\"score_style\" value=\"0\" /></Object>"
        "</Object>");
    for (const char* level : {"Levels/a.xml", "Levels/b.xml", "Levels/c.xml"})
        user.folder.Write(level, "<Level />");
    Vo::AllLevelData catalogue;
    catalogue.LoadLevelSet(user.folder.path + "/styles.xml");
    ASSERT_TRUE(catalogue.SetCurrentLevelSet("Styles"));
    for (const auto& [level, awarded] : std::map<int, bool>{{0, true}, {1, false}, {2, false}})
    {
        Restart();
        ASSERT_TRUE(catalogue.SetCurrentLevelNumber(level));
        ASSERT_NE(catalogue.SetCurrentLevelData(), nullptr);
        // Two tricks of 50,000 show that the run's sum counts and that the limit is inclusive:
        // 50,000 is short, exactly 100,000 is enough. Each of them is also over 9000 and so earns
        // achievement 2, which is why only achievement 1 is looked at here.
        Land(Id("Backflip"), 50000, true);
        EXPECT_FALSE(player->IsAchievementDone(1)) << level;
        Land(Id("Backflip"), 50000, true);
        EXPECT_EQ(player->IsAchievementDone(1), awarded) << level;
    }
}

// A named trick is called with its own phrase; an unnamed one with the announcer's choice,
// which also goes out as a trick message that the save data does not count a second time.
TEST_F(PlayerFeedbackTrackingTest, TrickCallsReadTitleAndPoints)
{
    Land(BarrelRoll, 12345, true);
    Vo::AudioLogic::AnnouncerEntry line = NextLine();
    EXPECT_EQ(line.eventId, BarrelRoll);
    EXPECT_EQ(line.text, "Barrel Roll\n12,345 Points");
    EXPECT_EQ(line.colour, Hx::Vec4(1, 1, 1, 1));
    EXPECT_TRUE(trickMessages.empty());

    // The recognisers raise the event, then send their own message.
    Land(Vo::PlayerFeedbackTracking::RandomPraiseId, 1500, false);
    Vo::TrickCompleteMessage recognised(
        Vo::Trick(static_cast<int>(Vo::PlayerFeedbackTracking::RandomPraiseId)), 1500);
    Hx::Message_System::GetInstance()->Send(&recognised);
    ASSERT_EQ(trickMessages.size(), 2u);
    // The announcer's own message comes first because the tracker sends it while handling the
    // event, before the recogniser's message goes out. That message carries only the chosen phrase
    // id and the points; the trick's flags and parts stay zero.
    const Vo::TrickCompleteMessage& call = trickMessages[0];
    const char* title = Vo::AnnouncerPhraseTable::TitleOfId(static_cast<uint32_t>(call.trick.id));
    ASSERT_NE(title, nullptr);
    EXPECT_TRUE(call.announcerCall);
    EXPECT_EQ(call.points, 1500);
    EXPECT_EQ(call.trick.flags, 0);
    EXPECT_TRUE(
        std::all_of(std::begin(call.trick.parts), std::end(call.trick.parts), [](int n) { return n == 0; }));
    line = NextLine();
    EXPECT_EQ(line.eventId, static_cast<uint32_t>(call.trick.id));
    EXPECT_EQ(line.text, std::string(title) + "\n1,500 Points");
    // Save data and run counters are fed by different paths. The save data counts the recogniser's
    // message alone: the named trick sent none and the announcer's call is marked as such, which
    // leaves 1 trick and 1,500 points. The run score adds up the events, 12,345 + 1,500 = 13,845,
    // and its biggest trick is the first one.
    EXPECT_DOUBLE_EQ(player->GetStatistic(PlayerData::Points), 1500);
    EXPECT_DOUBLE_EQ(player->GetStatistic(PlayerData::TricksLanded), 1);
    EXPECT_EQ(tracking->GetRunScore(), 12345 + 1500);
    EXPECT_EQ(tracking->GetRunCounters().biggestTrick, 12345);
}

// The announcer's choice for an unnamed trick: "Cheater!" three times in five at each try
// above 25,000 points; the twist, spin and small-trick calls only where they fit.
TEST_F(PlayerFeedbackTrackingTest, TrickCallsFitTheTrick)
{
    const std::set<uint32_t> spins = {Id("Spinn' An' Grinnin'"), Id("Spin To Win"), Id("Flip It Turnways")};
    const std::set<uint32_t> small = {Id("Neat-o!"), Id("Nifty")};
    const uint32_t twist = Id("Twist And Shout");
    const uint32_t cheater = Vo::PlayerFeedbackTracking::CheaterId;
    std::set<uint32_t> plain = spins;
    plain.insert({twist, cheater});
    // The calls in never must not come up in any of the draws; those in sometimes must come up at
    // least once. A call in neither set is left unchecked. In parts, the two rows with twists have
    // the last two entries set in common.
    const struct
    {
        const char* what;
        int points;
        std::array<int, 8> parts;
        std::set<uint32_t> never;
        std::set<uint32_t> sometimes;
    } cases[] = {
        {"a plain small trick", 2000, {}, plain, small},
        {"a big trick", 5000, {}, small, {}},
        {"two twists and a roll", 2000, {1, 0, 0, 0, 0, 0, 1, 1}, {cheater}, {twist, Id("Spin To Win")}},
        {"two twists and frisbees", 2000, {0, 0, 0, 0, 5, 5, 1, 1}, spins, {twist}},
    };
    for (const auto& c : cases)
    {
        Vo::Trick trick(0);
        std::copy(c.parts.begin(), c.parts.end(), trick.parts);
        const Vo::TrickCompleteEvent event(trick, false, c.points);
        std::set<uint32_t> seen;
        // The choice is random, so 3000 draws make it very unlikely that a permitted call is
        // missed or that a forbidden one stays hidden.
        for (int i = 0; i < 3000; ++i)
        {
            const uint32_t call = tracking->ChooseTrickCall(event);
            EXPECT_EQ(c.never.count(call), 0u) << c.what << ": " << Vo::AnnouncerPhraseTable::TitleOfId(call);
            seen.insert(call);
        }
        for (uint32_t call : c.sometimes)
            EXPECT_EQ(seen.count(call), 1u) << c.what << ": " << Vo::AnnouncerPhraseTable::TitleOfId(call);
    }

    const Vo::TrickCompleteEvent huge(Vo::Trick(0), false, 30000);
    // Three in five of 4000 draws is 2400. The bounds are 2280 and 2640, with more room above
    // because a refused praise call leads to another try that can end in "Cheater!" as well.
    // Changing the odds or the retries means working these bounds out again.
    int cheats = 0;
    for (int i = 0; i < 4000; ++i)
        cheats += tracking->ChooseTrickCall(huge) == cheater ? 1 : 0;
    // 3/5 at the first try, and a little more from the tries after a refused praise call.
    EXPECT_GT(cheats, 4000 * 0.57);
    EXPECT_LT(cheats, 4000 * 0.66);
}

// A praise call is never one of the ten before it; the eleventh after it can repeat it.
TEST_F(PlayerFeedbackTrackingTest, PraiseNeverRepeatsOneOfTheLastTen)
{
    // "Oh Yeah" and "All Right" each stand twice in the praise group, at two positions.
    const std::set<uint32_t> twice = {Id("Oh Yeah"), Id("All Right")};
    // Holds the whole history, so each new call can be compared with those before it. At n = 11
    // the loop checks calls[10] back to calls[1], and calls[0] is the one that may be repeated.
    // The test back <= n keeps the first ten draws from indexing before the start. Phrases
    // standing twice in the group are skipped, since their second position can bring the same id
    // back sooner.
    std::vector<uint32_t> calls;
    bool eleventhRepeats = false;
    for (int i = 0; i < 5000; ++i)
    {
        const uint32_t call = tracking->PickPraisePhrase();
        ASSERT_NE(Vo::AnnouncerPhraseTable::TitleOfId(call), nullptr);
        const size_t n = calls.size();
        for (size_t back = 1; back <= 10 && back <= n && !twice.count(call); ++back)
            ASSERT_NE(calls[n - back], call) << "call " << n << " repeats the one " << back << " before";
        // Seeing one repeat at distance eleven shows that the memory ends at ten. Without this
        // check, a tracker that remembered more calls would pass too.
        eleventhRepeats = eleventhRepeats || (n >= 11 && calls[n - 11] == call);
        calls.push_back(call);
    }
    EXPECT_TRUE(eleventhRepeats);
}

// The death calls, in red, by cause; the counters of the run count them until the next race
// start.
TEST_F(PlayerFeedbackTrackingTest, DeathCallsByCause)
{
    const std::set<std::string> crash = Titles({"Driving Miss Daisy",
                                                "Car-Boom",
                                                "Roadkill",
                                                "Step On It",
                                                "Student Driver",
                                                "That's Whack",
                                                "Lamesauce",
                                                "Weaksauce",
                                                "Knockout",
                                                "Tarvagic",
                                                "No Cigar",
                                                "You're Out of Control!",
                                                "Bummer",
                                                "It Keeps Happening",
                                                "Mondo Disaster",
                                                "Buckets of Tears",
                                                "Denied",
                                                "Destroyed",
                                                "Fragged",
                                                "Fragmented",
                                                "Rejected",
                                                "Sad Day",
                                                "So Sad",
                                                "Take-down",
                                                "Too Bad",
                                                "Uncool",
                                                "Unfortunate",
                                                "Wrecked",
                                                "Wreckless",
                                                "Holy Toledo",
                                                "Sayonara",
                                                "Shutdown",
                                                "Aw, That's Too Bad",
                                                "Bogus",
                                                "Critical Error",
                                                "Mayday"});
    const std::set<std::string> reset = Titles({"Car-Boom",
                                                "Crikey",
                                                "Driving Miss Daisy",
                                                "Knockout",
                                                "Lamesauce",
                                                "No Cigar",
                                                "Nuclear",
                                                "Roadkill",
                                                "Step On It",
                                                "Student Driver",
                                                "That's Whack",
                                                "Weaksauce",
                                                "Bummer",
                                                "It Keeps Happening",
                                                "Buckets of Tears",
                                                "Rejected",
                                                "Sad Day",
                                                "So Sad",
                                                "Too Bad",
                                                "Unfortunate",
                                                "Sayonara",
                                                "Shutdown",
                                                "Access Violation",
                                                "Aw, That's Too Bad",
                                                "Bogus",
                                                "Critical Error",
                                                "Division By Zero",
                                                "Farewell",
                                                "Fireworks",
                                                "Null-Terminated"});
    const std::set<std::string> overheat =
        Titles({"Overheat", "Too Hot", "Tire Fire", "Nuclear", "Burn Out", "Toasty", "Access Violation",
                "Blown A Gasket", "Burning Up", "Explosive", "Flaming Hot", "I Warned You Bro",
                "Shortcircuit", "So Close", "Vaporized"});
    // Crashes and the other causes share one basic list, each with a few calls of its own. The
    // copies keep the additions apart, so a crash-only call heard after another kind of death
    // fails the test.
    std::set<std::string> crashed = crash;
    crashed.insert({"Nice Try", "Tarvi-Crashed", "That's Gotta Hurt", "Wrong Turn"});
    std::set<std::string> other = crash;
    other.insert({"Error 404:\nSuccess Not Found", "Farewell"});
    // The calls member is a reference, so the sets above have to outlive this table. The pointer
    // to member picks the run counter that the cause should raise.
    const struct
    {
        int cause;
        const std::set<std::string>& calls;
        // Calls that must come up among 400 deaths.
        std::set<std::string> seen;
        int Vo::PlayerFeedbackTracking::RunCounters::*counter;
    } cases[] = {
        {1, reset, {"Null-Terminated"}, &Vo::PlayerFeedbackTracking::RunCounters::resets},
        {3, crashed, {"Nice Try", "Wrong Turn", "Mayday"}, &Vo::PlayerFeedbackTracking::RunCounters::crashes},
        {2, other, {"Driving Miss Daisy"}, &Vo::PlayerFeedbackTracking::RunCounters::otherDeaths},
        {5, other, {"Mayday"}, &Vo::PlayerFeedbackTracking::RunCounters::otherDeaths},
    };
    for (const auto& c : cases)
    {
        // A race start sets the counters back to zero. Causes 2 and 5 share otherDeaths, so
        // without this the second of them would end at 800 instead of 400.
        events.RaiseEvent(new Vo::GameEvent(Vo::GameEvent::RaceStart), true);
        std::set<std::string> heard;
        for (int i = 0; i < 400; ++i)
        {
            Die(c.cause);
            // Taking the line after each death keeps the queue from filling up and ties each line
            // to the death that caused it.
            const Vo::AudioLogic::AnnouncerEntry line = NextLine();
            const char* title = Vo::AnnouncerPhraseTable::TitleOfId(line.eventId);
            ASSERT_NE(title, nullptr) << c.cause;
            EXPECT_EQ(line.text, title);
            EXPECT_EQ(c.calls.count(title), 1u) << c.cause << ": " << title;
            EXPECT_EQ(line.colour, Hx::Vec4(1.0f, 0.2f, 0.2f, 1.0f));
            heard.insert(title);
        }
        for (const std::string& title : c.seen)
            EXPECT_EQ(heard.count(title), 1u) << c.cause << ": " << title;
        EXPECT_EQ(tracking->GetRunCounters().*c.counter, 400) << c.cause;
    }

    events.RaiseEvent(new Vo::GameEvent(Vo::GameEvent::RaceStart), true);
    EXPECT_EQ(tracking->GetRunCounters().otherDeaths, 0);
    // Events of another class under the listened names are ignored.
    for (const char* name : {"Car Death", "Trick Complete", "Level Unlocked", "Vehicle Unlocked"})
        events.RaiseEvent(new Vo::GameEvent(name), true);
    EXPECT_EQ(audio.CountQueuedLines(), 0u);
    EXPECT_EQ(tracking->GetRunCounters().tricks, 0);
    EXPECT_TRUE(tracking->GetPendingLevelUnlocks().empty());
    EXPECT_TRUE(tracking->GetPendingVehicleUnlocks().empty());
    // The first two overheats of a run have a fixed call and the third is drawn from the list.
    // "Overheat" is in that list too, so the third call may be the same again.
    for (int i = 1; i <= 3; ++i)
    {
        Die(4);
        const Vo::AudioLogic::AnnouncerEntry line = NextLine();
        if (i <= 2)
        {
            EXPECT_EQ(line.eventId, 0xF5879F0Au);
            EXPECT_EQ(line.text, "Overheat");
        }
        else
            EXPECT_EQ(overheat.count(line.text), 1u) << line.text;
    }
    EXPECT_EQ(tracking->GetRunCounters().overheats, 3);
}

// The tenth achievement brings "Bleep Bloop" with it, popped up right after it; with all 31
// listed ones done the top vehicle is unlocked and announced.
TEST_F(PlayerFeedbackTrackingTest, TenthAchievementAndAllListedOnes)
{
    // Awards indices 0 to 9. The tenth brings achievement 19 with it, so eleven titles arrive,
    // with index 9 at place 9 and the bonus at place 10. Awarding index 3 again afterwards must
    // add neither a title nor a notice.
    for (int index = 0; index < 10; ++index)
        tracking->AwardAchievement(index);
    EXPECT_TRUE(player->IsAchievementDone(19));
    ASSERT_EQ(achievementTitles.size(), 11u);
    EXPECT_EQ(achievementTitles[9], "Wall Ride");
    EXPECT_EQ(achievementTitles[10], "Bleep Bloop");
    tracking->AwardAchievement(3);
    EXPECT_EQ(achievementTitles.size(), 11u);
    Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
    ASSERT_NE(display, nullptr);
    // The display keeps its queue over Restart, so the later counts are taken relative to this
    // one.
    const size_t queued = display->CountQueued();
    EXPECT_EQ(queued, 11u);

    Restart();
    for (int position = 0; position < GetListedAchievementCount(); ++position)
    {
        EXPECT_FALSE(player->IsVehicleUnlocked("Vuvarizerare")) << position;
        tracking->AwardAchievement(GetListedAchievement(position));
    }
    EXPECT_TRUE(player->IsVehicleUnlocked("Vuvarizerare"));
    // The vehicle given for completing the list goes straight to the display and does not wait
    // among the pending unlocks, which a menu would announce a second time.
    EXPECT_TRUE(tracking->GetPendingVehicleUnlocks().empty());
    // 31 titles (one of them "Bleep Bloop") and the vehicle notice.
    EXPECT_EQ(display->CountQueued(), queued + 32u);

    // An old save with all but "Bleep Bloop" and one more: the last award brings both, and
    // the vehicle is announced once.
    Restart();
    // MarkAchievement writes the save data directly, with none of the follow-up of an award. This
    // leaves 29 of the 31 listed ones done. Awarding 48 makes 30, which brings 19 as the 31st and
    // then the vehicle: two titles and one vehicle notice, hence the 3 below.
    for (int position = 0; position < GetListedAchievementCount(); ++position)
        if (const int index = GetListedAchievement(position); index != 19 && index != 48)
            player->MarkAchievement(index, true);
    const size_t before = display->CountQueued();
    tracking->AwardAchievement(48);
    EXPECT_TRUE(player->IsAchievementDone(19));
    EXPECT_TRUE(player->IsVehicleUnlocked("Vuvarizerare"));
    EXPECT_EQ(display->CountQueued(), before + 3u);
}

// The table helpers of the achievements page.
TEST_F(PlayerFeedbackTrackingTest, ListedAchievements)
{
    InitListedAchievements();
    EXPECT_EQ(GetListedAchievementCount(), 31);
    // The title lookup is case-sensitive and gives -1 for no match. Position on the page and index
    // in the table are separate numberings: position 30 holds achievement 48. The two lookups are
    // not inverses for each index, as achievement 5 gives position 5 while position 5 holds
    // achievement 7. Values outside either range give -1.
    EXPECT_EQ(GetAchievementIndex("Bleep Bloop"), 19);
    EXPECT_EQ(GetAchievementIndex("bleep bloop"), -1);
    EXPECT_EQ(GetListedAchievementPosition(5), 5);
    EXPECT_EQ(GetListedAchievement(5), 7);
    EXPECT_EQ(GetListedAchievementPosition(48), 30);
    EXPECT_EQ(GetListedAchievement(30), 48);
    EXPECT_EQ(GetListedAchievement(31), -1);
    EXPECT_EQ(GetListedAchievementPosition(49), -1);
    EXPECT_EQ(GetListedAchievementPosition(-1), -1);
}

// The achievements page's status lines, from the save data.
TEST_F(PlayerFeedbackTrackingTest, AchievementTextsReadTheStatistics)
{
    // The reset removes achievement 2 but leaves the statistic, so the text has to explain a best
    // trick 500 over the limit on an incomplete achievement. The reset itself marks 35 as done.
    player->SetStatistic(PlayerData::BiggestTrick, 9500);
    player->MarkAchievement(2, true);
    player->ResetAchievements();
    EXPECT_EQ(Done(), std::set<int>{35});
    EXPECT_EQ(Text(2), "Incomplete|Best Trick: 9,500|(500 over 9,000)|(You cleared all achievements.|Land "
                       "another big trick)");

    // The expected texts follow from these values: 1,234,567 of a million is 123%; 195 minutes are
    // 3.25 hours; 0.5 miles are 2,640 feet, while 2.3 stays in miles; 1,234,567 over 3 tricks is
    // 411,522 with the fraction dropped; 12 streetlights and 3 screens make 15. One achievement
    // done out of 31 is 3%, the one being 35 from the reset.
    player->SetStatistic(PlayerData::Points, 1234567);
    player->SetStatistic(PlayerData::TimePlayed, 195);
    player->SetStatistic(PlayerData::WallRideDistance, 0.5);
    player->SetStatistic(PlayerData::CeilingRideDistance, 2.3);
    player->SetStatistic(PlayerData::TricksLanded, 3);
    player->SetStatistic(PlayerData::StreetlightsBroken, 12);
    player->SetStatistic(PlayerData::ScreensBroken, 3);
    player->SetStatistic(PlayerData::MostScreensBrokenOnOneLevel, 2);
    const struct
    {
        int index;
        const char* text;
    } cases[] = {
        {0, "Incomplete|Lifetime Points: 1,234,567   (123%)"},
        {7, "Incomplete|Total Time Played: 3.25 hours"},
        {9, "Incomplete|Total Distance: 2,640 feet"},
        {10, "Incomplete|Total Distance: 2.3 miles"},
        {14, "Incomplete|Tricks Landed: 3|Avg. Points Per Trick: 411,522"},
        {19, "Incomplete|Total Achievements Completed: 1|(3% of total 31)"},
        {35, "Complete!|"},
        {43, "Incomplete|Streetlights Broken: 12|Screens Broken: 3|Total Destruction: 15"},
        {44, "Incomplete|Most Broken In One Level: 2"},
        {5, "Incomplete|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text(c.index), c.text) << c.index;
    player->SetStatistic(PlayerData::BiggestTrick, 8000);
    EXPECT_EQ(Text(2), "Incomplete|Best Trick: 8,000|(1,000 under 9,000)");
}

// Breaking screens and streetlights: five screens in one level, twenty things in all.
TEST_F(PlayerFeedbackTrackingTest, DestructionAchievements)
{
    for (int i = 1; i <= 5; ++i)
    {
        EXPECT_FALSE(player->IsAchievementDone(44)) << i;
        tracking->OnScreenSmashed();
    }
    EXPECT_TRUE(player->IsAchievementDone(44));
    EXPECT_EQ(Text(44), "Complete!|Most Broken In One Level: 5|Screens Broken This Level: 5");
    // The race finish clears the count for the level but not the record. The next screen makes the
    // count 1, which must not lower the saved best of 5.
    events.RaiseEvent(new Vo::GameEvent(Vo::GameEvent::RaceFinish), true);
    EXPECT_EQ(tracking->GetRunCounters().screensThisLevel, 0);
    tracking->OnScreenSmashed();
    EXPECT_DOUBLE_EQ(player->GetStatistic(PlayerData::MostScreensBrokenOnOneLevel), 5);
    // The total adds screens and streetlights: 6 screens and 13 lights make 19, one short, and the
    // fourteenth light makes 20.
    for (int i = 0; i < 13; ++i)
        tracking->OnStreetlightBroken();
    EXPECT_FALSE(player->IsAchievementDone(43));
    tracking->OnStreetlightBroken();
    EXPECT_TRUE(player->IsAchievementDone(43));
    EXPECT_DOUBLE_EQ(player->GetStatistic(PlayerData::ScreensBroken), 6);
    EXPECT_DOUBLE_EQ(player->GetStatistic(PlayerData::StreetlightsBroken), 14);
}

// Unlocks are saved at once and wait as notices until a menu shows them; the disabled humvee
// and a second van change nothing.
TEST_F(PlayerFeedbackTrackingTest, UnlockQueues)
{
    CaptureStderr();
    // "Zuviraz" is raised twice to show that a repeated van adds no second notice, and
    // "Duzoruziraz" is the one refused with the log line. Two of the four events therefore leave a
    // notice.
    for (const char* vehicle : {"Zuviraz", "Duzoruziraz", "Zuviraz", "Vizaviroziv"})
        events.RaiseEvent(new Vo::VehicleUnlockedEvent(vehicle), true);
    const std::string log = GetCapturedStderr();
    EXPECT_NE(log.find("Humvee is currently disabled.  See line "), std::string::npos) << log;
    EXPECT_TRUE(player->IsVanUnlocked());
    EXPECT_FALSE(player->IsVehicleUnlocked("Duzoruziraz"));
    EXPECT_TRUE(player->IsVehicleUnlocked("Vizaviroziv"));
    ASSERT_EQ(tracking->GetPendingVehicleUnlocks().size(), 2u);

    for (int i = 0; i < 2; ++i)
        events.RaiseEvent(new Vo::LevelUnlockedEvent("Second Level", "second.xml"), true);
    EXPECT_EQ(player->GetUnlockedLevels(), std::set<std::string>{"second.xml"});
    ASSERT_EQ(tracking->GetPendingLevelUnlocks().size(), 1u);

    // Levels are handed to the display before vehicles, and the display shows notices in the order
    // they were queued, which the list at the end depends on.
    tracking->ShowPendingLevelUnlocks();
    tracking->ShowPendingVehicleUnlocks();
    EXPECT_TRUE(tracking->GetPendingLevelUnlocks().empty());
    EXPECT_TRUE(tracking->GetPendingVehicleUnlocks().empty());
    Vo::AchievementDisplayComponent* display = Vo::AchievementDisplayComponent::Get();
    ASSERT_NE(display, nullptr);
    std::vector<std::string> shown;
    // Runs the display until its queue is empty and nothing is showing; the limit of 60 frames
    // ends the loop if a notice never goes away.
    for (int frame = 0; frame < 60 && (display->CountQueued() || display->showing); ++frame)
    {
        if (!display->showing && display->CountQueued())
        {
            // A step of zero seconds brings up the next notice without using any of its time, so
            // its text can be read once before the one-second steps run it out.
            display->VUpdate(0.0f);
            shown.push_back(
                static_cast<::Text*>(display->GetOwner()->GetComponent(::Text::ComponentId))->text);
        }
        display->VUpdate(1.0f);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Second Level", "Zuviraz", "Vizaviroziv"}));
}

// An achievement or unlockable outside its table, from data or code, is reported once and
// changes nothing.
TEST_F(PlayerFeedbackTrackingTest, IndicesOutsideTheirTablesAreReportedOnce)
{
    CaptureStderr();
    // The first bad index for each table is the one named in the log, so 49 and 10 have to come
    // first. The later ones, including 49 given to MarkAchievement, must stay silent, which leaves
    // one report per table and two in all.
    for (int index : {49, -1, 1 << 30})
        tracking->AwardAchievement(index);
    for (int index : {10, -1})
        player->SetUnlockable(index, true);
    player->MarkAchievement(49, true);
    const std::string log = GetCapturedStderr();
    EXPECT_TRUE(Done().empty());
    EXPECT_TRUE(achievementTitles.empty());
    // Counts how often the text occurs in the log, moving on one character after each match.
    auto count = [&log](const std::string& text)
    {
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("achievement 49 is outside the table of 49"), 1u) << log;
    EXPECT_EQ(count("unlockable 10 is outside the table of 10"), 1u) << log;
    EXPECT_EQ(count("is outside the table"), 2u) << log;
}

// The car, the props and the levels reach the tracker only through its face, so the face must be
// the living tracker and must not outlive it.
TEST_F(PlayerFeedbackTrackingTest, ReachedThroughItsFaceWhileItLives)
{
    Vo::IPlayerFeedback* face = Vo::IPlayerFeedback::GetInstance();
    ASSERT_NE(face, nullptr);
    // Calls through the interface and then reads the fixture's own save data and message list,
    // which shows that the instance is the fixture's tracker and not a second one.
    face->AwardAchievement(8);
    face->OnScreenSmashed();
    EXPECT_EQ(Done(), std::set<int>{8});
    EXPECT_EQ(achievementTitles, std::vector<std::string>{"Wings Deployed"});
    EXPECT_EQ(face->GetRunCounters().screensThisLevel, 1);
    // Destroying the tracker has to clear the instance pointer; otherwise later callers would
    // reach a dead object.
    tracking.reset();
    EXPECT_EQ(Vo::IPlayerFeedback::GetInstance(), nullptr);
}

} // namespace
