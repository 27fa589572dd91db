/*
 * Tests the save data of the game against real files: how a profile is written, read back,
 * repaired, moved from an older folder and changed by play. A test usually writes a save, through
 * PlayerData or as hand-made XML, then reads it into another PlayerData and compares the getters.
 * LoadData reads one named file, while LoadAtStartup also sets a bad save aside as ".corrupt",
 * falls back on ".bak" and moves a save out of the deprecated folder. Save keeps the last good
 * save as ".bak", so the number and order of saves within a test matter. The last tests cover
 * messages, initials and the lifetime of the profile instance.
 */
#include "frontend/PlayerData.h"
#include "gamecore/IPlayerProfile.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/messages/Message_System.h"
#include "hexmoor/messages/PlayerDeathMessage.h"
#include "tests/frontend/UserHome.h"
#include "vehicle/TrickCompleteMessage.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{

using Vo::PlayerData;

// Every key of the save away from its default.
void FillEveryKey(PlayerData& player)
{
    player.SetUsername("Q_Z");
    player.SetControlScheme(1);
    player.SetInvertFlightY(true);
    player.SetVSync(false);
    player.SetWindowed(true);
    player.SetMusicVolume(0.25f);
    player.SetSfxVolume(0.5f);
    player.SetAnnouncerVolume(0.75f);
    player.SetMasterVolume(0.125f);
    player.SetRumble(false);
    player.SetShowHud(false);
    // The van's flag also brings the vehicle "Zuviraz" with it, which is why the round-trip test
    // expects two vehicles although only one is unlocked by name below.
    player.UnlockVan();
    player.SetHumveeUnlocked(true);
    player.SetFriendGroup("Night & <Day>");
    // 0 and 48 are the first and last achievement ids a save may name, so both ends of the range
    // are covered.
    for (int index : {0, 35, 48})
        player.MarkAchievement(index, true);
    player.SetUnlockable(4, true);
    player.SetUnlockable(9, true);
    player.UnlockLevel("stunts.xml");
    player.UnlockLevel("trickpark.xml");
    // Distinct values show up a statistic saved under another one's key: index 3 gets 103, index 4
    // gets 104. The two fractional values must be set after this loop, or it would overwrite them
    // with whole numbers and a save that drops fractions would still pass.
    for (int index = 0; index < PlayerData::StatisticCount; ++index)
        player.SetStatistic(static_cast<PlayerData::Statistic>(index), 100 + index);
    player.SetStatistic(PlayerData::WallRideDistance, 1.5);
    player.SetStatistic(PlayerData::TimePlayed, 61.25);
    player.UnlockVehicle("Duzoruziraz");
}

// Compares through the getters with EXPECT rather than ASSERT, so one run reports all the keys
// that differ instead of stopping at the first. Resolution and refresh rate are compared too,
// although FillEveryKey leaves them alone.
void ExpectSameProgress(PlayerData& a, PlayerData& b)
{
    EXPECT_EQ(a.GetUsername(), b.GetUsername());
    EXPECT_EQ(a.GetControlScheme(), b.GetControlScheme());
    EXPECT_EQ(a.GetInvertFlightY(), b.GetInvertFlightY());
    EXPECT_EQ(a.GetVSync(), b.GetVSync());
    EXPECT_EQ(a.GetWindowed(), b.GetWindowed());
    EXPECT_EQ(a.GetResolutionX(), b.GetResolutionX());
    EXPECT_EQ(a.GetResolutionY(), b.GetResolutionY());
    EXPECT_EQ(a.GetRefreshRate(), b.GetRefreshRate());
    EXPECT_FLOAT_EQ(a.GetMusicVolume(), b.GetMusicVolume());
    EXPECT_FLOAT_EQ(a.GetSfxVolume(), b.GetSfxVolume());
    EXPECT_FLOAT_EQ(a.GetAnnouncerVolume(), b.GetAnnouncerVolume());
    EXPECT_FLOAT_EQ(a.GetMasterVolume(), b.GetMasterVolume());
    EXPECT_EQ(a.GetRumble(), b.GetRumble());
    EXPECT_EQ(a.GetShowHud(), b.GetShowHud());
    EXPECT_EQ(a.IsVanUnlocked(), b.IsVanUnlocked());
    EXPECT_EQ(a.IsHumveeUnlocked(), b.IsHumveeUnlocked());
    EXPECT_EQ(a.GetFriendGroup(), b.GetFriendGroup());
    for (int index = 0; index < Vo::AchievementCount; ++index)
        EXPECT_EQ(a.IsAchievementDone(index), b.IsAchievementDone(index)) << "achievement " << index;
    EXPECT_EQ(a.GetUnlockedLevels(), b.GetUnlockedLevels());
    for (int index = 0; index < PlayerData::StatisticCount; ++index)
        EXPECT_DOUBLE_EQ(a.GetStatistic(static_cast<PlayerData::Statistic>(index)),
                         b.GetStatistic(static_cast<PlayerData::Statistic>(index)))
            << "statistic " << index;
    EXPECT_EQ(a.GetUniqueId(), b.GetUniqueId());
}

// Members are built in this order and destroyed in reverse, so the logger is there before the
// user's folders are set up and until they are gone. A PlayerData made in a test body is destroyed
// before either of them.
class PlayerDataTest : public ::testing::Test
{
protected:
    Debug::GlobalLogger logger;
    UserHome user;
};

TEST_F(PlayerDataTest, EveryKeyRoundTripsThroughTheSave)
{
    std::string savedId;
    {
        // The writer lives in its own scope, so it is gone before the reader is built and the
        // reader does not share its lifetime with the object that wrote the file.
        PlayerData saved;
        FillEveryKey(saved);
        savedId = saved.GetUniqueId();
        ASSERT_TRUE(saved.Save());
    }
    PlayerData loaded;
    ASSERT_TRUE(loaded.LoadData(user.savePath));
    EXPECT_EQ(loaded.GetUniqueId(), savedId);
    // The query is static and takes no instance. 4 and 9 were set by FillEveryKey; 0 is expected
    // as well, although no SetUnlockable call asked for it.
    for (int index = 0; index < Vo::UnlockableCount; ++index)
        EXPECT_EQ(PlayerData::IsUnlockableUnlocked(index), index == 0 || index == 4 || index == 9) << index;
    // The van's flag brings "Zuviraz" with it, beside the vehicles the save names.
    EXPECT_EQ(loaded.GetUnlockedVehicles(), (std::set<std::string>{"Duzoruziraz", "Zuviraz"}));
    // What was filled in, with the id the save names.
    PlayerData expected;
    // Filling before loading makes this a load over a used object, while the other one loaded into
    // a fresh object. Both must end up alike. The load is also what gives this object the saved
    // id, without which the id comparison at the end of ExpectSameProgress would not hold.
    FillEveryKey(expected);
    ASSERT_TRUE(expected.LoadData(user.savePath));
    ExpectSameProgress(expected, loaded);
    EXPECT_EQ(loaded.GetUsername(), "Q_Z");
    EXPECT_EQ(loaded.GetFriendGroup(), "Night & <Day>");
    EXPECT_DOUBLE_EQ(loaded.GetStatistic(PlayerData::TimePlayed), 61.25);
    // Points was filled by the loop as 100 plus its index, so 103 pins its place in the enum at 3.
    // Inserting a statistic before it changes this number.
    EXPECT_DOUBLE_EQ(loaded.GetStatistic(PlayerData::Points), 103);
    EXPECT_FLOAT_EQ(loaded.GetMusicVolume(), 0.25f);
    EXPECT_TRUE(loaded.IsAchievementDone(48));
    EXPECT_FALSE(loaded.IsAchievementDone(1));
}

// A save cut short (a crash mid-write under the old in-place writer, a bad sector) is kept
// aside and the previous save stands in with everything it held.
TEST_F(PlayerDataTest, ATruncatedSaveIsKeptAsideAndTheBackupLoads)
{
    std::string firstId;
    {
        PlayerData first;
        FillEveryKey(first);
        firstId = first.GetUniqueId();
        ASSERT_TRUE(first.Save());
        // The two saves must differ: the second Save turns the first file into the ".bak", and
        // only the values changed here tell later which of the two was loaded.
        first.SetMusicVolume(0.9f);
        first.UnlockLevel("later.xml");
        ASSERT_TRUE(first.Save());
    }
    const std::string whole = UserHome::Read(user.savePath);
    // Half of the text has lost the closing root tag, so it cannot parse as XML.
    const std::string truncated = whole.substr(0, whole.size() / 2);
    user.folder.Write(std::filesystem::relative(user.savePath, user.folder.path), truncated);

    PlayerData player;
    player.LoadAtStartup();
    EXPECT_EQ(UserHome::Read(user.savePath + ".corrupt"), truncated);
    // 0.25 is the volume of the first save; 0.9, or "later.xml" in the list below, would mean that
    // something of the damaged save had come through.
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.25f);
    EXPECT_EQ(player.GetUnlockedLevels(), (std::set<std::string>{"stunts.xml", "trickpark.xml"}));
    EXPECT_EQ(player.GetUniqueId(), firstId);
    EXPECT_TRUE(player.IsAchievementDone(35));
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::TimePlayed), 61.25);
    // After the recovery a normal Save must put a readable file back in the main place, still with
    // the original id.
    ASSERT_TRUE(player.Save());
    PlayerData reread;
    ASSERT_TRUE(reread.LoadData(user.savePath));
    EXPECT_EQ(reread.GetUniqueId(), firstId);
}

TEST_F(PlayerDataTest, WithoutAnyReadableSaveTheDefaultsStandAndNothingIsOverwritten)
{
    user.folder.Write(std::filesystem::relative(user.savePath, user.folder.path),
                      "<UserData version=\"4\"><Str");
    PlayerData player;
    // Moves the volume off its default first, so that 0.85 below proves LoadAtStartup put the
    // defaults back and did not merely leave the object as it was.
    player.SetMusicVolume(0.1f);
    player.LoadAtStartup();
    EXPECT_FLOAT_EQ(player.GetMusicVolume(), 0.85f);
    EXPECT_EQ(UserHome::Read(user.savePath + ".corrupt"), "<UserData version=\"4\"><Str");
    // With no id to read from the broken text, the profile must still end up with a well-formed
    // one.
    EXPECT_TRUE(PlayerData::IsValidUniqueId(player.GetUniqueId()));
}

// A write that cannot finish (a full disk, here a file-size limit that even root meets, and
// a read-only folder) leaves the previous save as it was.
TEST_F(PlayerDataTest, AFailedWriteLeavesThePreviousSaveWhole)
{
    PlayerData player;
    FillEveryKey(player);
    ASSERT_TRUE(player.Save());
    const std::string before = UserHome::Read(user.savePath);
    player.SetMusicVolume(0.5f);
    player.UnlockLevel("another.xml");

    // Writing past the file-size limit raises SIGXFSZ, whose default action ends the process. Once
    // it is ignored, the write fails with an error instead, and Save can report it.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit small = previous;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again. 200 bytes is far less than a filled save needs, so the write breaks off
    // part-way.
    small.rlim_cur = 200;
    setrlimit(RLIMIT_FSIZE, &small);
    const bool written = player.Save();
    // The limit holds for the whole process, so it is lifted before any check runs and before
    // anything else needs to write a file.
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_FALSE(written);
    EXPECT_EQ(UserHome::Read(user.savePath), before);

    // Root is not stopped by permission bits, so for root this Save would succeed and the
    // expectation would fail.
    if (geteuid() != 0)
    {
        const auto folder = std::filesystem::path(user.savePath).parent_path();
        // Read and execute still let files in the folder be found and opened, but none can be
        // created, renamed or removed there.
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        EXPECT_FALSE(player.Save());
        // Write access must come back before the test ends, or the folder's contents could not be
        // removed.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        EXPECT_EQ(UserHome::Read(user.savePath), before);
    }
    // Neither failed attempt may leave its temporary file behind.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(user.savePath).parent_path()))
        EXPECT_EQ(entry.path().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(PlayerDataTest, TheUniqueIdDiffersBetweenTwoFreshStarts)
{
    std::string ids[2];
    for (std::string& id : ids)
    {
        // Saving puts the id on disk. A new home for each round keeps the second start from
        // reading back the first round's id, which would make the two equal.
        UserHome fresh;
        PlayerData player;
        player.LoadAtStartup();
        ASSERT_TRUE(player.Save());
        id = player.GetUniqueId();
        EXPECT_TRUE(PlayerData::IsValidUniqueId(id)) << id;
    }
    EXPECT_NE(ids[0], ids[1]);
}

TEST_F(PlayerDataTest, MalformedUniqueIdsAreReplaced)
{
    // A valid id is exactly 40 characters long. The other cases each break one thing: 39
    // characters, an upper-case letter, 41 characters, and a letter beyond f at the very end,
    // which a check that stops early would miss.
    const std::string good(40, 'a');
    const struct
    {
        std::string id;
        bool kept;
    } cases[] = {{good, true},
                 {good.substr(1), false},
                 {"A" + good.substr(1), false},
                 {good + "0", false},
                 {std::string(39, '0') + "g", false}};
    for (const auto& c : cases)
    {
        user.folder.Write(std::filesystem::relative(user.savePath, user.folder.path),
                          "<UserData version=\"4\"><String name=\"UniqueId\">" + c.id +
                              "</String></UserData>");
        PlayerData player;
        // A bad id does not make the load fail: the rest of the save still counts, and only the id
        // is replaced.
        ASSERT_TRUE(player.LoadData(user.savePath));
        // Checked in both directions: a good id must survive unchanged, and a bad one must not be
        // kept.
        EXPECT_EQ(player.GetUniqueId() == c.id, c.kept) << c.id;
        EXPECT_TRUE(PlayerData::IsValidUniqueId(player.GetUniqueId()));
    }
}

// Version 2 names achievements by title, version 3 on by "id" (only 0..48); a save with no
// version is of the first layout and reads as the shipped defaults, the file left alone.
TEST_F(PlayerDataTest, AchievementsReadByTheSavesVersion)
{
    const std::string relative = std::filesystem::relative(user.savePath, user.folder.path);
    user.folder.Write(relative,
                      "<UserData version=\"2\"><Achievements name=\"Achievements\">"
                      "<Achievement name=\"Toasty\"><Boolean name=\"status\" value=\"1\" /></Achievement>"
                      "<Achievement name=\"Hat Trick\"><Boolean name=\"status\" value=\"0\" /></Achievement>"
                      "</Achievements></UserData>");
    PlayerData byTitle;
    ASSERT_TRUE(byTitle.LoadData(user.savePath));
    // Only "Toasty" counts, at index 15. "Hat Trick" is listed with status 0, so in version 2
    // being listed is not enough.
    EXPECT_EQ(byTitle.CountCompletedAchievements(), 1);
    EXPECT_TRUE(byTitle.IsAchievementDone(15));

    user.folder.Write(relative, "<UserData version=\"3\"><Achievements name=\"Achievements\">"
                                "<Achievement name=\"x\" id=\"20\" /><Achievement name=\"y\" id=\"49\" />"
                                "<Achievement name=\"Toasty\" /><Achievement name=\"z\" id=\"-1\" />"
                                "</Achievements></UserData>");
    PlayerData byId;
    ASSERT_TRUE(byId.LoadData(user.savePath));
    // From four entries only id 20 is taken: 49 is one past the last id, -1 is below the first,
    // and the title "Toasty" without an id no longer means anything in version 3. No status is
    // needed here; the entry itself marks the achievement done.
    EXPECT_EQ(byId.CountCompletedAchievements(), 1);
    EXPECT_TRUE(byId.IsAchievementDone(20));

    const std::string firstLayout = "<UserData><String name=\"username\">OLD</String></UserData>";
    user.folder.Write(relative, firstLayout);
    PlayerData old;
    // LoadData reports success for the first layout even though it takes nothing from it: the name
    // stays "AAA", not "OLD".
    ASSERT_TRUE(old.LoadData(user.savePath));
    EXPECT_EQ(old.GetUsername(), "AAA");
    EXPECT_EQ(UserHome::Read(user.savePath), firstLayout);
}

// A save of the first layout (no version, or version 1) holds progress this game cannot read:
// at start-up it is kept aside like a save that does not parse, the ".bak" loads in its place,
// and no save of the session replaces that ".bak" or the kept file.
TEST_F(PlayerDataTest, AFirstLayoutSaveIsKeptAsideAndTheBackupStands)
{
    const std::string relative = std::filesystem::relative(user.savePath, user.folder.path);
    const std::string progress =
        "<String name=\"username\">OLD</String><UnlockedLevels name=\"UnlockedLevels\">"
        "<String>old.xml</String></UnlockedLevels></UserData>";
    for (const std::string& old : {"<UserData>" + progress, "<UserData version=\"1\">" + progress})
    {
        SCOPED_TRACE(old);
        {
            PlayerData writer;
            FillEveryKey(writer);
            // Writes the ".bak" directly with SaveData, because Save would create a main save as
            // well.
            ASSERT_TRUE(writer.SaveData(user.savePath + ".bak"));
        }
        const std::string backup = UserHome::Read(user.savePath + ".bak");
        user.folder.Write(relative, old);

        PlayerData player;
        player.LoadAtStartup();
        EXPECT_EQ(UserHome::Read(user.savePath + ".corrupt"), old);
        EXPECT_EQ(player.GetUsername(), "Q_Z");
        // Two saves, because each could do its own harm: the first finds the old-layout session
        // still in force, and the second could push the file just written over the good ".bak".
        ASSERT_TRUE(player.Save());
        player.SetMusicVolume(0.5f);
        ASSERT_TRUE(player.Save());
        EXPECT_EQ(UserHome::Read(user.savePath + ".bak"), backup);
        EXPECT_EQ(UserHome::Read(user.savePath + ".corrupt"), old);

        // The next session loads its save, which then becomes the ".bak" at its first save.
        PlayerData next;
        next.LoadAtStartup();
        EXPECT_FLOAT_EQ(next.GetMusicVolume(), 0.5f);
        const std::string loaded = UserHome::Read(user.savePath);
        ASSERT_TRUE(next.Save());
        EXPECT_EQ(UserHome::Read(user.savePath + ".bak"), loaded);
        // Clears both side files so that the second round starts from its own backup, and so that
        // after the loop there is no ".bak" left to fall back on.
        std::filesystem::remove(user.savePath + ".bak");
        std::filesystem::remove(user.savePath + ".corrupt");
    }

    // Without a ".bak" the defaults stand, and the kept file outlives the session's saves.
    const std::string old = "<UserData>" + progress;
    user.folder.Write(relative, old);
    PlayerData player;
    player.LoadAtStartup();
    EXPECT_EQ(player.GetUsername(), "AAA");
    ASSERT_TRUE(player.Save());
    ASSERT_TRUE(player.Save());
    EXPECT_EQ(UserHome::Read(user.savePath + ".corrupt"), old);
}

// A list longer than the game could ever fill is cut at the bound, reported once, and the cut
// list is what the next save holds.
TEST_F(PlayerDataTest, TheSavesListsAreBoundedAndACutIsReportedOnce)
{
    // Twice the bound means that exactly MaxListEntries names are left out. The names are all
    // different, because the list is a set and duplicates would shrink it below the bound by
    // themselves.
    const size_t levels = PlayerData::MaxListEntries * 2;
    std::string text = "<UserData version=\"4\"><UnlockedLevels name=\"UnlockedLevels\">";
    for (size_t level = 0; level < levels; ++level)
        text += "<String>level" + std::to_string(level) + ".xml</String>";
    // The vehicle list comes after the overlong one, to show that cutting one list does not end
    // the reading of the save.
    text += "</UnlockedLevels><UnlockedVehicles name=\"UnlockedVehicles\"><String>Duzoruziraz</String>"
            "</UnlockedVehicles></UserData>";
    user.folder.Write(std::filesystem::relative(user.savePath, user.folder.path), text);

    PlayerData player;
    // Capture covers the load alone, so messages from other steps cannot be mistaken for a report.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(player.LoadData(user.savePath));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(player.GetUnlockedLevels().size(), PlayerData::MaxListEntries);
    EXPECT_TRUE(player.GetUnlockedVehicles().count("Duzoruziraz"));
    const std::string report = std::to_string(levels - PlayerData::MaxListEntries) + " were left out";
    const size_t first = log.find(report);
    EXPECT_NE(first, std::string::npos) << log;
    // Searches on from the end of the first report for the shorter wording, so a second report is
    // caught whatever number it gives.
    EXPECT_EQ(log.find("left out", first + report.size()), std::string::npos) << log;

    ASSERT_TRUE(player.Save());
    PlayerData reread;
    ASSERT_TRUE(reread.LoadData(user.savePath));
    EXPECT_EQ(reread.GetUnlockedLevels(), player.GetUnlockedLevels());
}

// Volumes beyond 0..1 would be handed to the mixer as they are; a refresh rate of 0 (written
// while the display reported none) or below is no rate.
TEST_F(PlayerDataTest, SettingsReadWithinTheirRange)
{
    // 1e39 is beyond what a float can hold (about 3.4e38), so these rows check that an overflowing
    // number still lands on the nearer bound. The Integer row gives the volume with the other
    // element type, and the empty row leaves it out, which yields the default 0.85.
    const struct
    {
        const char* element;
        float volume;
    } volumes[] = {{"<Float name=\"music_volume\" value=\"7.5\" />", 1.0f},
                   {"<Float name=\"music_volume\" value=\"-2\" />", 0.0f},
                   {"<Float name=\"music_volume\" value=\"1e39\" />", 1.0f},
                   {"<Float name=\"music_volume\" value=\"-1e39\" />", 0.0f},
                   {"<Integer name=\"music_volume\" value=\"-5\" />", 0.0f},
                   {"<Float name=\"music_volume\" value=\"0.4\" />", 0.4f},
                   {"", 0.85f}};
    const struct
    {
        int saved;
        int read;
    } rates[] = {{0, 60}, {-5, 60}, {75, 75}};
    const std::string relative = std::filesystem::relative(user.savePath, user.folder.path);
    // Each volume is paired with each rate, 21 saves in all, so a bad value in one setting is also
    // seen not to disturb the other.
    for (const auto& volume : volumes)
        for (const auto& rate : rates)
        {
            SCOPED_TRACE(std::string(volume.element) + " refresh " + std::to_string(rate.saved));
            user.folder.Write(relative, "<UserData version=\"4\"><Settings name=\"Settings\">" +
                                            std::string(volume.element) +
                                            "<Float name=\"sfx_volume\" value=\"3\" /><Float "
                                            "name=\"announcer_volume\" value=\"-1\" /><Integer "
                                            "name=\"refresh_rate\" value=\"" +
                                            std::to_string(rate.saved) + "\" /></Settings></UserData>");
            PlayerData player;
            ASSERT_TRUE(player.LoadData(user.savePath));
            EXPECT_FLOAT_EQ(player.GetMusicVolume(), volume.volume);
            EXPECT_FLOAT_EQ(player.GetSfxVolume(), 1.0f);
            EXPECT_FLOAT_EQ(player.GetAnnouncerVolume(), 0.0f);
            // The save names no master volume, so this is its default and not a clamped value.
            EXPECT_FLOAT_EQ(player.GetMasterVolume(), 1.0f);
            EXPECT_EQ(player.GetRefreshRate(), rate.read);
        }
}

// A saved graphics quality is a level; any other number, or none (a save from before the
// setting), leaves the choice to the renderer.
TEST_F(PlayerDataTest, TheGraphicsQualityReadsAsALevelOrUnchosen)
{
    // 0 and 2 are the ends of the range of levels; 3 is the first number past it. A number out of
    // range becomes Unset and is not moved to the nearest level, unlike a volume.
    const struct
    {
        const char* element;
        int read;
    } cases[] = {{"<Integer name=\"graphics_quality\" value=\"2\" />", Vo::GraphicsQuality::Low},
                 {"<Integer name=\"graphics_quality\" value=\"0\" />", Vo::GraphicsQuality::High},
                 {"<Integer name=\"graphics_quality\" value=\"3\" />", Vo::GraphicsQuality::Unset},
                 {"<Integer name=\"graphics_quality\" value=\"-7\" />", Vo::GraphicsQuality::Unset},
                 {"", Vo::GraphicsQuality::Unset}};
    const std::string relative = std::filesystem::relative(user.savePath, user.folder.path);
    for (const auto& saved : cases)
    {
        SCOPED_TRACE(saved.element);
        user.folder.Write(relative, "<UserData version=\"4\"><Settings name=\"Settings\">" +
                                        std::string(saved.element) + "</Settings></UserData>");
        PlayerData player;
        ASSERT_TRUE(player.LoadData(user.savePath));
        EXPECT_EQ(player.GetGraphicsQuality(), saved.read);
    }
}

// The old save is written in its new place before it is deleted; a save whose old and new
// places are one file is not deleted.
TEST_F(PlayerDataTest, MigrationWritesFirstThenDeletes)
{
    const std::string oldFolder = user.folder.path + "/roaming/";
    // The deprecated folder must be set before the player is built and started, since the move
    // looks for the old save there.
    ASSERT_TRUE(user.folders.SetPath(Vo::UserFolder_DeprecatedUserData, oldFolder));
    {
        PlayerData writer;
        FillEveryKey(writer);
        ASSERT_TRUE(writer.SaveData(oldFolder + "userdata.xml"));
    }
    PlayerData player;
    // The old path is reported while the move is still to be done, and is empty once LoadAtStartup
    // has finished it.
    EXPECT_EQ(player.GetDeprecatedSavePath(), oldFolder + "userdata.xml");
    player.LoadAtStartup();
    EXPECT_TRUE(player.GetDeprecatedSavePath().empty());
    EXPECT_FALSE(std::filesystem::exists(oldFolder + "userdata.xml"));
    // Reads the new place with a separate object, so the test proves the file is on disk and not
    // just that the player holds its values in memory.
    PlayerData moved;
    ASSERT_TRUE(moved.LoadData(user.savePath));
    EXPECT_EQ(moved.GetUsername(), "Q_Z");
}

TEST_F(PlayerDataTest, MigrationOntoItselfKeepsTheSave)
{
    // Both folders are given the same path, and SetUp puts these folders in force before anything
    // is written. Old and new save are then one file, and deleting the old one after the move
    // would lose the only copy.
    Vo::UserFolders same;
    ASSERT_TRUE(
        same.SetPath(Vo::UserFolder_DeprecatedUserData, user.folders.GetPath(Vo::UserFolder_UserData)));
    ASSERT_TRUE(same.SetPath(Vo::UserFolder_UserData, user.folders.GetPath(Vo::UserFolder_UserData)));
    same.SetUp();
    {
        PlayerData writer;
        FillEveryKey(writer);
        ASSERT_TRUE(writer.Save());
    }
    PlayerData player;
    player.LoadAtStartup();
    EXPECT_TRUE(std::filesystem::exists(user.savePath));
    EXPECT_EQ(player.GetUsername(), "Q_Z");
}

TEST_F(PlayerDataTest, DeathsCountAndAwardByCause)
{
    Hx::Message_System* messages = Hx::Message_System::GetInstance();
    PlayerData player;
    // The message lives on the stack and the checks follow straight after, so Send must deliver
    // before it returns. The player is built first, as it has to be there to receive them.
    auto die = [&](int cause, int times)
    {
        for (int i = 0; i < times; ++i)
        {
            Vo::PlayerDeathMessage death(cause);
            messages->Send(&death);
        }
    };
    die(1, 1);
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::Suicides), 1);
    EXPECT_TRUE(player.IsAchievementDone(3));
    // Nine deaths stay one short and the tenth awards achievement 4. Cause 4 follows the same
    // pattern with three deaths for achievement 15, while five deaths by cause 2 award nothing.
    die(3, 9);
    EXPECT_FALSE(player.IsAchievementDone(4));
    die(3, 1);
    EXPECT_TRUE(player.IsAchievementDone(4));
    die(4, 2);
    EXPECT_FALSE(player.IsAchievementDone(15));
    die(4, 1);
    EXPECT_TRUE(player.IsAchievementDone(15));
    die(2, 5);
    // The three are 3, 4 and 15, each checked above.
    EXPECT_EQ(player.CountCompletedAchievements(), 3);

    Vo::TrickCompleteMessage roll(Vo::Trick(static_cast<int>(0xC4129ECBu)), 500);
    messages->Send(&roll);
    // The smaller trick comes second on purpose: the points add up to 700, but the biggest trick
    // must stay at 500 and not become the latest one.
    Vo::TrickCompleteMessage small(Vo::Trick(7), 200);
    messages->Send(&small);
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::Points), 700);
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::TricksLanded), 2);
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::BiggestTrick), 500);
    EXPECT_DOUBLE_EQ(player.GetStatistic(PlayerData::BarrelRolls), 1);

    player.ResetAchievements();
    // One achievement stands after the reset, and it is 35, which was not among the three counted
    // after the deaths. A reset therefore does not end at zero.
    EXPECT_EQ(player.CountCompletedAchievements(), 1);
    EXPECT_TRUE(player.IsAchievementDone(35));
}

TEST_F(PlayerDataTest, InitialsAndStuntDurations)
{
    PlayerData player;
    // A lower-case letter is stored in upper case and a space as an underscore. A digit is
    // refused, and so is position 3, since the name has positions 0 to 2. From the default "AAA"
    // this leaves "_QA".
    EXPECT_TRUE(player.SetInitialLetter(1, 'q'));
    EXPECT_TRUE(player.SetInitialLetter(0, ' '));
    EXPECT_FALSE(player.SetInitialLetter(2, '7'));
    EXPECT_FALSE(player.SetInitialLetter(3, 'B'));
    EXPECT_EQ(player.GetUsername(), "_QA");
    // Letters step round a ring of A to Z and then the underscore, in both directions. A character
    // outside the ring, such as '3', goes to 'A' when stepped up.
    const struct
    {
        char from;
        bool up;
        char to;
    } steps[] = {{'Z', true, '_'},  {'_', true, 'A'}, {'A', false, '_'},
                 {'_', false, 'Z'}, {'M', true, 'N'}, {'3', true, 'A'}};
    for (const auto& step : steps)
    {
        player.SetUsername(std::string(3, step.from));
        player.StepInitialLetter(2, step.up);
        EXPECT_EQ(player.GetUsername()[2], step.to) << step.from << (step.up ? " up" : " down");
    }
    const float durations[] = {120, 300, 600, 1200, 1200};
    // The last round passes 7 instead of 4, a choice beyond the list, and expects the same 1200 as
    // choice 3.
    for (int choice = 0; choice < 5; ++choice)
        EXPECT_FLOAT_EQ(PlayerData::GetStuntDuration(choice == 4 ? 7 : choice), durations[choice]);
}

// The car, the triggers and the levels reach the profile through its face; once the save data
// is gone they must find none rather than a stale one.
TEST_F(PlayerDataTest, TheLowerLibrariesReachTheProfileOnlyWhileItLives)
{
    {
        // The instance is registered for as long as this object lives. The scope ends it, after
        // which GetInstance gives null and the static IsLevelUnlocked must answer false without a
        // profile to ask.
        PlayerData player;
        ASSERT_EQ(Vo::IPlayerProfile::GetInstance(), &player);
        player.UnlockLevel("stunts.xml");
        EXPECT_TRUE(Vo::IPlayerProfile::IsLevelUnlocked("stunts.xml"));
    }
    EXPECT_EQ(Vo::IPlayerProfile::GetInstance(), nullptr);
    EXPECT_FALSE(Vo::IPlayerProfile::IsLevelUnlocked("stunts.xml"));
}

} // namespace
