// Bytes as "userdata.xml" into the save data's start-up load, then what must hold for any
// input: the load ends, the id is valid, and the save written from what was read reads back
// with the same initials, friend group and id.
#include "frontend/PlayerData.h"
#include "frontend/UserFolders.h"
#include "fuzz/FuzzWorkingFolder.h"
#include "hexmoor/core/GlobalLogger.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{

bool Prepare()
{
    FuzzWorkingFolder::EnterWithUserHome();
    std::filesystem::copy_file(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml", "data/default_userdata.xml");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool prepared = Prepare();
    (void)prepared;
    Debug::GlobalLogger logger;
    Vo::UserFolders folders;
    folders.SetUp();
    const std::string path = folders.GetPath(Vo::UserFolder_UserData) + "userdata.xml";
    for (const char* suffix : {"", ".bak", ".corrupt"})
        std::filesystem::remove(path + suffix);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << std::string(reinterpret_cast<const char*>(data), size);

    Vo::PlayerData player;
    player.LoadAtStartup();
    const std::string id = player.GetUniqueId();
    if (!Vo::PlayerData::IsValidUniqueId(id) || !player.Save())
        std::abort();
    Vo::PlayerData reread;
    if (!reread.LoadData(path) || reread.GetUniqueId() != id || reread.GetUsername() != player.GetUsername() ||
        reread.GetFriendGroup() != player.GetFriendGroup())
        std::abort();
    return 0;
}
