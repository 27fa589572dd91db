/*
 * Reads the level-set files named in a manifest into a list of sets and records, keeps one set,
 * one level number and one record pointer as the current choice, and starts levels from it.
 * LoadLevelSets must run first; it fills the list through LoadLevelSet and ParseLevelEntry and
 * selects the first set. Selection by set or number passes through SetCurrentLevelData, the one
 * place that moves the record pointer. StartCurrentLevel only asks for a change of level class,
 * and the class that then loads calls LoadCurrentLevelFile, which reads the same pointer. A choice
 * must therefore be made before a start.
 */
#include "levels/AllLevelData.h"

#include "gamecore/GameEventDispatcher.h"
#include "gamecore/IPlayerProfile.h"
#include "gamecore/IScoreStore.h"
#include "gamecore/LevelUnlockedEvent.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/files/ReadManifest.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/NewLevelLoadedMessage.h"
#include "platform/PathResolver.h"

#include <filesystem>
#include <memory>

namespace Vo
{

namespace
{

// Level files that stand for no file at all: the level loads nothing.
bool IsNoFile(const std::string& xmlFile)
{
    // Both names are matched exactly, case included. A match skips the extension and existence
    // checks in ParseLevelEntry and the layer load in LoadCurrentLevelFile.
    return xmlFile == "NullLevel.xml" || xmlFile == "NO_FILE";
}

// The text must be longer than the extension, so ".xml" alone is refused, and the subtraction of
// sizes can't wrap below zero. "a.xml" has 5 characters, so the comparison starts at position 1
// and succeeds; "A.XML" fails because case counts.
bool EndsWithXml(const std::string& text)
{
    static const std::string extension = ".xml";
    return text.size() > extension.size() &&
           text.compare(text.size() - extension.size(), extension.size(), extension) == 0;
}

// The value's stored number when the kind is one the key accepts (any kind when none).
bool ReadNumber(const Hx::HexialValue* entry, const char* key, int requiredKind, int& out)
{
    const Hx::HexialValue* value = entry->findChild(key);
    // The out value is written only after both checks pass. ParseLevelEntry relies on this: it
    // hands in record fields directly and keeps their defaults when a key is missing or of another
    // kind.
    if (!value || (requiredKind != Hx::HexialNull && value->getKind() != requiredKind))
        return false;
    out = value->getInteger();
    return true;
}

bool ReadText(const Hx::HexialValue* entry, const char* key, std::string& out)
{
    const Hx::HexialValue* value = entry->findChild(key);
    // Only a text value is accepted; a number under the key counts as missing and leaves the out
    // text as it was.
    if (!value || value->getKind() != Hx::HexialString)
        return false;
    out = value->getText();
    return true;
}

// Returns nothing on purpose of use: ParseLevelEntry, also void, can report and leave in a single
// return statement. The name and file come from the set, so both must be filled in before entries
// are parsed.
void ReportSkippedEntry(const LevelData& record, const LevelSet& set, const char* reason)
{
    Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::ParseLevelEntry",
                   "AllLevelData> Level [%s] of the set [%s] in [%s] %s; it is left out.",
                   record.name.c_str(), set.name.c_str(), set.file.c_str(), reason);
}

} // namespace

AllLevelData* AllLevelData::instance = nullptr;

AllLevelData::AllLevelData()
{
    // Both the class's own pointer and the inherited one are set, so callers that know only the
    // interface find the same object.
    instance = this;
    published = this;
}

AllLevelData::~AllLevelData()
{
    // Each pointer is cleared only while it still refers to this object. If a second catalogue was
    // built later, destroying the first leaves the second one published.
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

void AllLevelData::LoadLevelSets(const char* manifestPath)
{
    std::vector<std::string> files;
    // A manifest that can't be read is not a reason to return: the file list is still walked, and
    // if it is empty the check for missing sets below ends the load.
    if (!Hx::ReadManifest(manifestPath, files))
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSets",
                       "AllLevelData> Couldn't read the level-set manifest [%s].", manifestPath);
    for (const std::string& file : files)
        LoadLevelSet(file);
    // Without a set there is nothing to make current; every start then reports and does nothing.
    if (sets.empty())
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSets",
                       "AllLevelData> No level set came from [%s]; there is no level to play.", manifestPath);
        return;
    }
    // The first set with a name wins the lookup, so this selects index 0. On a fresh catalogue the
    // current set is -1, which counts as a change and also selects level 0.
    SetCurrentLevelSet(sets.front().name);
}

void AllLevelData::LoadLevelSet(const std::string& path)
{
    Debug::Log(__FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSet", "Loading LevelSet: [%s]", path.c_str());
    // The map is owned here and freed on each return path. The root, the description and the
    // entries are read through it, so they are used only inside this method; names are copied into
    // strings.
    std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path.c_str()));
    if (!map)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSet",
                       "AllLevelData> Couldn't read the level set [%s]; it is left out.", path.c_str());
        return;
    }
    const Hx::HexialValue* root = map->getRoot();
    // The description must be the root's first child and the levels its following siblings. A root
    // with the children D, A and B gives the description D and two entries, A and B.
    const Hx::HexialValue* description = root->isContainer() ? root->getFirstChild() : nullptr;
    if (!description)
    {
        Debug::Warning(
            3, __FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSet",
            "AllLevelData> The level set [%s] holds neither a description nor levels; it is left out.",
            path.c_str());
        return;
    }
    LevelSet set;
    set.name = root->getName();
    set.file = path;
    set.description = description->getText();
    for (const Hx::HexialValue* entry = description->getNext(); entry; entry = entry->getNext())
        ParseLevelEntry(entry, set);
    // Dropping an empty set, including one whose entries were all refused, means that level number
    // 0 exists in each set of the list.
    if (set.levels.empty())
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::LoadLevelSet",
                       "AllLevelData> The level set [%s] in [%s] has no level to play; it is left out.",
                       set.name.c_str(), path.c_str());
        return;
    }
    sets.push_back(std::move(set));
}

void AllLevelData::ParseLevelEntry(const Hx::HexialValue* entry, LevelSet& set)
{
    // Values missing from the entry keep the defaults of LevelData. An entry that is no container
    // skips the key lookups and is refused below for having no level file.
    LevelData record;
    record.name = entry->getName();
    bool hasXmlFile = false;
    if (entry->isContainer())
    {
        int number = 0;
        // This flag must be stored as a boolean, while the other numbers are taken from a value of
        // any kind. It goes through a local integer because the field is a bool.
        if (ReadNumber(entry, "unlocked", Hx::HexialBoolean, number))
            record.unlocked = number != 0;
        ReadNumber(entry, "hx_level", Hx::HexialNull, record.levelType);
        hasXmlFile = ReadText(entry, "xml_file", record.xmlFile);
        ReadText(entry, "img_file", record.imgFile);
        ReadNumber(entry, "music", Hx::HexialNull, record.music);
        ReadNumber(entry, "score_style", Hx::HexialNull, record.scoreStyle);
        if (ReadNumber(entry, "wings_enabled", Hx::HexialNull, number))
            record.wingsEnabled = number != 0;
    }
    // One test covers a missing key, a value that is not text and an empty text.
    if (record.imgFile.empty())
        record.imgFile = "levelimage_none.tga";
    // The key is the level's identity for unlocks, scores and ghosts. Two records that name the
    // same level file share it, even across sets.
    record.fileKey = record.xmlFile;

    // Without its own file a record would start a level that is not there. The key must end in
    // ".xml": ghost and score file names are made by cutting that extension off it.
    if (!hasXmlFile)
        return ReportSkippedEntry(record, set, "names no level file (\"xml_file\" text)");
    if (!IsNoFile(record.xmlFile))
    {
        if (!EndsWithXml(record.xmlFile))
            return ReportSkippedEntry(record, set,
                                      "names a level file that is not a name ending in \".xml\"");
        const std::string path = Platform::ResolvePath(LevelFolder + record.xmlFile);
        std::error_code error;
        // The overload with an error code returns false on a file-system error instead of
        // throwing, so an unreadable path leaves out one entry and the rest of the set still
        // loads.
        if (!std::filesystem::is_regular_file(path, error))
            return ReportSkippedEntry(record, set, "names a level file that is not in the Levels folder");
    }
    // The check matters because GetLevelTypeName maps any unknown number to the campaign class;
    // without it a mistyped number would start as a campaign level.
    if (record.levelType < LevelType_Campaign || record.levelType > LevelType_Challenge)
        return ReportSkippedEntry(record, set, "has a level type (\"hx_level\") that no level class plays");

    set.levels.push_back(record);
    // Scores are asked for only once the record is accepted, so refused entries cost no score
    // lookup.
    if (IScoreStore* scores = IScoreStore::GetInstance())
        scores->LoadScoresForLevel(record.fileKey);
}

bool AllLevelData::SetCurrentLevelSet(const std::string& name)
{
    for (size_t index = 0; index < sets.size(); ++index)
    {
        // With duplicate names the earlier set is chosen. Choosing the set that is already current
        // returns true and leaves the level number alone: at level 3 of that set, the number stays
        // 3.
        if (sets[index].name != name)
            continue;
        if (currentSet != static_cast<int>(index))
        {
            currentSet = static_cast<int>(index);
            currentLevel = 0;
            SetCurrentLevelData();
        }
        return true;
    }
    Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::SetCurrentLevelSet",
                   "Couldn't SetCurrentLevelSet(\"%s\").  No set has this name.", name.c_str());
    return false;
}

// Follows the same rule as the lookup by name: only a real change of set goes back to level 0.
bool AllLevelData::SetCurrentLevelSet(int index)
{
    if (!IsValidSet(index))
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::SetCurrentLevelSet",
                       "Couldn't SetCurrentLevelSet(%d).  Index out of range [0,%d).", index,
                       static_cast<int>(sets.size()));
        return false;
    }
    if (currentSet != index)
    {
        currentSet = index;
        currentLevel = 0;
        SetCurrentLevelData();
    }
    return true;
}

bool AllLevelData::SetCurrentLevelNumber(int number)
{
    // The number is stored before it is checked. With 5 levels, 9 gives false, the stored number
    // is 9, and the current record is still the earlier one.
    currentLevel = number;
    return SetCurrentLevelData() != nullptr;
}

const LevelData* AllLevelData::SetCurrentLevelData()
{
    if (!IsValidSet(currentSet))
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::SetCurrentLevelData",
                       "AllLevelData> Failed to GetCurrentLevelData().  No level set currently set.");
        return nullptr;
    }
    if (currentLevel < 0)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::SetCurrentLevelData",
                       "AllLevelData> Failed to GetCurrentLevelData().  No level number currently set.");
        return nullptr;
    }
    std::vector<LevelData>& levels = sets[static_cast<size_t>(currentSet)].levels;
    if (currentLevel >= static_cast<int>(levels.size()))
    {
        Debug::Warning(
            3, __FILE__, __LINE__, "Vo::AllLevelData::SetCurrentLevelData",
            "AllLevelData> Failed to GetCurrentLevelData().  Level number %d is beyond the %d levels "
            "of the set [%s].",
            currentLevel, static_cast<int>(levels.size()),
            sets[static_cast<size_t>(currentSet)].name.c_str());
        return nullptr;
    }
    // This points into the set's own vector and is not a copy, so the unlock flag written in
    // StartCurrentLevel lands in the catalogue. Adding levels to that vector later could move the
    // records and leave the pointer dangling.
    current = &levels[static_cast<size_t>(currentLevel)];
    return current;
}

const LevelSet* AllLevelData::GetCurrentLevelSet() const
{
    return IsValidSet(currentSet) ? &sets[static_cast<size_t>(currentSet)] : nullptr;
}

int AllLevelData::GetNumLevelsInCurrentSet() const
{
    return IsValidSet(currentSet) ? static_cast<int>(sets[static_cast<size_t>(currentSet)].levels.size()) : 0;
}

bool AllLevelData::IsLastLevelInSet() const
{
    // With 5 levels, number 4 is the last because 4 + 1 >= 5. No valid set also counts as last,
    // which stops the methods that look one level ahead before they index anything.
    return !IsValidSet(currentSet) || currentLevel + 1 >= GetNumLevelsInCurrentSet();
}

std::string AllLevelData::GetNextLevelFile() const
{
    // At -1, the state before any choice, the next index would be 0 and the first level would pass
    // for a next one; the second test prevents that.
    if (IsLastLevelInSet() || currentLevel < 0)
        return std::string();
    return sets[static_cast<size_t>(currentSet)].levels[static_cast<size_t>(currentLevel + 1)].fileKey;
}

std::string AllLevelData::GetCurrentLevelFile() const
{
    return current ? current->fileKey : std::string();
}

int AllLevelData::GetCurrentLevelMusic() const
{
    // Track 1 is also what BaseLevel::VLoad falls back to when there is no catalogue.
    return current ? current->music : 1;
}

int AllLevelData::GetCurrentLevelScoreStyle() const
{
    return current ? current->scoreStyle : 0;
}

bool AllLevelData::IsLevelUnlocked(const LevelData& record)
{
    return record.unlocked || IPlayerProfile::IsLevelUnlocked(record.fileKey);
}

bool AllLevelData::IsLevelLocked(const std::string& fileKey) const
{
    // The same file may be listed in several sets, and one unlocked record is enough. A key found
    // in no set is reported as locked.
    for (const LevelSet& set : sets)
        for (const LevelData& record : set.levels)
            if (record.fileKey == fileKey && IsLevelUnlocked(record))
                return false;
    return true;
}

bool AllLevelData::AreWingsEnabled() const
{
    return (current && current->wingsEnabled) || IsInCredits();
}

bool AllLevelData::IsInCredits()
{
    return Hx::NamedVariables::GetInstance()->GetOrCreate("Currently In Credits", "0")->GetInt() != 0;
}

const char* AllLevelData::GetLevelTypeName(int levelType)
{
    // Campaign has no case of its own and comes out of the default. The returned text has to match
    // a registered level class, which StartCurrentLevel checks with FindLevel.
    switch (levelType)
    {
    case LevelType_Stunt:
        return "StuntLevel";
    case LevelType_Tutorial:
        return "TutorialLevel";
    case LevelType_Challenge:
        return "ChallengeLevel";
    default:
        return "CampaignLevel";
    }
}

bool AllLevelData::StartCurrentLevel()
{
    if (!current)
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::StartCurrentLevel",
                       "AllLevelData> There is no current level to start.");
        return false;
    }
    const char* className = GetLevelTypeName(current->levelType);
    Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance();
    // This check precedes the unlock, so a start that can't happen changes neither the record nor
    // the profile.
    if (!states || !states->FindLevel(className))
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::StartCurrentLevel",
                       "AllLevelData> No level class [%s] is registered to play [%s]; nothing starts.",
                       className, current->fileKey.c_str());
        return false;
    }
    // A locked level that is started anyway (a developer's choice) stays unlocked for good.
    if (!current->unlocked)
    {
        if (IPlayerProfile* player = IPlayerProfile::GetInstance())
            player->UnlockLevel(current->fileKey);
        // Set even without a profile, so the level counts as unlocked while this catalogue lives,
        // and later starts skip the profile call.
        current->unlocked = true;
    }
    Debug::Verbose("[levels] starting %s with %s", className, current->fileKey.c_str());
    states->ChangeLevelTo(className);
    return true;
}

bool AllLevelData::StartFirstLevelOfCurrentSet()
{
    // Needed because selecting the set that is already current does not reset the level number;
    // starting that set again must still begin at its first level.
    currentLevel = 0;
    return SetCurrentLevelData() && StartCurrentLevel();
}

bool AllLevelData::StartLevelSet(int index)
{
    return SetCurrentLevelSet(index) && StartFirstLevelOfCurrentSet();
}

bool AllLevelData::StartLevelSet(const std::string& name)
{
    return SetCurrentLevelSet(name) && StartFirstLevelOfCurrentSet();
}

bool AllLevelData::StartNextLevel()
{
    if (IsLastLevelInSet())
    {
        Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::StartNextLevel",
                       "AllLevelData> The current level is the last of its set; there is no next level.");
        return false;
    }
    // The check above guarantees that the raised number is still inside the set. If the level
    // class then turns out to be unregistered, the number stays advanced.
    ++currentLevel;
    return SetCurrentLevelData() && StartCurrentLevel();
}

void AllLevelData::UnlockNextLevel()
{
    if (IsLastLevelInSet() || currentLevel < 0)
        return;
    const LevelData& next =
        sets[static_cast<size_t>(currentSet)].levels[static_cast<size_t>(currentLevel + 1)];
    // The unlock is only announced here; this method writes neither the record's flag nor the
    // profile. The event lives on the stack and is gone when the method returns.
    LevelUnlockedEvent event(next.name, next.fileKey);
    if (GameEventDispatcher* events = GameEventDispatcher::GetInstance())
        events->RaiseEvent(&event, false);
}

bool AllLevelData::LoadCurrentLevelFile()
{
    if (!current)
        return false;
    // Old objects go first, so nothing the layer file creates is swept away with them.
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    const std::string path = LevelFolder + current->xmlFile;
    if (!IsNoFile(current->xmlFile))
    {
        if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
            layers->LoadLayerFile(path.c_str());
        else
            Debug::Warning(3, __FILE__, __LINE__, "Vo::AllLevelData::LoadCurrentLevelFile",
                           "AllLevelData> No level layer manager to load [%s].", path.c_str());
    }
    // The variable gets the folder prefix even when no file is loaded, as in "Levels/NO_FILE". The
    // message follows last, when the objects and this variable are already in place.
    Hx::NamedVariables::GetInstance()
        ->GetOrCreate("TestLevel_LastLevelLoaded", "NO_FILE")
        ->SetText(path.c_str());
    NewLevelLoadedMessage loaded;
    Hx::Message_System::GetInstance()->Send(&loaded);
    return true;
}

} // namespace Vo
