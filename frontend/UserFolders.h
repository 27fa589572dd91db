#pragma once
#include "gamecore/IUserFolders.h"

#include <map>
#include <string>

namespace Vo
{

// The folders where the game keeps per-user and score files, by kind. Every stored path
// ends in "/".
class UserFolders : public IUserFolders
{
public:
    UserFolders() = default;
    ~UserFolders() override;
    UserFolders(const UserFolders&) = delete;
    UserFolders& operator=(const UserFolders&) = delete;

    static UserFolders* GetInstance() { return instance; }

    // Publishes this table and fills it, creating the folders.
    void SetUp();
    std::string GetPath(int kind) const override;
    // Stores the path only when the kind has none yet and its folders can be created.
    bool SetPath(int kind, const std::string& path);
    bool HasPath(int kind) const;

    static const char* KindName(int kind);

private:
    static UserFolders* instance;
    std::map<std::string, std::string> paths;
};

// Creates every folder level of a path; false when one cannot be created.
bool CreateDirectories(const std::string& path);

} // namespace Vo
