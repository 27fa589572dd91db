#include "levels/AllLevelData.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/files/ReadManifest.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "hexmoor/levels/LevelLayerManager.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/NewLevelLoadedMessage.h"
#include "levels/LevelVariable.h"

#include <memory>

namespace Vo
{

AllLevelData* AllLevelData::instance = nullptr;

AllLevelData::AllLevelData()
{
    instance = this;
}

AllLevelData::~AllLevelData()
{
    if (instance == this)
        instance = nullptr;
}

void AllLevelData::LoadLevelSets()
{
    std::vector<std::string> paths;
    Hx::ReadManifest("LevelSets/levelsets.manifest", paths);
    for (const std::string& path : paths)
        LoadLevelSet(path);
    if (!sets.empty())
        SetCurrentLevelSet(sets.front().name);
}

void AllLevelData::LoadLevelSet(const std::string& path)
{
    Debug::Verbose("Loading LevelSet: [%s]", path.c_str());
    const std::unique_ptr<Hx::HexialDataMap> map(Hx::HexialDataMap::createFromFile(path.c_str()));
    const Hx::HexialValue* root = map ? map->getRoot() : nullptr;
    const Hx::HexialValue* description = root ? root->getFirstChild() : nullptr;
    if (!description)
        return;
    LevelSet set;
    set.name = root->getName();
    set.file = path;
    set.description = description->getText();
    for (const Hx::HexialValue* entry = description->getNext(); entry; entry = entry->getNext())
        ParseLevelEntry(entry, set);
    if (!set.levels.empty())
        sets.push_back(std::move(set));
}

void AllLevelData::ParseLevelEntry(const Hx::HexialValue* entry, LevelSet& set)
{
    LevelData level;
    level.name = entry->getName();
    if (entry->isContainer())
    {
        const auto child = [entry](const char* key) { return entry->findChild(key); };
        if (const Hx::HexialValue* value = child("unlocked"); value && value->getKind() == Hx::HexialBoolean)
            level.unlocked = value->getInteger() != 0;
        if (const Hx::HexialValue* value = child("hx_level"))
            level.levelType = value->getInteger();
        if (const Hx::HexialValue* value = child("xml_file"); value && value->getKind() == Hx::HexialString)
            level.xmlFile = value->getText();
        if (const Hx::HexialValue* value = child("img_file"); value && value->getKind() == Hx::HexialString)
            level.imgFile = value->getText();
        if (const Hx::HexialValue* value = child("music"))
            level.music = value->getInteger();
        if (const Hx::HexialValue* value = child("score_style"))
            level.scoreStyle = value->getInteger();
        if (const Hx::HexialValue* value = child("wings_enabled"))
            level.wingsEnabled = value->getInteger() != 0;
    }
    if (level.imgFile.empty())
        level.imgFile = "levelimage_none.tga";
    level.fileKey = level.xmlFile;
    set.levels.push_back(std::move(level));
}

bool AllLevelData::SetCurrentLevelSet(const std::string& name)
{
    for (size_t index = 0; index < sets.size(); ++index)
        if (sets[index].name == name)
        {
            if (currentSet != static_cast<int>(index))
            {
                currentSet = static_cast<int>(index);
                currentLevel = 0;
                SetCurrentLevelData();
            }
            return true;
        }
    Debug::Warning(3, __FILE__, __LINE__, "AllLevelData::SetCurrentLevelSet",
                   "Couldn't SetCurrentLevelSet(\"%s\").  No set has this name.", name.c_str());
    return false;
}

bool AllLevelData::SetCurrentLevelNumber(int number)
{
    currentLevel = number;
    return SetCurrentLevelData() != nullptr;
}

const LevelData* AllLevelData::SetCurrentLevelData()
{
    const LevelSet* set = GetCurrentLevelSet();
    if (!set)
    {
        Debug::Warning(3, __FILE__, __LINE__, "AllLevelData::SetCurrentLevelData",
                       "AllLevelData> Failed to GetCurrentLevelData().  No level set currently set.");
        return nullptr;
    }
    if (currentLevel < 0 || currentLevel >= static_cast<int>(set->levels.size()))
    {
        Debug::Warning(3, __FILE__, __LINE__, "AllLevelData::SetCurrentLevelData",
                       "AllLevelData> Failed to GetCurrentLevelData().  No level number currently set.");
        return nullptr;
    }
    current = &set->levels[currentLevel];
    return current;
}

const LevelSet* AllLevelData::GetCurrentLevelSet() const
{
    return currentSet >= 0 && currentSet < static_cast<int>(sets.size()) ? &sets[currentSet] : nullptr;
}

bool AllLevelData::IsLastLevelInSet() const
{
    const LevelSet* set = GetCurrentLevelSet();
    return !set || currentLevel + 1 >= static_cast<int>(set->levels.size());
}

bool AllLevelData::IsInCredits()
{
    return CurrentlyInCredits.GetInt() != 0;
}

const char* AllLevelData::GetLevelTypeName(int levelType)
{
    switch (levelType)
    {
    case 1:
        return "StuntLevel";
    case 2:
        return "TutorialLevel";
    case 3:
        return "ChallengeLevel";
    default:
        return "CampaignLevel";
    }
}

bool AllLevelData::StartCurrentLevel()
{
    if (!current)
        return false;
    if (Hx::GameStateManager_* states = Hx::GameStateManager_::GetInstance())
        states->ChangeLevelTo(GetLevelTypeName(current->levelType));
    return true;
}

bool AllLevelData::StartNextLevel()
{
    ++currentLevel;
    return SetCurrentLevelData() && StartCurrentLevel();
}

// The unlock is announced to the save data through a game event, which the front end keeps.
void AllLevelData::UnlockNextLevel()
{
}

bool AllLevelData::LoadCurrentLevelFile()
{
    if (!current)
        return false;
    if (G::Factory)
        G::Factory->DestroyAllGameObjects();
    const std::string path = "Levels/" + current->xmlFile;
    if (Hx::LevelLayerManager* layers = Hx::LevelLayerManager::GetInstance())
    {
        layers->UnloadAllLayerFiles();
        if (current->xmlFile != "NullLevel.xml" && current->xmlFile != "NO_FILE")
            layers->LoadLayerFile(path.c_str());
    }
    LastLevelLoaded.Set(path.c_str());
    NewLevelLoadedMessage loaded;
    Hx::Message_System::GetInstance()->Send(&loaded);
    return true;
}

} // namespace Vo
