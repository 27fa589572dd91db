#pragma once
#include "gamecore/AchievementTitles.h"
#include "gamecore/IPlayerFeedback.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Vo
{

class GameEvent;
class LevelUnlockedEvent;
class TrickCompleteEvent;
class VehicleUnlockedEvent;

// Turns game events into the player's feedback: keeps the counters of the current run, has
// the announcer call out tricks and deaths, awards achievements (save data, pop-up and the
// achievement message) and unlocks levels and vehicles, queueing their notices until a menu
// shows them. Published while it lives; it listens to the dispatcher that exists when it is
// made.
class PlayerFeedbackTracking : public IPlayerFeedback
{
public:
    static constexpr int AchievementCount = Vo::AchievementCount;
    static constexpr int RecentPhraseCount = 10;
    static constexpr uint32_t RandomPraiseId = 0x1700CF0A;
    static constexpr uint32_t CheaterId = 0xA1186C52;
    static constexpr const char* TopVehicle = "Vuvarizerare";
    static constexpr const char* Van = "Zuviraz";
    static constexpr const char* Humvee = "Duzoruziraz";

    PlayerFeedbackTracking();
    ~PlayerFeedbackTracking() override;
    PlayerFeedbackTracking(const PlayerFeedbackTracking&) = delete;
    PlayerFeedbackTracking& operator=(const PlayerFeedbackTracking&) = delete;

    static PlayerFeedbackTracking* GetInstance() { return instance; }

    // Marks the achievement done once, pops it up and sends the achievement message; an index
    // outside the table is reported once and changes nothing.
    void AwardAchievement(int index) override;
    // The save data is the store of record; without it the tracker remembers for itself.
    bool IsAwarded(int index) const;
    // Unlocks the reward car, unless the save has it, and pops up its banner.
    void UnlockTopVehicle();

    void OnTestEvent(GameEvent* event);
    void OnRaceStart(GameEvent* event);
    void OnRaceFinish(GameEvent* event);
    void OnCarDeath(GameEvent* event);
    void OnTrickComplete(GameEvent* event);
    void OnLevelUnlocked(GameEvent* event);
    void OnVehicleUnlocked(GameEvent* event);

    // Move the waiting notices into the pop-up's queue; they wait on while there is no pop-up.
    void ShowPendingLevelUnlocks() override;
    void ShowPendingVehicleUnlocks() override;
    const std::vector<LevelUnlockedEvent>& GetPendingLevelUnlocks() const { return pendingLevelUnlocks; }
    const std::vector<VehicleUnlockedEvent>& GetPendingVehicleUnlocks() const
    {
        return pendingVehicleUnlocks;
    }

    void OnScreenSmashed() override;
    void OnStreetlightBroken() override;

    int GetRunScore() const override { return run.score; }
    const RunCounters& GetRunCounters() const override { return run; }

    // The title of the first phrase-table row with that id, or null.
    static const char* GetTrickTitle(uint32_t id);
    // A praise call that is none of the last ten.
    uint32_t PickPraisePhrase();
    // The call for a trick without a phrase of its own.
    uint32_t ChooseTrickCall(const TrickCompleteEvent& event);

    // The achievements page's status text of the achievement, appended.
    void BuildAchievementText(int index, std::string& text) const;

    // The update notice opens by itself once per run.
    bool updateNoticeShown = false;

private:
    int CountAwarded() const;
    void CheckDestructionAchievement();

    static PlayerFeedbackTracking* instance;
    RunCounters run;
    std::array<int, RecentPhraseCount> recentPhrases;
    int nextRecentSlot = 0;
    std::vector<LevelUnlockedEvent> pendingLevelUnlocks;
    std::vector<VehicleUnlockedEvent> pendingVehicleUnlocks;
    std::array<bool, AchievementCount> awarded{};
    bool reportedIndex = false;
};

} // namespace Vo
