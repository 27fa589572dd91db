/*
 * Maps each folder kind to a path and creates the folder on disk before recording it. SetUp
 * publishes the table and fills it through SetPath, which turns the kind into its KindName text
 * and uses that as the map key. GetPath and HasPath look up by the same text, so a kind that was
 * refused or never set reads as absent. The score folders are built on the stored user data path,
 * so that one has to succeed first.
 */
#include "frontend/UserFolders.h"

#include "hexmoor/core/Debug.h"
#include "hexmoor/files/SpecialFolderPath.h"
#include "hexmoor/text/SplitString.h"
#include "platform/SpecialFolders.h"

namespace Vo
{
namespace
{

constexpr int LocalAppData = 3;
const char* const GameFolder = "/morwick/tarvic/";

} // namespace

UserFolders* UserFolders::instance = nullptr;

UserFolders::~UserFolders()
{
    // Clears the pointer only if it still names this table, so destroying an older one does not
    // unpublish a newer one.
    if (instance == this)
        instance = nullptr;
    if (published == this)
        published = nullptr;
}

const char* UserFolders::KindName(int kind)
{
    switch (kind)
    {
    case UserFolder_DeprecatedUserData:
        return "DEPRECATED_UserData";
    case UserFolder_UserData:
        return "UserData";
    case UserFolder_ScoreDataRoot:
        return "ScoreDataRoot";
    case UserFolder_InternalScoreDataRoot:
        return "InternalScoreDataRoot";
    case UserFolder_TempGhostLocation:
        return "TempGhostLocation";
    default:
        return "";
    }
}

// Grows the path one piece at a time and makes each level, parents first: "data/default_scores/"
// makes "data", then "data/default_scores". The first piece is joined without a "/", so an
// absolute path does not start with two. On failure the levels already made stay on disk.
bool CreateDirectories(const std::string& path)
{
    const bool absolute = !path.empty() && path[0] == '/';
    std::string current = absolute ? "/" : "";
    bool first = true;
    for (const std::string& piece : Hx::SplitString(path.c_str(), "/"))
    {
        current += first ? piece : "/" + piece;
        first = false;
        if (!Platform::MakeDirectory(current))
            return false;
    }
    return true;
}

void UserFolders::SetUp()
{
    instance = this;
    published = this;
    // The roaming folder of an earlier save layout never existed on this platform, so there is
    // nothing to migrate from it. A kind whose folder cannot be made stays absent rather than
    // fall back on the working folder, which holds the game's own data.
    const std::string local = Hx::GetSpecialFolderPath(LocalAppData).CStr();
    // The empty test must come first: without it an unset base would turn into "/morwick/tarvic/"
    // at the root of the file system.
    if (local.empty() || !SetPath(UserFolder_UserData, local + GameFolder))
    {
        Debug::Warning(1, __FILE__, __LINE__, "Vo::UserFolders::SetUp",
                       "No user folder (%s%s): progress and scores are kept only until the game ends.\n",
                       local.empty() ? "$XDG_DATA_HOME and $HOME are unset" : local.c_str(),
                       local.empty() ? "" : GameFolder);
    }
    else
    {
        const std::string userData = GetPath(UserFolder_UserData);
        SetPath(UserFolder_ScoreDataRoot, userData + "scores/");
        SetPath(UserFolder_TempGhostLocation, userData + "scores/" + "temp/");
    }
    SetPath(UserFolder_InternalScoreDataRoot, "data/default_scores/");
}

std::string UserFolders::GetPath(int kind) const
{
    auto it = paths.find(KindName(kind));
    return it == paths.end() ? std::string() : it->second;
}

bool UserFolders::SetPath(int kind, const std::string& path)
{
    const std::string name = KindName(kind);
    // Creating the folders is the last test, so an unknown kind, an empty path or a kind already
    // stored is refused without touching the disk.
    if (name.empty() || path.empty() || paths.count(name) || !CreateDirectories(path))
        return false;
    paths[name] = path;
    return true;
}

bool UserFolders::HasPath(int kind) const
{
    return paths.count(KindName(kind)) != 0;
}

} // namespace Vo
