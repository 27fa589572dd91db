#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/BaseLevel.h"
#include "levels/CreditsEntry.h"

#include <array>
#include <string>
#include <vector>

namespace Vo
{

// The driven credits: a race on the credits track (the first line of data/credits.txt) while
// three HUD lines show the credits one entry at a time, keyed to the car's way from the start
// tunnel to the end tunnel, or on a timer where the track has no tunnels. No clock, no scores;
// the finish fades out and returns to the main menu.
class CreditsLevel2 : public BaseLevel
{
public:
    static constexpr const char* CreditsFile = "data/credits.txt";

    bool LoadsLevelFile() override { return false; }
    void PreBaseLevelLoad() override;
    void PostBaseLevelLoad() override;
    int PostBaseLevelEnter() override;
    void OnUpdate_PostBaseLevel(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;
    void OnRaceFinish_PostBaseLevel(bool real) override;

    // Reads the credits file: its first line names the track's level file, each further line
    // is an entry. A missing file leaves no entries.
    void LoadCredits(const std::string& path);
    // Appends the entry of one line of the file: "$"-separated pieces, empty ones dropped.
    void AddCreditsLine(const std::string& line);
    void AddCreditsEntry(const std::string& heading, const std::string& firstLine,
                         const std::string& secondLine);
    void UpdateCredits(float dt);

    const std::vector<CreditsEntry>& GetEntries() const { return entries; }
    const std::string& GetLevelFile() const { return levelFile; }
    int GetEntryIndex() const { return entryIndex; }
    int GetPhase() const { return phase; }
    bool IsPositionMode() const { return positionMode; }

private:
    void ShowCreditsEntry(int index);
    void UpdateCreditsText();
    void AdvanceRespawnPoint();

    std::vector<CreditsEntry> entries;
    std::array<Hx::GameObjectHandle, 3> texts;
    float phaseTimer = 0.0f;
    int entryIndex = 0;
    float fadeTime = 2.5f;
    float holdTime = 3.0f;
    std::string levelFile;
    bool positionMode = false;
    Hx::Vec3 startTunnel;
    Hx::Vec3 endTunnel;
    float trackLength = 0.0f;
    int phase = 0;
};

} // namespace Vo
