#pragma once
#include "gamecore/AchievementTitles.h"
#include "gamecore/IPlayerProfile.h"
#include "graphics/GraphicsQuality.h"

#include <array>
#include <cstddef>
#include <set>
#include <string>

namespace Hx
{
class HexialValue;
class IMessage;
} // namespace Hx

namespace Vo
{

// The player's persistent profile: initials, option settings, achievements, unlocks, lifetime
// statistics and the anonymous id sent to the web site, kept in "userdata.xml" of the user
// folder. Published while it lives. The save never loses what was there before: it is written
// beside the old one and renamed over it. The old one becomes "userdata.xml.bak" only when it
// loaded in this session (or there is no ".bak" yet), so a ".bak" is never replaced by a save
// that was not known to be good.
class PlayerData : public IPlayerProfile
{
public:
    static constexpr const char* DefaultSavePath = "data/default_userdata.xml";
    static constexpr int SaveVersion = 4;
    // Far more levels and vehicles than the game has; a hostile save cannot make every later
    // save write an endless list.
    static constexpr size_t MaxListEntries = 10000;

    PlayerData();
    ~PlayerData() override;
    PlayerData(const PlayerData&) = delete;
    PlayerData& operator=(const PlayerData&) = delete;

    static PlayerData* GetInstance() { return instance; }

    // Loads the save of the user folder. A save that does not parse, or that holds the first
    // layout (no version, or version 1), is kept aside as "userdata.xml.corrupt" and the
    // ".bak" loaded in its place; only without either do the defaults stand.
    void LoadAtStartup();
    // Holding Escape while the game starts resets the save to the defaults. The start-up binds
    // the key to this action (the raw key table answers only in developer mode) and asks after
    // its first event pump. True when it reset.
    static constexpr const char* ResetAction = "Reset Save At Start";
    bool ResetWhenEscapeHeld();
    // False, with the defaults applied, when the file cannot be read as a save; a save of the
    // first layout reads as the shipped defaults. Volumes read are kept within 0..1.
    bool LoadData(const std::string& path);
    // False (reported) when the file cannot be written; the previous file then stays whole.
    bool SaveData(const std::string& path);
    bool Save() override;
    void SetDefaults(bool applyDisplay);
    // The sound volumes and rumble go to the systems that use them; the start-up calls it
    // again once they are initialised, as they start from their own defaults.
    void ApplySettings() const;
    const std::string& GetCurrentSavePath() const { return savePath; }
    const std::string& GetDeprecatedSavePath() const { return deprecatedSavePath; }

    const std::string& GetUsername() const { return username; }
    void SetUsername(const std::string& initials) { username = initials; }
    // False, and the initials unchanged, for a position past the third or a character that
    // is no letter, blank or '_'.
    bool SetInitialLetter(unsigned position, char letter);
    void StepInitialLetter(unsigned position, bool up);

    int GetControlScheme() const override { return controlScheme; }
    void SetControlScheme(int scheme) override;
    bool GetInvertFlightY() const override { return invertFlightY; }
    void SetInvertFlightY(bool flag) { invertFlightY = flag; }
    void SetInvertFlightYAndSave(bool flag);
    bool GetVSync() const { return vsync; }
    void SetVSync(bool flag) { vsync = flag; }
    bool GetWindowed() const { return windowed; }
    void SetWindowed(bool flag) { windowed = flag; }
    int GetResolutionX() const { return resolutionX; }
    int GetResolutionY() const { return resolutionY; }
    int GetRefreshRate() const { return refreshRate; }
    // A level of GraphicsQuality, or Unset before the renderer has chosen one.
    int GetGraphicsQuality() const { return graphicsQuality; }
    float GetMusicVolume() const override { return musicVolume; }
    void SetMusicVolume(float volume) { musicVolume = volume; }
    float GetSfxVolume() const override { return sfxVolume; }
    void SetSfxVolume(float volume) { sfxVolume = volume; }
    float GetAnnouncerVolume() const override { return announcerVolume; }
    void SetAnnouncerVolume(float volume) { announcerVolume = volume; }
    float GetMasterVolume() const override { return masterVolume; }
    void SetMasterVolume(float volume) { masterVolume = volume; }
    bool GetRumble() const override { return rumble; }
    void SetRumble(bool flag) { rumble = flag; }
    bool GetShowHud() const override { return showHud; }
    void SetShowHud(bool flag) { showHud = flag; }
    bool IsVanUnlocked() const { return vanUnlocked; }
    void UnlockVan() { vanUnlocked = true; }
    bool IsHumveeUnlocked() const { return humveeUnlocked; }
    void SetHumveeUnlocked(bool flag) { humveeUnlocked = flag; }
    const std::string& GetFriendGroup() const { return friendGroup; }
    void SetFriendGroup(const std::string& group) { friendGroup = group; }
    int GetStuntDurationChoice() const override { return stuntDurationChoice; }
    void SetStuntDurationChoice(int choice) { stuntDurationChoice = choice; }
    // The display mode and graphics quality the graphics system holds now become the saved
    // ones; a refresh rate the display does not report (0) keeps the saved one.
    void CaptureDisplaySettings();

    bool IsAchievementDone(int index) const;
    void MarkAchievement(int index, bool done);
    int CountCompletedAchievements() const;
    bool AreAllAchievementsDone(int listedCount) const;
    void ResetAchievements();
    // True without a save-data instance.
    static bool IsUnlockableUnlocked(int index);
    void SetUnlockable(int index, bool value);
    void UnlockLevel(const std::string& fileKey) override { unlockedLevels.insert(fileKey); }
    const std::set<std::string>& GetUnlockedLevels() const override { return unlockedLevels; }
    bool IsVehicleUnlocked(const std::string& name) const;
    void UnlockVehicle(const std::string& name) { unlockedVehicles.insert(name); }
    const std::set<std::string>& GetUnlockedVehicles() const { return unlockedVehicles; }

    double GetStatistic(Statistic statistic) const override { return statistics[statistic]; }
    void SetStatistic(Statistic statistic, double value) { statistics[statistic] = value; }
    void AddToStatistic(Statistic statistic, double amount) override { statistics[statistic] += amount; }

    // 40 lowercase hexadecimal characters; a missing or malformed id is replaced first.
    const std::string& GetUniqueId();
    void EnsureValidUniqueId();
    // A fresh id from the system's random source.
    static std::string GenerateUniqueId();
    static bool IsValidUniqueId(const std::string& id);

    void OnTrickCompleteMessage(Hx::IMessage* message);
    void OnPlayerDeathMessage(Hx::IMessage* message);
    void OnLevelFinishedMessage(Hx::IMessage* message);

private:
    enum class ReadResult
    {
        Loaded,
        Unreadable,
        OldVersion,
    };

    ReadResult ReadSave(const std::string& path);
    void ReadSettings(const Hx::HexialValue* settings);
    void ReadAchievements(const Hx::HexialValue* element, int version);
    void ReadUnlockables(const Hx::HexialValue* element);
    void ReadStatistics(const Hx::HexialValue* element);
    void ReadUnlockedVehicles(const Hx::HexialValue* element);
    // Keeps a save that did not load (or holds the first layout) beside it, then tries the
    // ".bak"; true when that loaded.
    bool RecoverFromBackup(ReadResult failure);
    // The texts of the element's children (only of String children with `onlyStrings`), up to
    // MaxListEntries in the set; a cut list is reported.
    static void ReadList(const Hx::HexialValue* element, std::set<std::string>& into, const char* what,
                         bool onlyStrings);
    void ApplyDisplaySettings() const;
    void RunControlSchemeScript(int scheme) const;
    void Award(int index);
    // An index from data or a message outside its table is reported once, then ignored.
    bool IndexInTable(int index, int size, const char* what);

    static PlayerData* instance;

    std::string deprecatedSavePath;
    std::string savePath;
    std::string username = "AAA";
    int controlScheme = 0;
    bool invertFlightY = false;
    bool vsync = true;
    int resolutionX = 9999;
    int resolutionY = 9999;
    int refreshRate = 60;
    bool windowed = false;
    int graphicsQuality = GraphicsQuality::Unset;
    float musicVolume = 0.85f;
    float sfxVolume = 1.0f;
    float announcerVolume = 1.0f;
    float masterVolume = 1.0f;
    bool rumble = true;
    bool vanUnlocked = false;
    bool humveeUnlocked = false;
    bool showHud = true;
    std::array<bool, AchievementCount> achievements{};
    std::array<bool, UnlockableCount> unlockables{};
    std::array<double, StatisticCount> statistics{};
    std::set<std::string> unlockedLevels;
    std::set<std::string> unlockedVehicles;
    std::string uniqueId;
    std::string friendGroup = "world";
    int stuntDurationChoice = 1;
    // The file that loaded in this session and has not been kept as its ".bak" yet.
    std::string loadedSave;
    bool reportedNoFolder = false;
    bool reportedOutsideIndex = false;
};

} // namespace Vo
