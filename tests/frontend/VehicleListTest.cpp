#include "frontend/VehicleList.h"
#include "frontend/PlayerData.h"
#include "gamecore/IVehicleChoice.h"
#include "hexmoor/core/GlobalLogger.h"
#include "tests/hexmoor/TempFolder.h"

#include <gtest/gtest.h>

namespace
{

using Vo::VehicleList;

// A key a vehicle leaves out keeps the value of the vehicle before it; a key of the wrong
// kind is ignored the same way.
TEST(VehicleList, KeysInheritFromTheVehicleBefore)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("VehicleData/VehicleData.xml", R"(<Vehicles>
  <V name="One"><String name="object_file">One</String><String name="locked_img_file">one_l.tga</String>
    <String name="unlocked_description">first</String><Boolean name="unlocked" value="0" /></V>
  <V name="Two"><String name="unlocked_img_file">two.tga</String><String name="unlocked">1</String></V>
  <V><String name="object_file">Nameless</String></V>
  <V name="Vizaviroziv"><String name="object_file"></String></V>
  <V name="Three"><Boolean name="unlocked" value="1" /><String name="object_file">Three</String></V>
</Vehicles>)");
    VehicleList list;
    list.Load();
    ASSERT_EQ(list.GetVehicleCount(), 4);
    const struct
    {
        const char* name;
        const char* objectFile;
        const char* unlockedPicture;
        const char* lockedPicture;
        const char* description;
        bool unlocked;
    } expected[] = {
        // Without a default car in the file, one is made for it and put first.
        {"Vizaviroziv", "Car", "levelimage_none.tga", "levelimage_none.tga", "", true},
        {"One", "One", "levelimage_none.tga", "one_l.tga", "first", false},
        {"Two", "One", "two.tga", "one_l.tga", "first", false},
        {"Three", "Three", "two.tga", "one_l.tga", "first", true},
    };
    for (int index = 0; index < 4; ++index)
    {
        const Vo::VehicleInfo& vehicle = list.vehicles[static_cast<size_t>(index)];
        SCOPED_TRACE(expected[index].name);
        EXPECT_EQ(vehicle.name, expected[index].name);
        EXPECT_EQ(vehicle.object_file, expected[index].objectFile);
        EXPECT_EQ(vehicle.unlocked_img_file, expected[index].unlockedPicture);
        EXPECT_EQ(vehicle.locked_img_file, expected[index].lockedPicture);
        EXPECT_EQ(vehicle.unlocked_description, expected[index].description);
        EXPECT_EQ(vehicle.unlocked, expected[index].unlocked);
    }
    EXPECT_EQ(list.currentIndex, 0);
    list.SetCurrentVehicle(4);
    EXPECT_EQ(list.currentIndex, 0);
    list.SetCurrentVehicle(3);
    EXPECT_EQ(list.GetCurrentObjectFile(), "Three");
    EXPECT_EQ(list.FindVehicle("three"), -1);
}

TEST(VehicleList, TheShippedListUnlocksAndChoosesTheDefaultCar)
{
    Debug::GlobalLogger logger;
    TempFolder folder;
    folder.Write("VehicleData/VehicleData.xml",
                 R"(<Vehicles><V name="Zuviraz"><String name="object_file">Car</String></V>
                    <V name="Vizaviroziv"><Boolean name="unlocked" value="0" /></V></Vehicles>)");
    VehicleList list;
    list.Load();
    ASSERT_EQ(list.GetVehicleCount(), 2);
    EXPECT_EQ(list.currentIndex, 1);
    EXPECT_TRUE(list.vehicles[1].unlocked);

    VehicleList shipped;
    shipped.Load(TARVIC_SOURCE_DIR "/content/VehicleData/VehicleData.xml");
    ASSERT_GE(shipped.GetVehicleCount(), 2);
    EXPECT_EQ(shipped.GetCurrentVehicle()->name, "Vizaviroziv");
    const int van = shipped.FindVehicle("Zuviraz");
    ASSERT_GE(van, 0);
    EXPECT_FALSE(shipped.vehicles[static_cast<size_t>(van)].unlocked);
    // The reward car is locked until earned and races its own gold blueprint.
    const int gold = shipped.FindVehicle("Vuvarizerare");
    ASSERT_GE(gold, 0);
    EXPECT_FALSE(shipped.vehicles[static_cast<size_t>(gold)].unlocked);
    EXPECT_EQ(shipped.vehicles[static_cast<size_t>(gold)].object_file, "Car_Gold");

    // The save data asks the list first, then its own names; leading blanks of a toggle label go.
    Vo::PlayerData player;
    EXPECT_TRUE(player.IsVehicleUnlocked(" Vizaviroziv"));
    EXPECT_FALSE(player.IsVehicleUnlocked("Zuviraz"));
    player.UnlockVehicle("Zuviraz");
    EXPECT_TRUE(player.IsVehicleUnlocked(" Zuviraz"));
}

// The levels and the triggers see the chosen car through the list's face, and no car once the
// list is gone.
TEST(VehicleList, TheLowerLibrariesSeeTheChosenCarOnlyWhileTheListLives)
{
    {
        VehicleList list;
        list.vehicles.resize(2);
        list.vehicles[1].name = "Zuviraz";
        list.SetCurrentVehicle(1);
        ASSERT_EQ(Vo::IVehicleChoice::GetInstance(), &list);
        EXPECT_EQ(Vo::IVehicleChoice::GetInstance()->GetCurrentVehicle()->name, "Zuviraz");
    }
    EXPECT_EQ(Vo::IVehicleChoice::GetInstance(), nullptr);
}

} // namespace
