/*
 * Game events reach this tracker through the listeners that its constructor registers, and the
 * handlers turn them into run counters, announcer calls, awards and unlocks. A landed trick takes
 * the longest path: it is counted, voiced with its own phrase or a drawn one, and then tested
 * against several achievement conditions. Awards go through AwardAchievement, which can call
 * itself and can unlock a vehicle. The unlock handlers store the unlock and queue a notice, which
 * the ShowPending functions later hand to the display. The handlers share the run counters, which
 * a race start replaces, while lasting figures sit in PlayerData, which may be absent.
 */
#include "frontend/PlayerFeedbackTracking.h"

#include "audio/AudioLogic.h"
#include "frontend/AchievementDisplayComponent.h"
#include "gamecore/AnnouncerPhraseTable.h"
#include "gamecore/CarDeathEvent.h"
#include "gamecore/GameEventDispatcher.h"
#include "gamecore/LevelUnlockedEvent.h"
#include "frontend/PlayerData.h"
#include "gamecore/TrickCompleteEvent.h"
#include "gamecore/VehicleUnlockedEvent.h"
#include "hexmoor/core/Core.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/core/DebugDraw.h"
#include "hexmoor/data/RandomStream.h"
#include "hexmoor/math/Vec4.h"
#include "hexmoor/messages/AchievementMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/text/FormatThousands.h"
#include "hexmoor/text/LocalizedString.h"
#include "levels/AllLevelData.h"
#include "vehicle/CarLogic.h"
#include "vehicle/TrickCompleteMessage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <limits>

namespace Vo
{

namespace
{

// Rows of the phrase table. Praise: the positions that the recent-phrase memory holds.
constexpr short PraiseGroup[] = {
    1,   2,   3,   5,   7,   9,   10,  11,  23,  24,  27,  33,  36,  38,  40,  42,  45,  47,  52,
    54,  56,  61,  62,  74,  82,  83,  84,  86,  88,  92,  107, 108, 109, 116, 117, 120, 125, 126,
    130, 134, 136, 140, 58,  65,  132, 49,  104, 105, 122, 39,  64,  60,  12,  75,  59,  50,  146,
    147, 148, 150, 151, 152, 153, 156, 160, 161, 162, 166, 170, 171, 172, 173, 181, 182, 239, 242,
    244, 247, 248, 249, 250, 251, 252, 254, 256, 258, 272, 275, 279, 280, 286, 289, 292, 300, 304,
    308, 310, 312, 315, 316, 324, 328, 329, 332, 333, 334, 335, 336, 340, 341, 343};
// Serves crashes and also the death causes that OnCarDeath has no case for.
constexpr short CrashGroup[] = {35,  15,  102, 112, 115, 121, 67,  135, 66,  76,  81,  143,
                                174, 175, 178, 184, 185, 186, 188, 189, 191, 192, 193, 194,
                                196, 197, 198, 199, 200, 260, 261, 273, 281, 283, 291, 311};
constexpr short OverheatGroup[] = {90, 124, 123, 84, 144, 195, 278, 282, 287, 296, 299, 309, 330, 331, 342};
constexpr short ResetGroup[] = {15,  28,  35,  66,  67,  81,  84,  102, 112, 115, 121, 135, 174, 175, 184,
                                191, 192, 193, 196, 198, 261, 273, 278, 281, 283, 291, 293, 297, 298, 322};

// Must stay above RecentPhraseCount: with ten positions or fewer, the memory could hold them all
// and the redraw loop in PickPraisePhrase would not end.
constexpr int PraiseCount = static_cast<int>(std::size(PraiseGroup));

constexpr uint32_t BarrelRollId = 0xC4129ECB;
constexpr uint32_t OverheatId = 0xF5879F0A;
constexpr uint32_t InertiaSucksId = 0x682180E9;
constexpr uint32_t CrashReplacements[] = {0x30775990, 0xDEF687ED, 0xEE44FE44, 0xD9CCC420};
constexpr uint32_t Error404Id = 0xC1EF5910;
constexpr uint32_t FarewellId = 0x8EAFF06A;
constexpr uint32_t TwistAndShoutId = 0xA202A329;
constexpr uint32_t NeatoId = 0xFE284DAD;
constexpr uint32_t NiftyId = 0xF4C0AED8;
constexpr uint32_t SpinCalls[] = {0x8C8C6655, 0xCBC41049, 0x0EDE3AA5};

constexpr int BleepBloop = 19;
constexpr int ListedCountForTopVehicle = 31;
// The square of about 77.5, so a speed can be tested through LengthSq without taking a root.
constexpr float FastCrashSpeedSquared = 6000.0f;

const Hx::Vec4 TrickColour(1.0f, 1.0f, 1.0f, 1.0f);
const Hx::Vec4 DeathColour(1.0f, 0.2f, 0.2f, 1.0f);

uint32_t RowId(short row)
{
    return AnnouncerPhraseTable::EventId(row);
}

// The result is printed through %s, so an id without a title has to become empty text and not a
// null pointer.
const char* TitleOr(uint32_t id)
{
    const char* title = AnnouncerPhraseTable::TitleOfId(id);
    return title ? title : "";
}

// RandomInt over a group's positions.
template <size_t N> uint32_t RandomEntry(const short (&group)[N])
{
    return RowId(group[RandomInt(0, N - 1)]);
}

// The text is passed as an argument to "%s" and not as the format itself, so a percent sign in a
// title is printed as it stands.
void Announce(uint32_t call, const Hx::Vec4& colour, const char* text)
{
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->QueueAnnouncer(call, 0.0f, colour, "%s", text);
}

void AnnounceTrick(uint32_t call, int points)
{
    if (AudioLogic* audio = AudioLogic::GetInstance())
        audio->QueueAnnouncer(call, 0.0f, TrickColour, "%s\n%s Points", TitleOr(call),
                              Hx::FormatThousands(points).c_str());
}

// Statistics are doubles; a saved one beyond an int's range reads as its end.
std::string Thousands(double value)
{
    // The clamp comes before the cast because converting a double outside int's range is
    // undefined. NaN and the infinities read as 0, and a fraction is cut, so 12.9 shows as 12.
    const double limit = std::numeric_limits<int>::max();
    return Hx::FormatThousands(
        static_cast<int>(std::clamp(std::isfinite(value) ? value : 0.0, -limit, limit)));
}

} // namespace

PlayerFeedbackTracking* PlayerFeedbackTracking::instance = nullptr;

PlayerFeedbackTracking::PlayerFeedbackTracking()
{
    // -1 is no position in PraiseGroup, so the empty memory holds back no phrase. Zeros would bar
    // position 0 from the first draws.
    recentPhrases.fill(-1);
    // Both pointers are set before the dispatcher is looked up, so the tracker can be reached even
    // when there are no events to hear.
    instance = this;
    published = this;
    GameEventDispatcher* events = GameEventDispatcher::GetInstance();
    if (!events)
        return;
    const struct
    {
        const char* name;
        void (PlayerFeedbackTracking::*handler)(GameEvent*);
    } listeners[] = {
        {"Scratch Event", &PlayerFeedbackTracking::OnTestEvent},
        {GameEvent::RaceStart, &PlayerFeedbackTracking::OnRaceStart},
        {GameEvent::RaceFinish, &PlayerFeedbackTracking::OnRaceFinish},
        {CarDeathEvent::Name, &PlayerFeedbackTracking::OnCarDeath},
        {TrickCompleteEvent::Name, &PlayerFeedbackTracking::OnTrickComplete},
        {LevelUnlockedEvent::Name, &PlayerFeedbackTracking::OnLevelUnlocked},
        {VehicleUnlockedEvent::Name, &PlayerFeedbackTracking::OnVehicleUnlocked},
    };
    // The member pointer is copied into the closure because the table is a local of this
    // constructor. The closure also keeps a bare this, which is why the destructor has to remove
    // the listeners.
    for (const auto& listener : listeners)
        events->AddListener(listener.name, this,
                            [this, handler = listener.handler](GameEvent* event)
                            { (this->*handler)(event); });
}

// Listeners are removed by the same owner pointer that AddListener was given. The two static
// pointers are cleared only while they still name this object, so destroying an older tracker does
// not hide a newer one.
PlayerFeedbackTracking::~PlayerFeedbackTracking()
{
    if (auto* events = GameEventDispatcher::GetInstance())
        events->RemoveListeners(this);
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void PlayerFeedbackTracking::OnTestEvent(GameEvent*)
{
    Debug::Warning(4, __FILE__, __LINE__, "Vo::PlayerFeedbackTracking::OnTestEvent", "OnScratchEvent");
    DebugPrint(Hx::Vec4(0.2f, 1.0f, 1.0f, 1.0f), "Spinsanity Test!!");
}

// Replaces the counters as a whole. The phrase memory, the waiting unlock notices and the awards
// are separate members and carry over into the new run.
void PlayerFeedbackTracking::OnRaceStart(GameEvent*)
{
    run = RunCounters();
}

// Clears just the count of broken screens. The score, tricks and deaths stay readable through
// GetRunCounters until the next race starts.
void PlayerFeedbackTracking::OnRaceFinish(GameEvent*)
{
    run.screensThisLevel = 0;
}

void PlayerFeedbackTracking::AwardAchievement(int index)
{
    if (index < 0 || index >= AchievementCount)
    {
        // One flag serves the whole tracker, so after the first bad index later ones are ignored
        // silently, even if they differ.
        if (!reportedIndex)
        {
            reportedIndex = true;
            Debug::Warning(2, __FILE__, __LINE__, "Vo::PlayerFeedbackTracking::AwardAchievement",
                           "achievement %d is outside the table of %d; ignored", index, AchievementCount);
        }
        return;
    }
    if (IsAwarded(index))
        return;
    // The marks here and in the save must come before the nested award below, which ends only
    // because IsAwarded then answers true.
    awarded[static_cast<size_t>(index)] = true;
    const Hx::Core* core = Hx::Core::GetInstance();
    Debug::Verbose("[achievement] %d \"%s\" earned on frame %d", index, AchievementTitle(index),
                   core ? core->GetFrameNumber() : -1);
    if (PlayerData* player = PlayerData::GetInstance())
        player->MarkAchievement(index, true);
    AchievementDisplayComponent::Get();
    AchievementMessage message(AchievementTitle(index));
    Hx::Message_System::GetInstance()->Send(&message);
    // The tenth award brings the count to 10 and so awards 19 as well. That inner call counts 11,
    // calls itself once more and returns at IsAwarded. Later awards make the same call and return
    // at once.
    if (CountAwarded() >= 10)
        AwardAchievement(BleepBloop);
    // Counted afresh, since the nested award may have raised the total. Equality ties the unlock
    // to the award that reaches 31, so later awards do not try it again.
    if (CountAwarded() == ListedCountForTopVehicle)
        UnlockTopVehicle();
}

void PlayerFeedbackTracking::UnlockTopVehicle()
{
    // An earlier award (or an earlier visit to the main menu) may have unlocked it already.
    const PlayerData* player = PlayerData::GetInstance();
    // Without save data there is nothing to tell of an earlier unlock, so the event is raised.
    if (player && player->IsVehicleUnlocked(TopVehicle))
        return;
    // OnVehicleUnlocked listens for this event, stores the unlock and queues the notice. The event
    // therefore has to come before the call below, which empties that queue.
    if (auto* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(new VehicleUnlockedEvent(TopVehicle), true);
    ShowPendingVehicleUnlocks();
}

bool PlayerFeedbackTracking::IsAwarded(int index) const
{
    if (const PlayerData* player = PlayerData::GetInstance())
        return player->IsAchievementDone(index);
    // The range test stands before the array access because this public method takes whatever
    // index it is given.
    return index >= 0 && index < AchievementCount && awarded[static_cast<size_t>(index)];
}

// Reads the same source as IsAwarded, so the total and the single marks agree with each other.
int PlayerFeedbackTracking::CountAwarded() const
{
    if (const PlayerData* player = PlayerData::GetInstance())
        return player->CountCompletedAchievements();
    return static_cast<int>(std::count(awarded.begin(), awarded.end(), true));
}

void PlayerFeedbackTracking::OnTrickComplete(GameEvent* event)
{
    // An event of another class under this name is not ours to read.
    const auto* completed = dynamic_cast<TrickCompleteEvent*>(event);
    if (!completed)
        return;
    const TrickCompleteEvent& trick = *completed;
    const int points = trick.score;
    // The trick is counted before the award tests, which read the totals with it included: a run
    // at 95,000 that lands 6,000 stands at 101,000 and meets the 100,000 mark in this same call.
    run.score += points;
    run.tricks += 1;
    if (points >= run.biggestTrick)
        run.biggestTrick = points;

    // A trick flagged for announcing already carries its phrase id. Otherwise a call is chosen
    // here, and only that branch sends the TrickCompleteMessage.
    if (trick.announce)
        AnnounceTrick(static_cast<uint32_t>(trick.trick.id), points);
    else
    {
        const uint32_t call = ChooseTrickCall(trick);
        // The message gets a new Trick built on the chosen call, not the parts of the landed one.
        // RandomPraiseId is used when the call is 0.
        Trick said(static_cast<int>(call ? call : RandomPraiseId));
        TrickCompleteMessage message(said, points);
        message.announcerCall = true;
        Hx::Message_System::GetInstance()->Send(&message);
        AnnounceTrick(call, points);
    }

    PlayerData* player = PlayerData::GetInstance();
    if (static_cast<uint32_t>(trick.trick.id) == BarrelRollId)
        AwardAchievement(20);
    // Equality is enough, as the counter rises by one with each trick and passes 3 once in a run.
    if (run.tricks == 3)
        AwardAchievement(23);
    // The added 1 lets a saved count of 99 pass. Without save data neither this award nor the
    // lifetime points award below can be reached.
    if (player && player->GetStatistic(PlayerData::TricksLanded) + 1 >= 100)
        AwardAchievement(14);
    // The bound is exclusive: 9,000 points miss it and 9,001 earn it, which is the same border
    // that BuildAchievementText draws.
    if (points > 9000)
        AwardAchievement(2);
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    const int scoreStyle = catalogue ? catalogue->GetCurrentLevelScoreStyle() : 0;
    // The style must be even and not 0: a 2 passes, a 3 does not. A missing catalogue yields 0 and
    // so blocks the award too.
    if (run.score >= 100000 && !IsAwarded(1) && scoreStyle != 0 && !(scoreStyle & 1))
        AwardAchievement(1);
    if (player && player->GetStatistic(PlayerData::Points) >= 1000000)
        AwardAchievement(0);
}

// Draws phrases until one suits the trick. A rejected phrase stays in the recent memory, so the
// next draw lands on another position, and going round again repeats the roll for CheaterId as
// well.
uint32_t PlayerFeedbackTracking::ChooseTrickCall(const TrickCompleteEvent& event)
{
    const int* parts = event.trick.parts;
    // Sums six of the parts; indices 4 and 5 are left out. The total is needed for the SpinCalls
    // test alone.
    const int rollsFlipsTwists = parts[0] + parts[1] + parts[2] + parts[3] + parts[6] + parts[7];
    for (;;)
    {
        // Above 25,000 points a roll of 2, 3 or 4 out of 0 to 4 takes CheaterId, three chances in
        // five. That call bypasses the praise draw and leaves the memory untouched.
        if (event.score > 25000 && RandomInt(0, 4) > 1)
            return CheaterId;
        const uint32_t call = PickPraisePhrase();
        // This phrase needs parts 6 and 7 to add up to at least 2; one of each is enough.
        if (call == TwistAndShoutId && parts[6] + parts[7] < 2)
            continue;
        // At 3,000 points these two phrases may still be used; from 3,001 they are drawn again.
        if (event.score > 3000 && (call == NeatoId || call == NiftyId))
            continue;
        // The three SpinCalls need a total of at least 3, so two of one part and one of another
        // will do.
        if (std::find(std::begin(SpinCalls), std::end(SpinCalls), call) != std::end(SpinCalls) &&
            rollsFlipsTwists < 3)
            continue;
        return call;
    }
}

uint32_t PlayerFeedbackTracking::PickPraisePhrase()
{
    int position;
    // Repeats until the position is none of the ten remembered ones. The modulo keeps it inside
    // PraiseGroup, as the cast to unsigned keeps it from being negative.
    do
        position = static_cast<int>(RandomU32() % static_cast<uint32_t>(PraiseCount));
    while (std::find(recentPhrases.begin(), recentPhrases.end(), position) != recentPhrases.end());
    // The memory is a ring: the slot written is the oldest one, and after slot 9 comes slot 0. A
    // position can thus return once ten later picks have pushed it out.
    recentPhrases[static_cast<size_t>(nextRecentSlot)] = position;
    nextRecentSlot = (nextRecentSlot + 1) % RecentPhraseCount;
    return RowId(PraiseGroup[position]);
}

const char* PlayerFeedbackTracking::GetTrickTitle(uint32_t id)
{
    return AnnouncerPhraseTable::TitleOfId(id);
}

// The cause selects the run counter to raise and the group to draw from. Whichever way is taken
// leaves one call, announced in the death colour with its title.
void PlayerFeedbackTracking::OnCarDeath(GameEvent* event)
{
    const auto* died = dynamic_cast<CarDeathEvent*>(event);
    if (!died)
        return;
    const CarDeathEvent& death = *died;
    uint32_t call;
    switch (death.cause)
    {
    case 1:
        run.resets += 1;
        call = RandomEntry(ResetGroup);
        break;
    case 3:
    {
        run.crashes += 1;
        // Only the part after the point counts, so a raw 3.05 leaves 0.05 and passes the 0.1 test,
        // while 3.5 leaves 0.5 and fails.
        const float fraction = std::fmod(RandomRawFloat(), 1.0f);
        // An event without a car counts as slow, which also keeps the null pointer from being
        // followed.
        const bool fast = death.car && death.car->GetSmoothedVelocity().LengthSq() >= FastCrashSpeedSquared;
        if (fraction <= 0.1f && fast)
        {
            call = InertiaSucksId;
            break;
        }
        call = RandomEntry(CrashGroup);
        // Draws 0 to 3 out of 0 to 39 index the four replacements, so about one crash in ten drops
        // the group phrase just picked.
        if (const uint32_t replace = RandomInt(0, 39); replace < std::size(CrashReplacements))
            call = CrashReplacements[replace];
        break;
    }
    case 4:
        run.overheats += 1;
        // The counter has already been raised, so the first two overheats of a run get the fixed
        // phrase and the third onward draw from the group.
        call = run.overheats <= 2 ? OverheatId : RandomEntry(OverheatGroup);
        break;
    default:
        run.otherDeaths += 1;
        call = RandomEntry(CrashGroup);
        // One draw in 37 replaces the group phrase, and an even roll then decides between the two
        // ids.
        if (RandomInt(0, 36) == 36)
            call = RandomInt(0, 1) == 0 ? Error404Id : FarewellId;
        break;
    }
    Announce(call, DeathColour, TitleOr(call));
}

// A level counts as news only if the save lacks it and the catalogue, where there is one, holds it
// locked. Otherwise it is neither stored nor queued, which keeps repeated events from repeating
// the notice.
void PlayerFeedbackTracking::OnLevelUnlocked(GameEvent* event)
{
    const auto* level = dynamic_cast<LevelUnlockedEvent*>(event);
    if (!level)
        return;
    const LevelUnlockedEvent& unlocked = *level;
    PlayerData* player = PlayerData::GetInstance();
    if (player && player->GetUnlockedLevels().count(unlocked.levelFile))
        return;
    const AllLevelData* catalogue = AllLevelData::GetInstance();
    if (catalogue && !catalogue->IsLevelLocked(unlocked.levelFile))
        return;
    if (player)
        player->UnlockLevel(unlocked.levelFile);
    // The queue keeps its own copy of the event, so the notice does not depend on how long the
    // raised object lives.
    pendingLevelUnlocks.push_back(unlocked);
}

void PlayerFeedbackTracking::OnVehicleUnlocked(GameEvent* event)
{
    const auto* vehicle = dynamic_cast<VehicleUnlockedEvent*>(event);
    if (!vehicle)
        return;
    const VehicleUnlockedEvent& unlocked = *vehicle;
    PlayerData* player = PlayerData::GetInstance();
    // The van has its repeats stopped here, whereas UnlockTopVehicle makes that check before it
    // raises its event. After UnlockVan the code runs on to the general part, so the van is
    // recorded through both calls.
    if (unlocked.vehicleName == Van)
    {
        if (player && player->IsVanUnlocked())
            return;
        if (player)
            player->UnlockVan();
    }
    else if (unlocked.vehicleName == Humvee)
    {
        // This branch returns ahead of the store and the queue, so the event leaves nothing behind
        // but the warning.
        Debug::Warning(
            3, __FILE__, __LINE__, "Vo::PlayerFeedbackTracking::OnVehicleUnlocked",
            "Humvee is currently disabled.  See line %d of PlayerFeedbackTracking.cpp to re-enable its "
            "unlock.",
            __LINE__);
        return;
    }
    if (player)
        player->UnlockVehicle(unlocked.vehicleName);
    pendingVehicleUnlocks.push_back(unlocked);
}

void PlayerFeedbackTracking::ShowPendingLevelUnlocks()
{
    AchievementDisplayComponent* display = AchievementDisplayComponent::Get();
    if (!display)
        return;
    // The notice shows levelName, while the save and the catalogue are asked by levelFile.
    for (const LevelUnlockedEvent& level : pendingLevelUnlocks)
        display->Enqueue({AchievementDisplayComponent::LevelKind, level.levelName});
    pendingLevelUnlocks.clear();
}

void PlayerFeedbackTracking::ShowPendingVehicleUnlocks()
{
    AchievementDisplayComponent* display = AchievementDisplayComponent::Get();
    if (!display)
        return;
    for (const VehicleUnlockedEvent& vehicle : pendingVehicleUnlocks)
        display->Enqueue({AchievementDisplayComponent::VehicleKind, vehicle.vehicleName});
    // Emptied only after the notices were handed over, so a second call does not show them again.
    pendingVehicleUnlocks.clear();
}

void PlayerFeedbackTracking::OnScreenSmashed()
{
    run.screensThisLevel += 1;
    PlayerData* player = PlayerData::GetInstance();
    if (player)
        player->AddToStatistic(PlayerData::ScreensBroken, 1);
    // The fifth broken screen earns this. Further ones come here too and are turned away by
    // AwardAchievement.
    if (run.screensThisLevel > 4)
        AwardAchievement(44);
    // The record moves only when it is beaten: with 7 saved, the eighth screen writes 8.
    if (player && run.screensThisLevel > player->GetStatistic(PlayerData::MostScreensBrokenOnOneLevel))
        player->SetStatistic(PlayerData::MostScreensBrokenOnOneLevel, run.screensThisLevel);
    // Has to follow the statistic's update, so that the screen just broken is part of the total.
    CheckDestructionAchievement();
}

void PlayerFeedbackTracking::OnStreetlightBroken()
{
    if (PlayerData* player = PlayerData::GetInstance())
        player->AddToStatistic(PlayerData::StreetlightsBroken, 1);
    CheckDestructionAchievement();
}

void PlayerFeedbackTracking::CheckDestructionAchievement()
{
    const PlayerData* player = PlayerData::GetInstance();
    // Screens and streetlights count together, and 20 are needed: 12 screens and 8 lights suffice.
    // Without save data there is no total and no award.
    if (player && player->GetStatistic(PlayerData::ScreensBroken) +
                          player->GetStatistic(PlayerData::StreetlightsBroken) >
                      19)
        AwardAchievement(43);
}

// Appends the status word and a "|", then a detail text for the indices that have a case. Other
// indices get the status alone.
void PlayerFeedbackTracking::BuildAchievementText(int index, std::string& text) const
{
    // These strings are function statics, built on the first call and kept for later ones.
    static Hx::LocalizedString complete("achievements", "achievement complete", "Complete!", 16);
    static Hx::LocalizedString incomplete("achievements", "achievement incomplete", "Incomplete", 16);
    static Hx::LocalizedString lifetimePoints("achievements", "lifetime points", "Lifetime Points", 32);
    static Hx::LocalizedString bestScore("achievements", "best score", "Best Score", 32);
    static Hx::LocalizedString timePlayed("achievements", "total time played", "Total Time Played", 32);
    static Hx::LocalizedString hours("achievements", "hours", "hours", 16);

    text += IsAwarded(index) ? complete.GetStdString() : incomplete.GetStdString();
    text += "|";
    const PlayerData* player = PlayerData::GetInstance();
    // Without save data every statistic reads as 0, so the page still gets its text.
    const auto stat = [player](PlayerData::Statistic statistic)
    { return player ? player->GetStatistic(statistic) : 0.0; };
    char line[256];
    // An index without a case leaves the buffer unwritten, and the append at the end needs a
    // terminated string.
    line[0] = '\0';
    switch (index)
    {
    case 0:
    {
        // The percentage is measured against 1,000,000 points and cut to a whole number: 256,789
        // points give 25. It is not capped, so 2,500,000 give 250.
        const double points = stat(PlayerData::Points);
        std::snprintf(line, sizeof line, "%s: %s   (%s%%)", lifetimePoints.GetCStr(),
                      Thousands(points).c_str(), Thousands(std::trunc(points * 100.0 / 1000000.0)).c_str());
        break;
    }
    case 1:
        std::snprintf(line, sizeof line, "%s: %s", bestScore.GetCStr(),
                      Thousands(stat(PlayerData::BestScoreOnOneLevel)).c_str());
        break;
    case 2:
    {
        const double best = stat(PlayerData::BiggestTrick);
        // A best of 9,000 reads as 0 under and 9,001 as 1 over. The extra lines appear when the
        // record is over the mark although achievement 2 is not held.
        if (best < 9001)
            std::snprintf(line, sizeof line, "Best Trick: %s|(%s under 9,000)", Thousands(best).c_str(),
                          Thousands(9000 - best).c_str());
        else
            std::snprintf(line, sizeof line, "Best Trick: %s|(%s over 9,000)%s", Thousands(best).c_str(),
                          Thousands(best - 9000).c_str(),
                          IsAwarded(2) ? "" : "|(You cleared all achievements.|Land another big trick)");
        break;
    }
    case 3:
        std::snprintf(line, sizeof line, "Lifetime Self-Terminations: %s",
                      Thousands(stat(PlayerData::Suicides)).c_str());
        break;
    case 4:
        std::snprintf(line, sizeof line, "Total High-Speed Deaths: %s",
                      Thousands(stat(PlayerData::HighSpeedDeaths)).c_str());
        break;
    case 15:
        std::snprintf(line, sizeof line, "Total Overheat Deaths: %s",
                      Thousands(stat(PlayerData::OverheatDeaths)).c_str());
        break;
    case 7:
    {
        const double minutes = stat(PlayerData::TimePlayed);
        const double wholeHours = std::trunc(minutes / 60.0);
        // Cut and not rounded: 0.999 would round to "1.00", and dropping its first character would
        // lose an hour. For example, 135 minutes are 2 whole hours and 0.25, joined as "2.25
        // hours".
        const double hundredths = std::trunc((minutes / 60.0 - wholeHours) * 100.0) / 100.0;
        char fraction[32];
        std::snprintf(fraction, sizeof fraction, "%0.2f %s", hundredths, hours.GetCStr());
        // "0.25 hours" loses its leading zero to follow the whole hours.
        std::snprintf(line, sizeof line, "%s: %s%s", timePlayed.GetCStr(), Thousands(wholeHours).c_str(),
                      fraction + 1);
        break;
    }
    case 9:
    case 10:
    {
        const double miles =
            stat(index == 9 ? PlayerData::WallRideDistance : PlayerData::CeilingRideDistance);
        // Up to and including one mile the distance is given in feet. Adding 0.5 before the cut
        // rounds to the nearest foot, so 0.5 miles read as 2,640 feet.
        if (miles > 1.0)
            std::snprintf(line, sizeof line, "Total Distance: %0.1f miles", miles);
        else
            std::snprintf(line, sizeof line, "Total Distance: %s feet",
                          Thousands(std::trunc(miles * 5280.0 + 0.5)).c_str());
        break;
    }
    case 14:
    {
        const double tricks = stat(PlayerData::TricksLanded);
        std::string landed = "Tricks Landed: " + Thousands(tricks);
        // The average is left out until a trick has landed, which avoids dividing by zero. It is
        // cut to whole points: 1,000 points over 3 tricks give 333.
        if (tricks > 0)
            landed += "|Avg. Points Per Trick: " +
                      Thousands(std::trunc(std::trunc(stat(PlayerData::Points)) / std::trunc(tricks)));
        std::snprintf(line, sizeof line, "%s", landed.c_str());
        break;
    }
    case 19:
    {
        const int done = CountAwarded();
        const int listed = GetListedAchievementCount();
        // Multiplying before the integer division keeps the percentage from falling to 0: 12 of 40
        // is 1200 / 40, or 30. An empty list gives 0 and no division.
        std::snprintf(line, sizeof line, "Total Achievements Completed: %d|(%d%% of total %d)", done,
                      listed ? done * 100 / listed : 0, listed);
        break;
    }
    case 20:
        // The statistic is a double, and %d needs an int, hence the cast.
        std::snprintf(line, sizeof line, "Total Barrel Rolls: %d",
                      static_cast<int>(stat(PlayerData::BarrelRolls)));
        break;
    case 43:
    {
        const double lights = stat(PlayerData::StreetlightsBroken);
        const double screens = stat(PlayerData::ScreensBroken);
        std::snprintf(line, sizeof line, "Streetlights Broken: %s|Screens Broken: %s|Total Destruction: %s",
                      Thousands(lights).c_str(), Thousands(screens).c_str(),
                      Thousands(lights + screens).c_str());
        break;
    }
    case 44:
    {
        std::string most =
            "Most Broken In One Level: " + Thousands(stat(PlayerData::MostScreensBrokenOnOneLevel));
        // The live count appears only while it is above zero, so it goes away once OnRaceFinish
        // has cleared it.
        if (run.screensThisLevel >= 1)
            most += "|Screens Broken This Level: " + Thousands(run.screensThisLevel);
        std::snprintf(line, sizeof line, "%s", most.c_str());
        break;
    }
    default:
        break;
    }
    text += line;
}

} // namespace Vo
