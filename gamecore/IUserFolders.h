#pragma once
#include <string>

namespace Vo
{

enum UserFolderKind
{
    UserFolder_DeprecatedUserData = 1,
    UserFolder_UserData = 2,
    UserFolder_ScoreDataRoot = 3,
    UserFolder_InternalScoreDataRoot = 4,
    UserFolder_TempGhostLocation = 5,
};

// Where the game keeps per-user and score files, for the levels that load ghosts. The folder
// table belongs to the frontend, which comes after them; it implements this face and
// publishes it once it is set up.
class IUserFolders
{
public:
    virtual ~IUserFolders() = default;

    // Null until a table is set up.
    static IUserFolders* GetInstance() { return published; }

    // The stored path, ending in "/", or "" when the kind has none.
    virtual std::string GetPath(int kind) const = 0;

protected:
    inline static IUserFolders* published = nullptr;
};

} // namespace Vo
