#include "frontend/PlayerData.h"
#include "hexmoor/core/GlobalLogger.h"
#include "hexmoor/input/InputKeyEnumeration.h"
#include "tests/frontend/MenuWorld.h"
#include "tests/frontend/UserHome.h"

#include <string>

namespace
{

// The friend group page on the game's blueprints over a save of its own; keys and typed
// characters come through the input system's device calls.
class FriendGroupPage : public MenuWorld
{
protected:
    void SetUp() override
    {
        MenuWorld::SetUp();
        factory.AddBlueprint("Objects/race.xml");
        player.LoadAtStartup();
    }

    std::string Named(const char* name)
    {
        Hx::GameObject* object = factory.GetGameObject(name);
        return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId))->text : "(none)";
    }
    // Presses the key on the next frame and lets it go on the one after.
    void Tap(int key)
    {
        Hx::Input_::HandleKey(key, true);
        Frame();
        Hx::Input_::HandleKey(key, false);
        Frame();
    }

    Debug::GlobalLogger logger;
    UserHome user;
    Vo::PlayerData player;
};

// The friend group's name takes letters, digits and '_' as typed, a blank as '_', at most 29
// characters; Backspace takes the last back; Enter on an empty name keeps the page, on a name
// closes it and writes the save.
TEST_F(FriendGroupPage, TypingTheName)
{
    menus.CreateMainMenu();
    menus.DoAction(88);
    ASSERT_EQ(Top().kind, MenuManager_::PageFriendGroupEntry);
    EXPECT_TRUE(Top().locked);
    EXPECT_EQ(Named("Friend Group Text Entry"), "'world'");
    const auto type = [this](const std::string& text)
    {
        for (char c : text)
        {
            Hx::Input_::SetTypedCharacter(c);
            Frame();
        }
    };
    type("_9 x-!Z");
    EXPECT_EQ(player.GetFriendGroup(), "world_9_xZ");
    EXPECT_EQ(Named("Friend Group Text Entry"), "'world_9_xZ'");
    type(std::string(30, 'q'));
    EXPECT_EQ(player.GetFriendGroup(), "world_9_xZ" + std::string(19, 'q'));
    for (int i = 0; i < 40; ++i)
        Tap(Hx::key_BACK);
    EXPECT_EQ(player.GetFriendGroup(), "");
    EXPECT_EQ(Named("Friend Group Text Entry"), "''");
    Tap(Hx::key_RETURN);
    ASSERT_EQ(Top().kind, MenuManager_::PageFriendGroupEntry) << "an empty name is refused";
    Tap(Hx::key_ESCAPE);
    ASSERT_EQ(Top().kind, MenuManager_::PageFriendGroupEntry);

    type("tom and me");
    Tap(Hx::key_RETURN);
    EXPECT_EQ(Top().kind, MenuManager_::PageMainMenu);
    EXPECT_NE(UserHome::Read(player.GetCurrentSavePath()).find(">tom_and_me<"), std::string::npos);
}

} // namespace
