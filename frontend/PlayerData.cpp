/*
 * Holds the player's progress and settings and carries them between the save file and the running
 * game. LoadAtStartup tries the old location, then the current save, then its ".bak", and ends
 * with defaults; ReadSave does the parsing for each and pushes the settings into graphics, audio
 * and input. SaveData first takes the display's present state back, keeps the file it replaces and
 * then writes the whole tree. In between, message handlers add to the statistics and award
 * achievements. loadedSave joins the two halves: it names the file read in this session and so
 * decides whether that file may replace the ".bak".
 */
#include "frontend/PlayerData.h"

#include "audio/AudioLogic.h"
#include "frontend/PlayerFeedbackTracking.h"
#include "frontend/UserFolders.h"
#include "frontend/VehicleList.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/messages/LevelFinishedMessage.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerDeathMessage.h"
#include "hexmoor/text/SHA1.h"
#include "platform/RemoveFile.h"
#include "platform/RenameFile.h"
#include "platform/WriteFileAtomically.h"
#include "scripting/LuaState.h"
#include "vehicle/TrickCompleteMessage.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sys/random.h>

namespace Vo
{
namespace
{

constexpr const char* SaveFileName = "userdata.xml";
constexpr const char* RollStickScript = "ControlScheme_TriggerPedals_RollStick.lua";
constexpr const char* RollModeScript = "ControlScheme_TriggerPedals_RollMode.lua";
// The constant is larger than the largest int, so the cast makes it negative; trick ids are
// compared in this signed form.
constexpr int BarrelRollId = static_cast<int>(0xC4129ECBu);
// Files this short hold no save: a crash before the first write leaves an empty file.
constexpr std::uintmax_t SmallestSave = 10;

// Which stored kinds a statistic accepts on loading. AnyKind is read as an integer whatever its
// kind; the other two ignore a value of the wrong kind.
enum class StatisticKind
{
    AnyKind,
    FloatOnly,
    IntegerOnly,
};

// isFloat decides how the value is written and `read` what is accepted back, so the two have to
// agree or a saved value would be dropped on the next load.
struct StatisticEntry
{
    const char* key;
    bool isFloat;
    StatisticKind read;
};

// A row's position is the statistic's index, the same one the message handlers use through names
// such as Points, so rows must stay in the order of those enumerators. The keys are looked up in
// saves, and changing one loses the value in existing files.
const StatisticEntry Statistics[PlayerData::StatisticCount] = {
    {"Overheat Deaths", false, StatisticKind::AnyKind},
    {"Suicides", false, StatisticKind::AnyKind},
    {"High-Speed Deaths", false, StatisticKind::AnyKind},
    {"Points", false, StatisticKind::AnyKind},
    {"Biggest Trick", false, StatisticKind::AnyKind},
    {"Tricks Landed", false, StatisticKind::AnyKind},
    {"Barrel Rolls", false, StatisticKind::AnyKind},
    {"Wall Ride Distance", true, StatisticKind::FloatOnly},
    {"Ceiling Ride Distance", true, StatisticKind::FloatOnly},
    {"Best Score On One Level", false, StatisticKind::IntegerOnly},
    {"Time Played", true, StatisticKind::FloatOnly},
    {"Streetlights Broken", false, StatisticKind::IntegerOnly},
    {"Screens Broken", false, StatisticKind::IntegerOnly},
    {"Most Screens Broken On One Level", false, StatisticKind::IntegerOnly},
};

using MapPointer = std::unique_ptr<Hx::HexialDataMap>;

// A file that is missing or cannot be examined counts as 0 bytes. Callers compare with
// SmallestSave and need no separate test for existence.
std::uintmax_t FileSize(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

// 0..1, and 0 for what is no number.
float VolumeInRange(float volume)
{
    // The comparison is false for a NaN, which therefore ends as 0 just as a negative volume does;
    // 1.7 becomes 1.
    return volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;
}

template <typename T> void ReadSetting(const Hx::HexialValue* settings, const char* key, T& out, T fallback)
{
    // The fallback goes in first, so a value from before this load cannot remain when the key is
    // missing.
    out = fallback;
    Hx::HexialValue::getNamed(settings->getFirstChild(), key, out);
}

// A string literal passed as the value would pick this overload, since a pointer converts to bool
// ahead of std::string. Text has to be passed as a std::string.
void AppendSetting(Hx::HexialValue* parent, const char* key, bool value)
{
    parent->appendChild(Hx::HexialNull)->assignBoolean(value, key, "Boolean");
}

void AppendSetting(Hx::HexialValue* parent, const char* key, int value)
{
    parent->appendChild(Hx::HexialNull)->assignInteger(value, key, "Integer");
}

void AppendSetting(Hx::HexialValue* parent, const char* key, float value)
{
    parent->appendChild(Hx::HexialNull)->assignFloat(value, key, "Float");
}

void AppendSetting(Hx::HexialValue* parent, const char* key, const std::string& value)
{
    parent->appendChild(Hx::HexialNull)->assignString(value, key, "String");
}

Hx::HexialValue* AppendElement(Hx::HexialValue* parent, const char* tag, const char* name)
{
    Hx::HexialValue* element = parent->appendChildOfType(tag);
    if (name)
        element->setName(name);
    return element;
}

// A copy of the file at `path` as it is now, written whole or not at all.
bool CopyFileAtomically(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    if (!in)
        return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A read error shows up as bad() and stops the copy, so a partly read file does not replace a
    // good one.
    return !in.bad() && Platform::WriteFileAtomically(to, bytes.data(), bytes.size());
}

} // namespace

PlayerData* PlayerData::instance = nullptr;

PlayerData::PlayerData()
{
    // Without a folder the paths stay empty, which LoadAtStartup and Save take as having no place
    // to read or write.
    if (const UserFolders* folders = UserFolders::GetInstance())
    {
        if (folders->HasPath(UserFolder_DeprecatedUserData))
            deprecatedSavePath = folders->GetPath(UserFolder_DeprecatedUserData) + SaveFileName;
        if (folders->HasPath(UserFolder_UserData))
            savePath = folders->GetPath(UserFolder_UserData) + SaveFileName;
    }
    // Only the fields are filled here; graphics, audio and input are left alone until a save or
    // the defaults are applied.
    SetDefaults(false);
    instance = this;
    published = this;
    // Player data can exist without a message system; statistics then simply do not grow from
    // messages.
    if (Hx::Message_System::Exists())
    {
        Hx::Message_System* messages = Hx::Message_System::GetInstance();
        messages->Subscribe(this, &PlayerData::OnTrickCompleteMessage, TrickCompleteMessage::Id);
        messages->Subscribe(this, &PlayerData::OnPlayerDeathMessage, PlayerDeathMessage::Id);
        messages->Subscribe(this, &PlayerData::OnLevelFinishedMessage, LevelFinishedMessage::Id);
    }
}

PlayerData::~PlayerData()
{
    // Asked again, because the message system may be gone by the time this object is destroyed.
    if (Hx::Message_System::Exists())
    {
        Hx::Message_System* messages = Hx::Message_System::GetInstance();
        messages->Unsubscribe(this, TrickCompleteMessage::Id);
        messages->Unsubscribe(this, PlayerDeathMessage::Id);
        messages->Unsubscribe(this, LevelFinishedMessage::Id);
    }
    // Cleared only while they still point here, so destroying one object does not take away
    // another that has registered itself since.
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void PlayerData::LoadAtStartup()
{
    // An old save is written in its new place before the old file goes, so a failed write
    // leaves it where it was.
    if (!deprecatedSavePath.empty())
    {
        // The path is copied and the member emptied, so the old location is tried once per object.
        const std::string oldPath = deprecatedSavePath;
        deprecatedSavePath.clear();
        // Equal paths have to be skipped: Save would write the file and RemoveFile would then
        // delete it. The size test comes before ReadSave, so a file too short is not parsed at
        // all.
        if (oldPath != savePath && FileSize(oldPath) >= SmallestSave &&
            ReadSave(oldPath) == ReadResult::Loaded)
        {
            if (Save())
                Platform::RemoveFile(oldPath);
            return;
        }
    }

    // With nowhere to save, the defaults are applied, and Save only reports the missing folder.
    if (savePath.empty())
    {
        SetDefaults(true);
        Save();
        return;
    }
    // A save that does not exist has size 0 and comes this way too. On a first start there is no
    // ".bak" either, so the defaults are applied and no file is written yet.
    if (FileSize(savePath) < SmallestSave)
    {
        // A write cut short between keeping the old save and renaming the new one leaves
        // only the ".bak".
        if (FileSize(savePath + ".bak") < SmallestSave || ReadSave(savePath + ".bak") != ReadResult::Loaded)
            SetDefaults(true);
        return;
    }
    // A save of the first layout holds progress this game cannot read: it is kept aside as
    // one that does not parse is, never written over with the defaults.
    const ReadResult result = ReadSave(savePath);
    if (result == ReadResult::Loaded)
        return;
    // Defaults are the last resort, taken when the backup is missing, too short or does not load.
    if (!RecoverFromBackup(result))
        SetDefaults(true);
}

bool PlayerData::RecoverFromBackup(ReadResult failure)
{
    const char* const why =
        failure == ReadResult::OldVersion ? "is of a layout this game cannot use" : "does not read";
    const std::string kept = savePath + ".corrupt";
    // The rename comes before the backup is read, so the next save finds the place free and does
    // not write over the file. If it fails, recovery goes on all the same.
    if (Platform::RenameFile(savePath, kept))
        Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::LoadAtStartup",
                       "The save %s %s; it is kept as %s.\n", savePath.c_str(), why, kept.c_str());
    else
        Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::LoadAtStartup",
                       "The save %s %s and cannot be kept aside.\n", savePath.c_str(), why);
    const std::string backup = savePath + ".bak";
    // A successful read leaves the ".bak" path in loadedSave. It differs from savePath, so the
    // next save does not treat the file there as one that loaded, and the backup is not
    // overwritten.
    if (FileSize(backup) < SmallestSave || ReadSave(backup) != ReadResult::Loaded)
        return false;
    Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::LoadAtStartup", "Progress restored from %s.\n",
                   backup.c_str());
    return true;
}

// Returns true only when the reset took place. Nothing is written here; the emptied state reaches
// the file with the next save.
bool PlayerData::ResetWhenEscapeHeld()
{
    const bool held = Hx::Input_::GetDigital(ResetAction);
    // Cleared whether or not it was held, and before the early return, so the same press is not
    // read again as another command.
    Hx::Input_::ClearDigital(ResetAction);
    if (!held)
        return false;
    SetDefaults(true);
    // SetDefaults leaves these three alone, so a full reset has to empty them here.
    // EnsureValidUniqueId makes a new id the next time one is needed.
    unlockedLevels.clear();
    unlockedVehicles.clear();
    uniqueId.clear();
    return true;
}

// Returns false only when the fields ended up as plain defaults. For a file of the first layout,
// success means that the shipped save was read in its place.
bool PlayerData::LoadData(const std::string& path)
{
    ReadResult result = ReadSave(path);
    // A save of the first layout holds nothing that reads; the shipped defaults stand in for
    // it, and the file itself is left alone.
    if (result == ReadResult::OldVersion && ReadSave(DefaultSavePath) != ReadResult::Loaded)
        result = ReadResult::Unreadable;
    if (result == ReadResult::Unreadable)
    {
        SetDefaults(true);
        return false;
    }
    return true;
}

// No field changes before the version check, so Unreadable and OldVersion leave the object as it
// was, and callers can go on to another file.
PlayerData::ReadResult PlayerData::ReadSave(const std::string& path)
{
    const MapPointer map(Hx::HexialDataMap::createFromFile(path.c_str()));
    if (!map)
        return ReadResult::Unreadable;
    const Hx::HexialValue* root = map->getRoot();
    // The version is taken by position, as the root's first attribute, and not by name. SaveData
    // appends it first for this reason.
    const Hx::HexialValue* version = root->getFirstAttribute();
    if (!version || version->getInteger() == 1)
        return ReadResult::OldVersion;

    // Stands when the save holds no name.
    username = "AAA";
    Hx::HexialValue::getNamed(root->getFirstChild(), "username", username);
    // Settings come before the vehicles, because ReadUnlockedVehicles looks at the vanUnlocked
    // flag that is read here.
    ReadSettings(root->findChild("Settings"));
    ReadAchievements(root->findChild("Achievements"), version->getInteger());
    ReadUnlockables(root->findChild("Unlockables"));
    ReadList(root->findChild("UnlockedLevels"), unlockedLevels, "unlocked levels", false);
    ReadStatistics(root->findChild("LifetimeData"));
    ReadUnlockedVehicles(root->findChild("UnlockedVehicles"));
    Hx::HexialValue::getNamed(root->getFirstChild(), "UniqueId", uniqueId);
    // A save without an id, or with a malformed one, gets a fresh id that the next save writes
    // out.
    EnsureValidUniqueId();
    // Covers audio and rumble; the display part was already applied inside ReadSettings.
    ApplySettings();
    // Set only after a complete read, since SaveData lets a file replace the backup on the
    // strength of this.
    loadedSave = path;
    return ReadResult::Loaded;
}

// Entries are added to what the set already holds, and MaxListEntries limits the two together.
void PlayerData::ReadList(const Hx::HexialValue* element, std::set<std::string>& into, const char* what,
                          bool onlyStrings)
{
    if (!element)
        return;
    size_t left = 0;
    for (const Hx::HexialValue* child = element->getFirstChild(); child; child = child->getNext())
    {
        // With onlyStrings set, a child of another kind is passed over and does not count as left
        // out.
        if (onlyStrings && child->getKind() != Hx::HexialString)
            continue;
        // A name already in a full set is accepted, as inserting it changes nothing; only new
        // names beyond the limit are counted.
        if (into.size() < MaxListEntries || into.count(child->getText()) != 0)
            into.insert(child->getText());
        else
            ++left;
    }
    if (left > 0)
        Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::LoadData",
                       "The save holds more %s than the %zu kept; %zu were left out.\n", what, MaxListEntries,
                       left);
}

void PlayerData::ReadSettings(const Hx::HexialValue* settings)
{
    // Without a settings element only the control scheme is set; the other settings keep the
    // values they have.
    if (!settings)
    {
        SetControlScheme(0);
        return;
    }
    int scheme = 0;
    ReadSetting(settings, "control_scheme", scheme, 0);
    SetControlScheme(scheme);
    ReadSetting(settings, "invert_flight_y", invertFlightY, false);
    ReadSetting(settings, "vsync", vsync, true);
    ReadSetting(settings, "resolution_x", resolutionX, 9999);
    ReadSetting(settings, "resolution_y", resolutionY, 9999);
    ReadSetting(settings, "refresh_rate", refreshRate, 60);
    // Saves written while the display reported no rate hold 0.
    if (refreshRate <= 0)
        refreshRate = 60;
    ReadSetting(settings, "windowed", windowed, false);
    ReadSetting(settings, "graphics_quality", graphicsQuality, static_cast<int>(GraphicsQuality::Unset));
    // A number that is no known quality level becomes Unset.
    if (!GraphicsQuality::IsLevel(graphicsQuality))
        graphicsQuality = GraphicsQuality::Unset;
    // Uses only the fields read above it, so those have to be complete by now; the volumes and
    // switches that follow do not concern the display.
    ApplyDisplaySettings();
    ReadSetting(settings, "music_volume", musicVolume, 0.85f);
    ReadSetting(settings, "sfx_volume", sfxVolume, 1.0f);
    ReadSetting(settings, "announcer_volume", announcerVolume, 1.0f);
    ReadSetting(settings, "master_volume", masterVolume, 1.0f);
    // Goes through pointers so that each member is corrected in place.
    for (float* volume : {&musicVolume, &sfxVolume, &announcerVolume, &masterVolume})
        *volume = VolumeInRange(*volume);
    ReadSetting(settings, "rumble", rumble, true);
    ReadSetting(settings, "show_hud", showHud, true);
    ReadSetting(settings, "van_unlocked", vanUnlocked, false);
    ReadSetting(settings, "humvee_unlocked", humveeUnlocked, false);
    const Hx::HexialValue* group = Hx::HexialValue::findByName(settings->getFirstChild(), "friend_group");
    friendGroup = group && group->getKind() == Hx::HexialString ? group->getText().str() : "WORLD";
}

void PlayerData::ReadAchievements(const Hx::HexialValue* element, int version)
{
    if (!element)
    {
        achievements.fill(false);
        return;
    }
    // Saves below version 3 keep achievements under their titles, with the status as the first
    // child; a missing title or status counts as not done. Later ones go by the id attribute.
    if (version < 3)
    {
        for (int index = 0; index < AchievementCount; ++index)
        {
            const Hx::HexialValue* child = element->findChild(AchievementTitle(index));
            const Hx::HexialValue* status = child ? child->getFirstChild() : nullptr;
            achievements[index] = status && status->getFloat() != 0.0f;
        }
        return;
    }
    for (const Hx::HexialValue* child = element->getFirstChild(); child; child = child->getNext())
    {
        const Hx::HexialValue* id = child->findAttribute("id");
        // An id that is no integer or lies outside the table is ignored. Being listed is enough to
        // count as done, since SaveData writes only completed ones; the status child is not read.
        if (id && id->getKind() == Hx::HexialInteger &&
            IndexInTable(id->getInteger(), AchievementCount, "achievement"))
            achievements[id->getInteger()] = true;
    }
}

void PlayerData::ReadUnlockables(const Hx::HexialValue* element)
{
    // Cleared first, so an unlockable the save does not mention ends up locked.
    unlockables.fill(false);
    if (!element)
        return;
    for (int index = 0; index < UnlockableCount; ++index)
    {
        const Hx::HexialValue* child = element->findChild(UnlockableName(index));
        const Hx::HexialValue* flag = child ? child->getFirstChild() : nullptr;
        unlockables[index] = flag && flag->getFloat() != 0.0f;
    }
    // Unlockable 0 is on whatever the element says about it, in line with SaveData, which writes
    // it regardless of its flag.
    unlockables[0] = true;
}

void PlayerData::ReadStatistics(const Hx::HexialValue* element)
{
    // Zero is also the result for a missing key or a value of the wrong kind: "Time Played" stored
    // as an integer is not taken over.
    statistics.fill(0.0);
    if (!element)
        return;
    for (int index = 0; index < StatisticCount; ++index)
    {
        const Hx::HexialValue* child = element->findChild(Statistics[index].key);
        if (!child)
            continue;
        const int kind = child->getKind();
        if (Statistics[index].read == StatisticKind::AnyKind ||
            (Statistics[index].read == StatisticKind::IntegerOnly && kind == Hx::HexialInteger))
            statistics[index] = child->getInteger();
        else if (Statistics[index].read == StatisticKind::FloatOnly && kind == Hx::HexialFloat)
            statistics[index] = child->getFloat();
    }
}

void PlayerData::ReadUnlockedVehicles(const Hx::HexialValue* element)
{
    if (!element)
        return;
    // Vehicles the list itself marks as unlocked are added before the saved names, so a vehicle
    // that became free after the save was written is included.
    if (const VehicleList* list = VehicleList::GetInstance())
        for (const VehicleInfo& vehicle : list->vehicles)
            if (vehicle.unlocked)
                unlockedVehicles.insert(vehicle.name);
    // This flag comes from the settings, not from the list of vehicles, and so has to be read
    // before this method runs.
    if (vanUnlocked)
        unlockedVehicles.insert("Zuviraz");
    // Only string entries are taken as vehicle names.
    ReadList(element, unlockedVehicles, "unlocked vehicles", true);
}

bool PlayerData::SaveData(const std::string& path)
{
    Hx::HexialDataMap map;
    Hx::HexialValue* root = map.getRoot();
    root->setTypeName("UserData");
    // Has to stay the first attribute of the root, because that is where ReadSave looks for the
    // version.
    root->appendAttribute(Hx::HexialNull)->assignInteger(SaveVersion, "version", nullptr);
    AppendSetting(root, "username", username);

    // The graphics manager may have changed since the last load, so its state is fetched before
    // the settings are written.
    CaptureDisplaySettings();
    Hx::HexialValue* settings = AppendElement(root, "Settings", "Settings");
    AppendSetting(settings, "control_scheme", controlScheme);
    AppendSetting(settings, "invert_flight_y", invertFlightY);
    AppendSetting(settings, "vsync", vsync);
    AppendSetting(settings, "resolution_x", resolutionX);
    AppendSetting(settings, "resolution_y", resolutionY);
    AppendSetting(settings, "refresh_rate", refreshRate);
    AppendSetting(settings, "windowed", windowed);
    AppendSetting(settings, "graphics_quality", graphicsQuality);
    AppendSetting(settings, "music_volume", musicVolume);
    AppendSetting(settings, "sfx_volume", sfxVolume);
    AppendSetting(settings, "announcer_volume", announcerVolume);
    AppendSetting(settings, "master_volume", masterVolume);
    AppendSetting(settings, "rumble", rumble);
    AppendSetting(settings, "show_hud", showHud);
    AppendSetting(settings, "van_unlocked", vanUnlocked);
    AppendSetting(settings, "humvee_unlocked", humveeUnlocked);
    AppendSetting(settings, "friend_group", friendGroup);

    Hx::HexialValue* achievementList = AppendElement(root, "Achievements", "Achievements");
    for (int index = 0; index < AchievementCount; ++index)
    {
        // Only completed achievements are written, and the id added below is what marks them as
        // done on loading.
        if (!achievements[index])
            continue;
        Hx::HexialValue* achievement = AppendElement(achievementList, "Achievement", AchievementTitle(index));
        achievement->appendAttribute(Hx::HexialNull)->assignInteger(index, "id", nullptr);
        AppendSetting(achievement, "status", true);
    }

    Hx::HexialValue* unlockableList = AppendElement(root, "Unlockables", "Unlockables");
    for (int index = 0; index < UnlockableCount; ++index)
        if (index == 0 || unlockables[index])
            AppendSetting(AppendElement(unlockableList, "Unlockable", UnlockableName(index)), "unlocked",
                          true);

    Hx::HexialValue* levels = AppendElement(root, "UnlockedLevels", "UnlockedLevels");
    for (const std::string& level : unlockedLevels)
        levels->appendChild(Hx::HexialNull)->assignString(level, nullptr, "String");

    Hx::HexialValue* lifetime = AppendElement(root, "LifetimeData", "LifetimeData");
    // Statistics are held as doubles and narrowed for the file: an integer entry of 1234.9 is
    // saved as 1234.
    for (int index = 0; index < StatisticCount; ++index)
        if (Statistics[index].isFloat)
            AppendSetting(lifetime, Statistics[index].key, static_cast<float>(statistics[index]));
        else
            AppendSetting(lifetime, Statistics[index].key, static_cast<int>(statistics[index]));

    // Run before the id is written, so the first save of a new player already carries a valid one.
    EnsureValidUniqueId();
    AppendSetting(root, "UniqueId", uniqueId);

    Hx::HexialValue* vehicles = AppendElement(root, "UnlockedVehicles", "UnlockedVehicles");
    for (const std::string& vehicle : unlockedVehicles)
        vehicles->appendChild(Hx::HexialNull)->assignString(vehicle, nullptr, "String");

    // The save being replaced is kept first, so the previous progress survives a save that
    // is cut short as well as one that writes nonsense. Only a save that loaded in this session
    // replaces the ".bak": one that did not load has been kept aside, and the ".bak" may hold
    // the only progress left.
    const bool keep =
        FileSize(path) >= SmallestSave && (path == loadedSave || FileSize(path + ".bak") < SmallestSave);
    // When nothing has to be kept, this counts as success. When the copy fails, the new save is
    // not written, so the old file is not replaced without a backup.
    const bool kept = !keep || CopyFileAtomically(path, path + ".bak");
    // After the first save of a loaded file the name is cleared. Later saves in the session then
    // find a ".bak" in place and leave it, so it goes on holding the progress as it was loaded.
    if (keep && kept && path == loadedSave)
        loadedSave.clear();
    const bool written = kept && Hx::HexialDataMap::saveToFile(path.c_str(), &map) > 0;
    if (!written)
        Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::SaveData",
                       "Failed to write out PlayerData to file: %s\n", path.c_str());
    std::printf("PlayerData> Saved.\n");
    return written;
}

bool PlayerData::Save()
{
    if (!savePath.empty())
        return SaveData(savePath);
    // The flag limits this to one warning per object, however often saving is tried.
    if (!reportedNoFolder)
        Debug::Warning(1, __FILE__, __LINE__, "Vo::PlayerData::Save",
                       "There is no user folder; progress is kept only until the game ends.\n");
    reportedNoFolder = true;
    return false;
}

// With applyDisplay false only the fields change; with true they are also passed to graphics,
// audio and input. The unlocked levels, the unlocked vehicles and the unique id are not touched.
void PlayerData::SetDefaults(bool applyDisplay)
{
    username = "AAA";
    // Assigned directly and not through SetControlScheme, so restoring defaults runs no script.
    controlScheme = 0;
    invertFlightY = false;
    vsync = true;
    resolutionX = 9999;
    resolutionY = 9999;
    refreshRate = 60;
    windowed = false;
    graphicsQuality = GraphicsQuality::Unset;
    musicVolume = 0.85f;
    sfxVolume = 1.0f;
    announcerVolume = 1.0f;
    masterVolume = 1.0f;
    rumble = true;
    vanUnlocked = false;
    humveeUnlocked = false;
    showHud = true;
    achievements.fill(false);
    unlockables.fill(false);
    statistics.fill(0.0);
    friendGroup = "world";
    if (applyDisplay)
    {
        ApplyDisplaySettings();
        ApplySettings();
    }
}

void PlayerData::ApplyDisplaySettings() const
{
    GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    // Without graphics the values simply stay in the fields, from where they can still be saved.
    if (!graphics)
        return;
    graphics->SetWindowedVSync(windowed, vsync);
    graphics->width = static_cast<unsigned>(resolutionX);
    graphics->height = static_cast<unsigned>(resolutionY);
    graphics->refreshRate = static_cast<unsigned>(refreshRate);
    graphics->SetGraphicsQuality(graphicsQuality);
}

void PlayerData::ApplySettings() const
{
    // Audio may be absent; rumble is set in either case.
    if (AudioLogic* audio = AudioLogic::GetInstance())
    {
        audio->SetMusicVolume(musicVolume);
        audio->SetSfxVolume(sfxVolume);
        audio->SetAnnouncerVolume(announcerVolume);
        audio->SetMasterVolume(masterVolume);
    }
    Hx::Input_::SetRumbleEnabled(rumble);
}

// The counterpart of ApplyDisplaySettings. Without graphics the fields keep what was loaded, so a
// save made then does not lose the display settings.
void PlayerData::CaptureDisplaySettings()
{
    const GraphicsManager_* graphics = GraphicsManager_::GetInstance();
    if (!graphics)
        return;
    windowed = graphics->windowed;
    vsync = graphics->verticalSync;
    resolutionX = static_cast<int>(graphics->width);
    resolutionY = static_cast<int>(graphics->height);
    // Unset says nothing about a choice, so it does not replace a stored level.
    if (graphics->GetGraphicsQuality() != GraphicsQuality::Unset)
        graphicsQuality = graphics->GetGraphicsQuality();
    // A display that does not say its rate (a window, a virtual screen) reports 0.
    if (graphics->refreshRate > 0)
        refreshRate = static_cast<int>(graphics->refreshRate);
}

// Any number is stored, but only schemes 0 and 1 have a script to run.
void PlayerData::SetControlScheme(int scheme)
{
    RunControlSchemeScript(scheme);
    controlScheme = scheme;
}

void PlayerData::RunControlSchemeScript(int scheme) const
{
    // Without an interpreter (tools, tests) the setting is only stored.
    if (!Hx::LuaState::GetInstance() || (scheme != 0 && scheme != 1))
        return;
    Hx::LuaState::executeFile(scheme == 0 ? RollStickScript : RollModeScript);
}

void PlayerData::SetInvertFlightYAndSave(bool flag)
{
    invertFlightY = flag;
    Save();
}

// Returns false and changes nothing for a position above 2 or a character outside letters, blank
// and underscore.
bool PlayerData::SetInitialLetter(unsigned position, char letter)
{
    const bool known = letter == ' ' || letter == '_' || (letter >= 'A' && letter <= 'Z') ||
                       (letter >= 'a' && letter <= 'z');
    if (position > 2 || !known)
        return false;
    // Pads short names so that the index is valid: with "B", position 2 and 'c', the name becomes
    // "BAA" and then "BAC".
    if (username.size() < 3)
        username.resize(3, 'A');
    // A blank is stored as an underscore, and small letters are stored as capitals.
    if (letter == ' ' || letter == '_')
        username[position] = '_';
    else if (letter >= 'a' && letter <= 'z')
        username[position] = static_cast<char>(letter - 'a' + 'A');
    else
        username[position] = letter;
    return true;
}

// Steps through a ring of 27 signs, A to Z and the underscore: up from Z gives '_' and then A,
// down from A gives '_' and then Z. Any other character restarts at A.
void PlayerData::StepInitialLetter(unsigned position, bool up)
{
    if (position > 2)
        return;
    if (username.size() < 3)
        username.resize(3, 'A');
    char& letter = username[position];
    if (letter == '_')
        letter = up ? 'A' : 'Z';
    else if (letter >= 'A' && letter <= 'Z')
        letter = up ? (letter == 'Z' ? '_' : static_cast<char>(letter + 1))
                    : (letter == 'A' ? '_' : static_cast<char>(letter - 1));
    else
        letter = 'A';
}

// An index outside the table is simply not done; unlike MarkAchievement, this reports nothing.
bool PlayerData::IsAchievementDone(int index) const
{
    return index >= 0 && index < AchievementCount && achievements[index];
}

void PlayerData::MarkAchievement(int index, bool done)
{
    if (IndexInTable(index, AchievementCount, "achievement"))
        achievements[index] = done;
}

// The check made before a flag is written by index. The warning appears once per object, shared by
// achievements and unlockables, so later bad indices are ignored in silence.
bool PlayerData::IndexInTable(int index, int size, const char* what)
{
    if (index >= 0 && index < size)
        return true;
    if (!reportedOutsideIndex)
    {
        reportedOutsideIndex = true;
        Debug::Warning(2, __FILE__, __LINE__, "Vo::PlayerData", "%s %d is outside the table of %d; ignored",
                       what, index, size);
    }
    return false;
}

int PlayerData::CountCompletedAchievements() const
{
    int count = 0;
    for (bool done : achievements)
        count += done ? 1 : 0;
    return count;
}

bool PlayerData::AreAllAchievementsDone(int listedCount) const
{
    return CountCompletedAchievements() == listedCount;
}

void PlayerData::ResetAchievements()
{
    // The clearing has to come before the award, which would otherwise be wiped out with the rest.
    achievements.fill(false);
    Award(35);
}

// Goes through the feedback tracker when there is one; without it the flag is set directly, so the
// achievement still reaches the save.
void PlayerData::Award(int index)
{
    if (PlayerFeedbackTracking* tracking = PlayerFeedbackTracking::GetInstance())
        tracking->AwardAchievement(index);
    else
        MarkAchievement(index, true);
}

// Without player data everything counts as unlocked; with it, an index outside the table counts as
// locked.
bool PlayerData::IsUnlockableUnlocked(int index)
{
    if (!instance)
        return true;
    return index >= 0 && index < UnlockableCount && instance->unlockables[index];
}

void PlayerData::SetUnlockable(int index, bool value)
{
    if (IndexInTable(index, UnlockableCount, "unlockable"))
        unlockables[index] = value;
}

bool PlayerData::IsVehicleUnlocked(const std::string& name) const
{
    // Menu labels carry a leading blank, so " Name" is looked up as "Name". For a name of blanks
    // only, the search gives npos, and min turns that into the length, so substr returns an empty
    // string instead of throwing.
    const std::string trimmed = name.substr(std::min(name.find_first_not_of(' '), name.size()));
    if (const VehicleList* list = VehicleList::GetInstance())
    {
        const int index = list->FindVehicle(trimmed);
        // The list's own flag is enough, so a vehicle open from the start need not be in the
        // player's set.
        if (index >= 0 && list->vehicles[static_cast<size_t>(index)].unlocked)
            return true;
    }
    return unlockedVehicles.count(trimmed) != 0;
}

// Makes an id on demand. The result refers to the member itself, so it changes along with it.
const std::string& PlayerData::GetUniqueId()
{
    EnsureValidUniqueId();
    return uniqueId;
}

bool PlayerData::IsValidUniqueId(const std::string& id)
{
    // Exactly the form GenerateUniqueId prints: 40 hexadecimal digits in lower case. Capitals are
    // refused.
    if (id.size() != 40)
        return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

void PlayerData::EnsureValidUniqueId()
{
    // A valid id is left as it is, which keeps it the same from one session to the next.
    if (!IsValidUniqueId(uniqueId))
        uniqueId = GenerateUniqueId();
}

std::string PlayerData::GenerateUniqueId()
{
    unsigned char guid[16];
    size_t filled = 0;
    // getrandom may deliver fewer bytes than asked for, so the loop goes on from where it stopped;
    // zero or an error ends it.
    while (filled < sizeof guid)
    {
        const ssize_t got = getrandom(guid + filled, sizeof guid - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<size_t>(got);
    }
    // The system's generator stands in when getrandom is unavailable; it is never a fixed seed.
    if (filled < sizeof guid)
    {
        // The whole buffer is filled anew, including any bytes that did arrive.
        std::random_device device;
        for (unsigned char& byte : guid)
            byte = static_cast<unsigned char>(device());
    }
    SHA1 hash;
    for (int start : {0, 4, 6, 8})
        hash.AddBytes(guid + start, 4);
    uint32_t digest[5] = {};
    hash.GetDigest(digest);
    // Five words of eight digits make 40 characters, and one more holds the terminator.
    char text[41];
    std::snprintf(text, sizeof text, "%08x%08x%08x%08x%08x", digest[0], digest[1], digest[2], digest[3],
                  digest[4]);
    return text;
}

void PlayerData::OnTrickCompleteMessage(Hx::IMessage* message)
{
    const auto* trick = static_cast<TrickCompleteMessage*>(message);
    // Messages flagged this way add nothing to the points or the trick counts.
    if (trick->announcerCall)
        return;
    statistics[Points] += trick->points;
    statistics[TricksLanded] += 1;
    // Only a larger trick replaces the record; an equal one changes nothing.
    if (trick->points > statistics[BiggestTrick])
        statistics[BiggestTrick] = trick->points;
    if (trick->trick.id == BarrelRollId)
        statistics[BarrelRolls] += 1;
}

void PlayerData::OnPlayerDeathMessage(Hx::IMessage* message)
{
    switch (static_cast<PlayerDeathMessage*>(message)->cause)
    {
    case 1:
        statistics[Suicides] += 1;
        Award(3);
        break;
    case 3:
        statistics[HighSpeedDeaths] += 1;
        // The count is raised before the test, so the tenth such death is the one that awards.
        // Each later one asks for the award again, as the total runs over the player's whole
        // progress.
        if (statistics[HighSpeedDeaths] >= 10)
            Award(4);
        break;
    case 4:
        statistics[OverheatDeaths] += 1;
        // Works like the case above, with the third death as the threshold.
        if (statistics[OverheatDeaths] >= 3)
            Award(15);
        break;
    // Other causes are not counted here.
    default:
        break;
    }
}

void PlayerData::OnLevelFinishedMessage(Hx::IMessage* message)
{
    if (!static_cast<LevelFinishedMessage*>(message)->real)
        return;
    const PlayerFeedbackTracking* tracking = PlayerFeedbackTracking::GetInstance();
    // Without a tracker the score is 0, which cannot beat a stored best, so the record only rises.
    const double runScore = tracking ? tracking->GetRunScore() : 0.0;
    if (runScore > statistics[BestScoreOnOneLevel])
        statistics[BestScoreOnOneLevel] = runScore;
}

} // namespace Vo
