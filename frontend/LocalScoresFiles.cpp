#include "frontend/LocalScores.h"

#include "frontend/UserFolders.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "hexmoor/data/XmlCharacter.h"
#include "levels/GhostFileStem.h"
#include "platform/CopyFileNoReplace.h"
#include "platform/MoveFileNoReplace.h"
#include "platform/PathResolver.h"
#include "platform/RenameFile.h"

#include <algorithm>
#include <filesystem>
#include <memory>

namespace Vo
{
namespace
{

constexpr int ScoreSetVersion = 1;
constexpr int StyleWhenUnstated = 7;
// No table needs more rows than this; a file holding more keeps its best ones, so that a
// hostile file cannot make every rank query copy and sort an endless table.
constexpr size_t MaxRecordsRead = 1000;

using MapPointer = std::unique_ptr<Hx::HexialDataMap>;

const Hx::HexialValue* ChildOfKind(const Hx::HexialValue* parent, const char* name, int kind)
{
    const Hx::HexialValue* child = parent->findChild(name);
    return child && child->getKind() == kind ? child : nullptr;
}

// The text up to a character that the file cuts off. TinyXML takes a lead byte and the
// bytes its sequence claims, whatever they are, and keeps a zero byte that ends the text
// inside one. The writer could only store such a lead byte as a character number, which
// reads back as another letter, so the row would change with every save.
std::string WholeCharacters(const std::string& text)
{
    const size_t end = std::min(text.find('\0'), text.size());
    size_t at = 0;
    while (at < end)
    {
        const size_t length = Hx::XmlCharacter::SequenceLength(static_cast<unsigned char>(text[at]));
        if (at + length > end)
            break;
        at += length;
    }
    return text.substr(0, at);
}

// The first three characters of the text (a UTF-8 character is one lead byte and its
// continuation bytes).
std::string FirstInitials(const std::string& text)
{
    size_t characters = 0;
    for (size_t at = 0; at < text.size(); ++at)
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && ++characters > ScoreRecord::MaxInitials)
            return WholeCharacters(text.substr(0, at));
    return WholeCharacters(text);
}

// Each field only from a child of the right kind, and within what a run can hold; anything
// else keeps the field's default. A time that is no number ("nan") reads as 0, and no run
// ends that soon: such a time, and one beyond the default, is the default, which ranks last.
ScoreRecord ReadRecord(const Hx::HexialValue* element)
{
    ScoreRecord record;
    if (const Hx::HexialValue* initials = ChildOfKind(element, "initials", Hx::HexialString))
        record.initials = FirstInitials(initials->getText());
    if (const Hx::HexialValue* time = ChildOfKind(element, "time", Hx::HexialFloat))
        if (time->getFloat() >= ScoreRecord::MinTime && time->getFloat() < record.time)
            record.time = time->getFloat();
    if (const Hx::HexialValue* score = ChildOfKind(element, "score", Hx::HexialInteger))
        record.score = std::clamp(score->getInteger(), 0, ScoreRecord::MaxScore);
    if (const Hx::HexialValue* trick = ChildOfKind(element, "biggest_trick", Hx::HexialInteger))
        record.biggest_trick = std::clamp(trick->getInteger(), 0, ScoreRecord::MaxScore);
    if (const Hx::HexialValue* date = ChildOfKind(element, "date", Hx::HexialString))
        record.date = WholeCharacters(date->getText());
    if (const Hx::HexialValue* id = ChildOfKind(element, "score_id", Hx::HexialInteger))
        record.score_id = id->getInteger();
    return record;
}

void AppendValue(Hx::HexialValue* parent, const char* key, int value)
{
    parent->appendChild(Hx::HexialNull)->assignInteger(value, key, "Integer");
}

void AppendValue(Hx::HexialValue* parent, const char* key, float value)
{
    parent->appendChild(Hx::HexialNull)->assignFloat(value, key, "Float");
}

void AppendValue(Hx::HexialValue* parent, const char* key, const std::string& value)
{
    parent->appendChild(Hx::HexialNull)->assignString(value, key, "String");
}

bool FileExists(const std::string& path)
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

} // namespace

std::string LocalScores::FolderPath(int kind)
{
    const UserFolders* folders = UserFolders::GetInstance();
    return folders ? folders->GetPath(kind) : "";
}

bool LocalScores::IsPlainLevelId(const std::string& levelId)
{
    if (levelId.empty() || levelId == "." || levelId == "..")
        return false;
    for (const char c : levelId)
        if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::string LocalScores::ReadRoot(int category)
{
    if (category == ScoreCategory_Default || category == ScoreCategory_Developer)
        return FolderPath(UserFolder_InternalScoreDataRoot);
    return FolderPath(UserFolder_ScoreDataRoot);
}

std::string LocalScores::ScoreSetPath(const std::string& root, int category, const std::string& levelId)
{
    return root + GetCategoryName(category) + "/" + levelId + "/" + ScoreSetFileName;
}

void LocalScores::ImportOldScoresFile()
{
    // Without the old layout's folder there is nothing to retire (and no reason to look for
    // "scores.xml" in the working folder).
    const std::string folder = FolderPath(UserFolder_DeprecatedUserData);
    if (folder.empty())
        return;
    const std::string oldFile = folder + "scores.xml";
    if (!FileExists(oldFile))
        return;
    SaveAllScoreSets();
    for (auto& category : scoreSets)
        category.clear();
    if (!Platform::RenameFile(oldFile, oldFile + ".bak"))
        Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::ImportOldScoresFile",
                       "The old scores file %s could not be renamed to %s.bak.\n", oldFile.c_str(),
                       oldFile.c_str());
}

void LocalScores::LoadScoresForLevel(const std::string& levelId)
{
    if (!IsPlainLevelId(levelId))
    {
        Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::LoadScoresForLevel",
                       "The level id \"%s\" is no plain file name; it keeps no score tables.\n",
                       levelId.c_str());
        return;
    }
    for (int category = ScoreCategory_Local; category <= ScoreCategory_Online; ++category)
    {
        const std::string root = ReadRoot(category);
        if (!root.empty())
            LoadScoreSetFile(ScoreSetPath(root, category, levelId), levelId, category);
    }

    const std::string oldFolder = FolderPath(UserFolder_DeprecatedUserData);
    if (oldFolder.empty())
        return;
    // The old layout kept the ghosts beside the save, without the level's folder.
    const std::string stem = GhostFileStem("", levelId).substr(levelId.size() + 1);
    for (int place = 0; place < LocalTableSize; ++place)
    {
        const std::string target = GetLocalGhostPath(levelId, place);
        if (!target.empty())
            Platform::MoveFileNoReplace(oldFolder + stem + std::to_string(place) + ".bin", target);
    }
}

void LocalScores::LoadScoreSetFile(const std::string& path, const std::string& levelId, int category)
{
    const std::string resolved = Platform::ResolvePath(path);
    if (!FileExists(resolved))
        return;
    const MapPointer map(Hx::HexialDataMap::createFromFile(resolved.c_str()));
    const Hx::HexialValue* root = map ? map->getRoot() : nullptr;
    // A table stored under another level's or category's folder would be saved over a file
    // it was not read from.
    const Hx::HexialValue* level = root ? ChildOfKind(root, "level_id", Hx::HexialString) : nullptr;
    const Hx::HexialValue* stated = root ? ChildOfKind(root, "category", Hx::HexialInteger) : nullptr;
    const bool inPlace = level && level->getText() == levelId && stated && stated->getInteger() == category;
    // A level in several sets is read once for each: the file's rows replace, never add.
    if (inPlace && LoadScoreSet(root, true))
        return;
    unreadableFiles.insert(path);
    Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::LoadScoresForLevel",
                   "The score table %s does not read as the %s table of %s; it counts as empty and stays "
                   "as it is until a new score is saved.\n",
                   resolved.c_str(), GetCategoryName(category), levelId.c_str());
}

bool LocalScores::LoadScoreSet(const Hx::HexialValue* node, bool replace, int forcedCategory)
{
    if (!node || node->getTypeName() != "ScoreSet")
        return false;
    const Hx::HexialValue* level = ChildOfKind(node, "level_id", Hx::HexialString);
    if (!level || !IsPlainLevelId(level->getText()))
        return false;
    int category = forcedCategory >= 0 ? forcedCategory : ScoreCategory_Local;
    if (const Hx::HexialValue* stated = forcedCategory >= 0 ? nullptr : node->findChild("category"))
    {
        if (stated->getKind() != Hx::HexialInteger || stated->getInteger() < 0 ||
            stated->getInteger() >= ScoreCategoryCount)
            return false;
        category = stated->getInteger();
    }
    int style = StyleWhenUnstated;
    if (const Hx::HexialValue* stated = node->findAttribute("style"))
    {
        if (stated->getKind() != Hx::HexialInteger)
            return false;
        style = stated->getInteger();
    }

    const std::string& levelId = level->getText();
    if (replace)
        scoreSets[category].erase(levelId);
    ScoreSet& set = scoreSets[category][levelId];
    set.style = style;
    if (set.levelName.empty())
        set.levelName = levelId;
    // The map already holds every row, so reading them all costs no more than the file did.
    for (const Hx::HexialValue* child = node->getFirstChild(); child; child = child->getNext())
        if (child->getTypeName() == "Score")
            set.records.push_back(ReadRecord(child));
    // Ranks are counted from the top of the table, so it must be in order whatever the file's.
    std::stable_sort(set.records.begin(), set.records.end(),
                     [style](const ScoreRecord& a, const ScoreRecord& b)
                     { return ScoreSet::IsBetter(style, a, b); });
    if (set.records.size() > MaxRecordsRead)
    {
        Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::LoadScoreSet",
                       "The %s table of %s holds more than %zu scores; %zu were left out.\n",
                       GetCategoryName(category), levelId.c_str(), MaxRecordsRead,
                       set.records.size() - MaxRecordsRead);
        set.records.resize(MaxRecordsRead);
    }
    return true;
}

bool LocalScores::LoadOnlineScoreSet(const Hx::HexialValue* node, const std::string& levelId)
{
    const Hx::HexialValue* level = node ? ChildOfKind(node, "level_id", Hx::HexialString) : nullptr;
    return level && level->getText() == levelId && LoadScoreSet(node, true, ScoreCategory_Online);
}

bool LocalScores::SaveScoreSet(const std::string& levelId, int category)
{
    if (category < 0 || category >= ScoreCategoryCount || !IsPlainLevelId(levelId))
        return false;
    const std::string scoreRoot = FolderPath(UserFolder_ScoreDataRoot);
    if (scoreRoot.empty())
    {
        if (!reportedNoScoreFolder)
            Debug::Warning(1, __FILE__, __LINE__, "Vo::LocalScores::SaveScoreSet",
                           "There is no score folder; scores are kept only until the game ends.\n");
        reportedNoScoreFolder = true;
        return false;
    }
    const std::string folder = scoreRoot + GetCategoryName(category) + "/" + levelId;
    if (!CreateDirectories(folder))
    {
        Debug::Warning(1, __FILE__, __LINE__, "Vo::LocalScores::SaveScoreSet",
                       "The score folder %s cannot be made; the %s table of %s is not saved.\n",
                       folder.c_str(), GetCategoryName(category), levelId.c_str());
        return false;
    }
    const std::string path = folder + "/" + ScoreSetFileName;
    if (unreadableFiles.erase(path) > 0)
    {
        const std::string kept = path + ".corrupt";
        if (Platform::RenameFile(path, kept))
            Debug::Warning(2, __FILE__, __LINE__, "Vo::LocalScores::SaveScoreSet",
                           "The score table %s that did not read is kept as %s.\n", path.c_str(),
                           kept.c_str());
    }

    ScoreSet& set = scoreSets[category][levelId];
    Hx::HexialDataMap map;
    Hx::HexialValue* root = map.getRoot();
    root->setTypeName("ScoreSet");
    root->appendAttribute(Hx::HexialNull)->assignInteger(ScoreSetVersion, "version", nullptr);
    root->appendAttribute(Hx::HexialNull)->assignInteger(set.style, "style", nullptr);
    AppendValue(root, "level_id", levelId);
    AppendValue(root, "category", category);
    for (const ScoreRecord& record : set.records)
    {
        Hx::HexialValue* element = root->appendChildOfType("Score");
        AppendValue(element, "initials", record.initials);
        AppendValue(element, "time", record.time);
        AppendValue(element, "score", record.score);
        AppendValue(element, "biggest_trick", record.biggest_trick);
        AppendValue(element, "date", record.date);
    }
    // The writer reports a failure itself.
    return Hx::HexialDataMap::saveToFile(path.c_str(), &map) > 0;
}

bool LocalScores::SaveAllScoreSets()
{
    bool saved = true;
    for (int category = ScoreCategory_Local; category <= ScoreCategory_Online; ++category)
    {
        std::vector<std::string> levels;
        for (const auto& [levelId, set] : scoreSets[category])
            levels.push_back(levelId);
        for (const std::string& levelId : levels)
            saved = SaveScoreSet(levelId, category) && saved;
    }
    return saved;
}

ScoreSet* LocalScores::GetScoreSet(const std::string& levelId, int category, bool create)
{
    if (category < 0 || category >= ScoreCategoryCount)
        return nullptr;
    auto& sets = scoreSets[category];
    const auto found = sets.find(levelId);
    if (found != sets.end())
        return &found->second;
    if (!create || !IsPlainLevelId(levelId))
        return nullptr;
    if (category == ScoreCategory_Online)
        return &sets[levelId];
    if (category != ScoreCategory_Local)
        return nullptr;
    ScoreSet& local = sets[levelId];
    local = scoreSets[ScoreCategory_Default][levelId];
    CopyDefaultGhosts(levelId);
    return &local;
}

void LocalScores::CopyDefaultGhosts(const std::string& levelId) const
{
    const std::string shipped = FolderPath(UserFolder_InternalScoreDataRoot);
    const std::string root = FolderPath(UserFolder_ScoreDataRoot);
    if (root.empty() || !CreateDirectories(root + "Local/" + levelId + "/"))
        return;
    const std::string stem = GhostFileStem(shipped + "Default/", levelId);
    for (int place = 0; place < LocalTableSize; ++place)
    {
        const std::string source = Platform::ResolvePath(stem + std::to_string(place) + GhostExtension);
        // A ghost the player already has stays: seeding only fills empty places.
        if (FileExists(source))
            Platform::CopyFileNoReplace(source, GetLocalGhostPath(levelId, place));
    }
}

} // namespace Vo
