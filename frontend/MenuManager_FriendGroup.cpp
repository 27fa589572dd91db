/*
 * Lets the player type the name of an online friend group on a page of its own.
 * CreateFriendGroupMenu shows the current name in a named text object, and UpdateFriendGroupEntry
 * turns keys into edits, at most one per call. Each edit goes straight into PlayerData and onto
 * the screen; the confirm keys, Escape among them, just save the name and leave, so there is no
 * way to cancel. An empty name cannot be confirmed, and the page stays locked until one is
 * accepted.
 */
#include "frontend/MenuManager_.h"

#include "audio/GhostEngine_.h"
#include "frontend/PlayerData.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/Text.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"

#include <string>

namespace
{

constexpr size_t GroupLength = 29;
constexpr Snd::GameObjectId MenuSoundObject = 100;
const char* const EntryName = "Friend Group Text Entry";
const char* const HelpText =
    "Your Online friend group lets you share ghosts|with others using the same group "
    "name.|Give a group name such as 'world' or 'tom_and_me'.|Use the same Group as your "
    "friends to play|with only them in your Online leaderboard.||Type anything you "
    "want.  Enter to return.|(minimum 1 character)";

// The keys that confirm the name, and those that take its last character back.
const int ConfirmKeys[] = {Hx::xpad1_START, Hx::key_ESCAPE, Hx::key_RETURN};
const int EraseKeys[] = {Hx::xpad1_X, Hx::xpad1_BACK, Hx::key_DELETE, Hx::key_BACK};

Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

// A free text of the page, its size and place in window fractions.
Hx::GameObject* AddPageText(MenuPage& page, const std::string& content, const Hx::Vec2& size,
                            const Hx::Vec2& at)
{
    Hx::GameObject* object = G::Factory ? G::Factory->CreateObject("HudTextPrimary") : nullptr;
    Text* text = TextOf(object);
    if (!text)
    {
        // The object can be non-null only if G::Factory was, so the factory needs no second test
        // here.
        if (object)
            G::Factory->DestroyGameObject(object);
        return nullptr;
    }
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // Fractions become pixels: in a window 1280 wide, a width of 0.25 gives 320. With no graphics
    // manager both sides count as 0.
    const float w = graphics ? graphics->backBufferSize[0] : 0.0f;
    const float h = graphics ? graphics->backBufferSize[1] : 0.0f;
    text->text = content;
    text->scale = Hx::Vec2(size.x * w, size.y * h);
    text->Layout();
    object->GetTransform().SetPos(Hx::Vec3(at.x * w, at.y * h, 0.0f));
    object->Initialize(0);
    page.extras.push_back(object->GetHandle());
    return object;
}

// The quotes keep an empty name visible, as ''.
std::string Quoted(const std::string& group)
{
    return "'" + group + "'";
}

bool AnyTriggered(const int* keys, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Hx::Input_::GetKeyStateTriggered(keys[i]))
            return true;
    return false;
}

bool AnyReleased(const int* keys, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        if (Hx::Input_::GetKeyStateReleased(keys[i]))
            return true;
    return false;
}

bool GroupCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

void MenuManager_::CreateFriendGroupMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageFriendGroupEntry;
    page.alpha = 1.0f;
    page.defaultIndex = 0;
    page.locked = true;
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    Hx::GameObject* entry = AddPageText(page, Quoted(player ? player->GetFriendGroup() : ""),
                                        Hx::Vec2(0.25f, 0.4f), Hx::Vec2(0.05f, 0.2f));
    // UpdateFriendGroupEntry finds the text again by this name; without it edits would reach
    // PlayerData but not the screen.
    if (entry && G::Factory)
        G::Factory->SetObjectName(entry->GetHandle(), EntryName);
    AddPageText(page, HelpText, Hx::Vec2(0.2f, 0.35f), Hx::Vec2(0.05f, 0.8f));
}

void MenuManager_::UpdateFriendGroupEntry()
{
    MenuPage* top = GetTopPage();
    Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    if (!top || !player)
        return;
    // The key queries answer only while the developer keys are on.
    const bool devKeys = Hx::Input_::GetDevKeysEnabled();
    // The former value goes back right after the last key query. A return added in between would
    // leave the developer keys on.
    Hx::Input_::SetDevKeysEnabled(true);
    const size_t confirmCount = sizeof ConfirmKeys / sizeof ConfirmKeys[0];
    if (AnyTriggered(ConfirmKeys, confirmCount))
        top->backArmed = true;
    // A release counts only after a press was seen on this page. If Return was pressed before the
    // page opened and is let go here, backArmed is not set by it and the page stays.
    const bool confirmed = top->backArmed && AnyReleased(ConfirmKeys, confirmCount);
    const bool erased = AnyTriggered(EraseKeys, sizeof EraseKeys / sizeof EraseKeys[0]);
    Hx::Input_::SetDevKeysEnabled(devKeys);

    std::string group = player->GetFriendGroup();
    // Erasing goes before confirming, and both before typing. Erasing from an empty name changes
    // nothing and ends at the comparison below.
    if (erased)
    {
        if (!group.empty())
            group.pop_back();
    }
    else if (confirmed)
    {
        if (group.empty())
        {
            if (Hx::GhostEngine_* sound = Hx::GhostEngine_::GetInstance())
                sound->PostEvent(RefusalSound, MenuSoundObject);
            return;
        }
        // The lock is lifted before the action runs, and top is not used after it, since the
        // action may take the page away.
        top->locked = false;
        DoAction(11);
        player->Save();
        return;
    }
    else
    {
        char typed = Hx::Input_::GetLastTypedCharacter();
        // Swapped before the character test, which refuses spaces: "tom and me" is entered as
        // "tom_and_me".
        if (typed == ' ')
            typed = '_';
        if (!GroupCharacter(typed))
            return;
        // At 28 characters one more fits; at 29 the key is ignored and the unchanged name ends the
        // call below.
        if (group.size() < GroupLength)
            group += typed;
    }
    if (group == player->GetFriendGroup())
        return;
    player->SetFriendGroup(group);
    if (Text* text = TextOf(G::Factory ? G::Factory->GetGameObject(EntryName) : nullptr))
    {
        text->text = Quoted(group);
        text->Layout();
    }
}
