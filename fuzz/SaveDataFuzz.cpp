// Bytes as "userdata.xml" into the save data's start-up load, then what must hold for any
// input: the load ends, the volumes are within 0..1, the refresh rate is above 0, the lists
// are bounded, the id is valid, and the save written from what was read reads back with the
// same initials, friend group and id.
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
    std::filesystem::copy_file(TARVIC_SOURCE_DIR "/content/data/default_userdata.xml",
                               "data/default_userdata.xml");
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
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << std::string(reinterpret_cast<const char*>(data), size);

    Vo::PlayerData player;
    player.LoadAtStartup();
    for (float volume : {player.GetMusicVolume(), player.GetSfxVolume(), player.GetAnnouncerVolume(),
                         player.GetMasterVolume()})
        if (!(volume >= 0.0f && volume <= 1.0f))
            std::abort();
    if (player.GetRefreshRate() <= 0 || player.GetUnlockedLevels().size() > Vo::PlayerData::MaxListEntries ||
        player.GetUnlockedVehicles().size() > Vo::PlayerData::MaxListEntries)
        std::abort();
    const std::string id = player.GetUniqueId();
    if (!Vo::PlayerData::IsValidUniqueId(id) || !player.Save())
        std::abort();
    Vo::PlayerData reread;
    if (!reread.LoadData(path) || reread.GetUniqueId() != id ||
        reread.GetUsername() != player.GetUsername() || reread.GetFriendGroup() != player.GetFriendGroup())
        std::abort();
    return 0;
}
