/*
 * Builds the level select and vehicle select pages and keeps their texts, pictures and lock marks
 * in step with what is selected. Each Create method pushes a page, places its buttons relative to
 * one another, links them for navigation, measures from those buttons the room left for the
 * picture, and ends in its Update method. The Update methods find their targets through names
 * registered with the factory, so an object has to be registered before the update that fills it.
 * A set button's label leads to the update by set name, which goes on to the update by number for
 * that set's current level.
 */
#include "frontend/MenuManager_.h"

#include "frontend/AchievementDisplayComponent.h"
#include "frontend/PlayerData.h"
#include "frontend/VehicleList.h"
#include "frontend/menus/MenuButton.h"
#include "graphics/GraphicsManager_.h"
#include "graphics/components/RenderMesh.h"
#include "graphics/components/Text.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/core/Debug.h"
#include "hexmoor/data/NamedVariable.h"
#include "hexmoor/data/NamedVariables.h"
#include "hexmoor/input/Input_.h"
#include "hexmoor/levels/Factory.h"
#include "hexmoor/objects/GameObject.h"
#include "levels/AllLevelData.h"
#include "platform/PathResolver.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace
{

// The spacing handed to AddBelow and AddRightOf, shared so that the set column and the bottom rows
// keep the same distance.
constexpr float Gap = 0.007f;
// The action of a level set's button.
constexpr int LevelSetAction = 69;
// The right edge of the picture, in window widths.
constexpr float PictureRight = 0.97f;
// Shown when an entry names no picture or when its file cannot be opened.
const char* const NonePicture = "levelimage_none.tga";

// Yields null while there is no factory; the component lookups below take null and pass it on, so
// showing something then does nothing.
Hx::GameObject* Named(const char* name)
{
    return G::Factory ? G::Factory->GetGameObject(name) : nullptr;
}

// The static_cast rests on the component id: what is found under Text::ComponentId is taken to be
// a Text.
Text* TextOf(Hx::GameObject* object)
{
    return object ? static_cast<Text*>(object->GetComponent(Text::ComponentId)) : nullptr;
}

RenderMesh* MeshOf(Hx::GameObject* object)
{
    return object ? static_cast<RenderMesh*>(object->GetComponent(RenderMesh::ComponentId)) : nullptr;
}

void ShowText(const char* objectName, const std::string& text)
{
    if (Text* shown = TextOf(Named(objectName)))
    {
        // Layout comes after the assignment so that it is worked out for the new string and not
        // for the old one.
        shown->text = text;
        shown->Layout();
    }
}

// Only the flag changes. The object stays in place, so a lock hidden here can be shown again by
// the next selection.
void ShowMesh(const char* objectName, bool visible)
{
    if (RenderMesh* mesh = MeshOf(Named(objectName)))
        mesh->visible = visible;
}

// A picture the data tree lacks shows the picture of an entry without one, never the
// renderer's stand-in texture.
void ShowPicture(const char* objectName, const std::string& textureName)
{
    RenderMesh* mesh = MeshOf(Named(objectName));
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // The check for an empty list is needed because front() is taken from materialNames further
    // down.
    if (!mesh || mesh->materialNames.empty() || !graphics)
        return;
    // Presence is tested by opening the file at its resolved path. An empty name is ruled out
    // first, because it would leave just the folder's path to open.
    const bool present =
        !textureName.empty() &&
        std::ifstream(Platform::ResolvePath(std::string(Hx::ResourceManager_::TextureFolder) + textureName))
            .good();
    // The texture is set on the library's material, looked up by the mesh's first material name,
    // and not on the mesh itself.
    graphics->GetMaterialLibrary()
        .GetMaterial(mesh->materialNames.front())
        ->SetTexture("Diffuse1", present ? textureName.c_str() : NonePicture);
}

// The name given here is the one Named looks up later. A null object is passed over, so callers
// can hand on the result of a failed creation.
void Register(Hx::GameObject* object, const char* name)
{
    if (object && G::Factory)
        G::Factory->SetObjectName(object->GetHandle(), name);
}

// In back buffer pixels. Callers have to test a side for being above zero before they divide by
// it.
Hx::Vec2 WindowSize()
{
    const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    return graphics ? Hx::Vec2(graphics->backBufferSize[0], graphics->backBufferSize[1]) : Hx::Vec2();
}

// The description's offset for the window's shape r = H / W: the known shapes have their own,
// any other slides from the 16:9 one.
Hx::Vec2 DescriptionOffset()
{
    const Hx::Vec2 window = WindowSize();
    const float ratio = window.x > 0.0f ? window.y / window.x : 0.0f;
    // Height over width: 1920x1080 gives 0.5625, 1920x1200 gives 0.625, 1024x768 gives 0.75 and
    // 1280x1024 gives 0.8.
    const struct
    {
        float ratio;
        Hx::Vec2 offset;
    } shapes[] = {{0.5625f, {0.5425f, 0.15f}},
                  {0.625f, {0.455f, 0.1675f}},
                  {0.75f, {0.33f, 0.2f}},
                  {0.8f, {0.285f, 0.21f}}};
    // The tolerance takes up little more than float rounding. A 1366x768 window has the ratio
    // 0.56223, which is 0.00027 away from 0.5625, so it falls through to the formula below.
    for (const auto& shape : shapes)
        if (std::fabs(ratio - shape.ratio) <= 0.0001f)
            return shape.offset;
    // A wider window moves the text further: 2560x1080 has the ratio 0.421875, so x becomes 0.5425
    // + 0.140625 = 0.683125 while y stays at 0.15.
    return Hx::Vec2(0.5425f - (ratio - 0.5625f), 0.15f);
}

// A missing object counts as position 0, so measuring goes on without it.
float ButtonY(Hx::GameObject* object)
{
    return object ? object->GetTransform().GetPos().y : 0.0f;
}

float ButtonX(Hx::GameObject* object)
{
    return object ? object->GetTransform().GetPos().x : 0.0f;
}

Hx::Vec2 ButtonScale(Hx::GameObject* object)
{
    const MenuButton* button = MenuButton::Of(object);
    return button ? button->scale : Hx::Vec2();
}

// Runs the button's update once with a step of zero, ahead of the regular one, because
// MeasurePicture reads positions and scales in the same call that created the buttons.
void LayOutNow(Hx::GameObject* object)
{
    if (MenuButton* button = MenuButton::Of(object))
        button->VUpdate(0.0f);
}

// The set buttons below the reference, each also reaching "< Previous" to its right; the
// first and the last close the column through "Back". Returns the last set button, or the
// reference when there is no set. `defaultIndex` takes the current set's button.
Hx::GameObject* AddSetButtons(MenuManager_& menus, Hx::GameObject* reference, Hx::GameObject* previous,
                              Hx::GameObject* back, int& defaultIndex)
{
    const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    // Without level data the caller gets its reference back and measures the picture from the
    // label instead of from a set button.
    if (!levels)
        return reference;
    Hx::GameObject* first = nullptr;
    Hx::GameObject* last = reference;
    const std::vector<Vo::LevelSet>& sets = levels->GetLevelSets();
    for (size_t i = 0; i < sets.size(); ++i)
    {
        Hx::GameObject* button = menus.AddBelow(last, sets[i].name, "menu_button", LevelSetAction, Gap);
        // A button that could not be made leaves `last` alone, so the next set takes its place in
        // the column.
        if (!button)
            continue;
        if (!first)
        {
            // The first button gives up its neighbour above, where only the label stands, before
            // it is tied to the rest of the page.
            first = button;
            MenuManager_::ClearNeighbour(first, MenuButton::Up);
            MenuManager_::LinkVertical(first, previous);
        }
        else
        {
            MenuManager_::LinkHorizontal(button, previous);
        }
        // The button just added is the last of the page's items, so what is stored is an index
        // into items and not the set's number. With five items ahead of the column, set 1 gives 6.
        if (static_cast<int>(i) == levels->GetCurrentSet())
            defaultIndex = static_cast<int>(menus.GetTopPage()->items.size()) - 1;
        last = button;
    }
    // These links wait until the loop is over because only then is the last button known. With a
    // single set, first and last are the same button and "Back" is linked on both sides of it.
    if (first)
    {
        MenuManager_::LinkHorizontal(first, previous);
        MenuManager_::LinkVertical(last, back);
        MenuManager_::LinkVertical(back, first);
    }
    return last;
}

// Centre and full size in window pixels; AddPictures halves the size to get the scale.
struct PictureRect
{
    Hx::Vec3 centre;
    float width = 0.0f;
    float height = 0.0f;
};

// The room right of the set column, between "< Previous" and the title above it, filled by a
// 16:9 picture.
PictureRect MeasurePicture(Hx::GameObject* title, Hx::GameObject* lastSet, Hx::GameObject* previous)
{
    // The three buttons have to be laid out before anything below reads their positions.
    LayOutNow(title);
    LayOutNow(lastSet);
    LayOutNow(previous);
    const Hx::Vec2 window = WindowSize();
    // A side of 1 stands in for an unknown window size and keeps the divisions below from dividing
    // by zero.
    const float w = window.x > 0.0f ? window.x : 1.0f;
    const float h = window.y > 0.0f ? window.y : 1.0f;
    // Y grows upwards: the room begins at the upper edge of "< Previous" and ends at the lower
    // edge of the title. Both are kept as fractions of the window's height.
    const float bottom = (ButtonY(previous) + ButtonScale(previous).y * h) / h;
    const float top = (ButtonY(title) - ButtonScale(title).y * h) / h;
    // The x scale is multiplied by the height, as the y scales are, and only the finished edge is
    // divided by the width. The 0.05 leaves a margin beside the column.
    const float left = (ButtonX(lastSet) + ButtonScale(lastSet).x * h) / w + 0.05f;
    Debug::Log(__FILE__, __LINE__, "MenuManager_", "set button's Transform's PosX: [%f]", ButtonX(lastSet));
    Debug::Log(__FILE__, __LINE__, "MenuManager_", "set button's ScaleX: [%f]", ButtonScale(lastSet).x * w);
    PictureRect rect;
    rect.width = (PictureRight - left) * w;
    rect.height = rect.width * 0.5625f;
    // The width decides first and the height limits it. At 1920x1080 with left at 0.4, the width
    // is 0.57 * 1920 = 1094.4 and the height 615.6; if the room is only 0.5 high, that is 540
    // pixels, and the picture becomes 960 by 540.
    if (rect.height > (top - bottom) * h)
    {
        rect.height = (top - bottom) * h;
        rect.width = rect.height * 1.7777778f;
    }
    // Centred between the two edges, so a picture limited by height leaves equal room on both
    // sides. It is raised by 0.025 of the height, 27 pixels at 1080.
    rect.centre = Hx::Vec3((left + PictureRight) * w * 0.5f, (top + bottom) * h * 0.5f + 0.025f * h, 0.0f);
    return rect;
}

Hx::GameObject* AddPicture(MenuPage& page, const char* blueprint, const Hx::Vec3& at, const Hx::Vec3& scale)
{
    Hx::GameObject* picture = G::Factory ? G::Factory->CreateObject(blueprint) : nullptr;
    if (!picture)
        return nullptr;
    // Position and scale are set before Initialize, so the object starts out in its final place.
    picture->GetTransform().SetPos(at);
    picture->GetTransform().SetScale(scale);
    picture->Initialize(0);
    // The handle goes to extras and not to items, which keeps pictures out of the indices that
    // defaultIndex and UpdateVehicleSelectMenu count by.
    page.extras.push_back(picture->GetHandle());
    return picture;
}

// The picture, its border and the lock over it (hidden), at depths that keep them in that order.
void AddPictures(MenuPage& page, const PictureRect& rect, const float depths[3], const char* pictureName,
                 const char* lockName)
{
    Hx::Vec3 at = rect.centre;
    at.z = depths[0];
    Register(AddPicture(page, "HudLevelImage", at, Hx::Vec3(rect.width / 2.0f, rect.height / 2.0f, 1.0f)),
             pictureName);
    at.z = depths[1];
    // The border gets no name, as no update changes it.
    AddPicture(page, "HudLevelImageBorder", at, Hx::Vec3(rect.width / 2.0f, rect.height / 2.0f, 1.0f));
    at.z = depths[2];
    // Both scales come from the height, which makes the lock square in the middle of the wide
    // picture.
    Hx::GameObject* lock =
        AddPicture(page, "HudLevelImageLocked", at, Hx::Vec3(rect.height / 2.0f, rect.height / 2.0f, 1.0f));
    if (RenderMesh* mesh = MeshOf(lock))
        mesh->visible = false;
    Register(lock, lockName);
}

Hx::GameObject* AddDescription(MenuManager_& menus, const char* text)
{
    Hx::GameObject* description =
        menus.CreateMenuObject("menu_text", Hx::Vec2(0.125f, 0.025f), DescriptionOffset(), text, 0, 2, 1);
    MenuManager_::MakeLabel(description);
    return description;
}

// An index outside the items, as on an empty page, leaves the focus as it was.
void FocusDefault(MenuPage& page)
{
    if (page.defaultIndex >= 0 && page.defaultIndex < static_cast<int>(page.items.size()))
        page.focus = page.items[static_cast<size_t>(page.defaultIndex)];
}

// The focused toggle's label is a blank and the vehicle's name.
const Vo::VehicleInfo* FocusedVehicle(const MenuPage& page, int& index)
{
    // The index is -1 whenever the list, the label or the vehicle is missing. Otherwise the result
    // points into the list's own vector and holds only while that vector is unchanged.
    const Vo::VehicleList* vehicles = Vo::VehicleList::GetInstance();
    const Text* label = TextOf(page.focus.getNonConst());
    index = vehicles && label && !label->text.empty() ? vehicles->FindVehicle(label->text.substr(1)) : -1;
    return index >= 0 ? &vehicles->vehicles[static_cast<size_t>(index)] : nullptr;
}

// The set's title at the top and the title below it, both labels; returns the lower one. A
// null name registers nothing.
Hx::GameObject* AddTitles(MenuManager_& menus, const std::string& setText, const char* setName,
                          const std::string& titleText, const char* titleName, const Hx::Vec2& titleScale)
{
    // The set's title is created before the lower one. CreateVehicleSelectMenu counts on that
    // order when it removes the first and keeps the second.
    Hx::GameObject* setTitle =
        menus.CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.045f), Hx::Vec2(0.25f, 0.0f), setText, 0, 0, 2);
    MenuManager_::MakeLabel(setTitle);
    if (setName)
        Register(setTitle, setName);
    // The negative gap draws the lower title up towards the one above it.
    Hx::GameObject* title = menus.AddBelow(setTitle, titleText, "menu_text", 0, -0.025f);
    MenuManager_::MakeLabel(title);
    MenuManager_::SetButtonScale(title, titleScale);
    Register(title, titleName);
    return title;
}

struct BrowseRow
{
    Hx::GameObject* previous;
    Hx::GameObject* go;
    Hx::GameObject* next;
};

// "< Previous", "Go" and "Next >" along the bottom; inert where the row is only measured.
BrowseRow AddBrowseRow(MenuManager_& menus, bool active)
{
    BrowseRow row{};
    // Only this button is placed against the window. The other two hang on their left neighbour,
    // so moving it moves the whole row.
    row.previous = menus.CreateMenuObject("menu_button", Hx::Vec2(0.13f, 0.0325f), Hx::Vec2(-0.05f, 0.09f),
                                          "< Previous", active ? 72 : 0, 0, 1);
    row.go = menus.AddRightOf(row.previous, "Go", "menu_button", active ? 74 : 0, Gap);
    row.next = menus.AddRightOf(row.go, "Next >", "menu_button", active ? 73 : 0, Gap);
    return row;
}

// "Back" in the bottom-left corner.
Hx::GameObject* AddBackButton(MenuManager_& menus, int action)
{
    return menus.CreateMenuObject("menu_button", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.03f), "Back",
                                  action, 1, 1);
}

} // namespace

void MenuManager_::CreateLevelSelectMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageLevelSelect;
    page.alpha = 1.0f;
    page.locked = false;
    page.defaultIndex = 0;
    int defaultIndex = 0;

    AddPageTitle("Arcade");
    // The bracketed texts are placeholders that stay until UpdateLevelSelectMenu replaces them
    // through the two registered names.
    Hx::GameObject* levelTitle =
        AddTitles(*this, "<Selected Level Set Title>", "Selected Level Set Title", "<Selected Level Title>",
                  "Selected Level Title", Hx::Vec2(0.15f, 0.03375f));
    const BrowseRow row = AddBrowseRow(*this, true);
    Hx::GameObject* previous = row.previous;
    Hx::GameObject* go = row.go;
    Hx::GameObject* next = row.next;
    Hx::GameObject* vehicles = AddBelow(previous, "Vehicles", "menu_button", 81, Gap);
    Hx::GameObject* results = AddRightOf(vehicles, "Results", "menu_button", 50, Gap);
    Hx::GameObject* ghosts = AddRightOf(results, " Ghost Replays", "menu_toggle", 85, Gap);
    Hx::NamedVariables* variables = Hx::NamedVariables::GetInstance();
    // Ghosts are on when there is no variable store, and a variable that does not exist yet is
    // created as "1". Text that atoi cannot read counts as 0 and switches the toggle off.
    MakeToggle(ghosts,
               !variables || std::atoi(variables->GetOrCreate("Ghosts Enabled", "1")->GetText().CStr()) != 0);
    // The two rows form a grid of three columns: "< Previous" over "Vehicles", "Go" over "Results"
    // and "Next >" over "Ghost Replays".
    LinkHorizontal(previous, go);
    LinkHorizontal(go, next);
    LinkVertical(previous, vehicles);
    LinkVertical(next, ghosts);
    LinkVertical(go, results);

    Hx::GameObject* back = AddBackButton(*this, 11);
    LinkHorizontal(back, previous);
    LinkHorizontal(back, vehicles);
    Hx::GameObject* setsLabel = CreateMenuObject("menu_text", Hx::Vec2(0.1625f, 0.0325f),
                                                 Hx::Vec2(0.1f, 0.25f), "Level Sets", 0, 1, 0);
    MakeLabel(setsLabel);
    Hx::GameObject* lastSet = AddSetButtons(*this, setsLabel, previous, back, defaultIndex);

    MenuPage& top = *GetTopPage();
    // Stays 0 when no set button matched the current set.
    top.defaultIndex = defaultIndex;
    AddBlackBackground(top);
    const float depths[3] = {0.0f, 0.0f, 0.0f};
    AddPictures(top, MeasurePicture(levelTitle, lastSet, previous), depths, "Selected Level Image",
                "Level Locked Image");
    // The focus comes first because the focused button's label is the set name passed on below,
    // and the description has to be registered before that update writes to it.
    FocusDefault(top);
    Register(AddDescription(*this, "Level Description"), "Selected LevelSet Description");
    if (Text* focused = TextOf(top.focus.getNonConst()))
        UpdateLevelSelectMenu(std::string(focused->text));
    // The banner waits in the free slot of the set column, between "Stunt Mode" and "Back", where
    // it covers neither the page's title nor its picture; the column is laid out in heights.
    if (Vo::AchievementDisplayComponent* banner = Vo::AchievementDisplayComponent::Get())
    {
        // Both coordinates are multiples of the height: at 1080 the offset aims at 285.12 and
        // 168.48.
        const Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
        const float height = graphics ? graphics->backBufferSize[1] : 0.0f;
        banner->PushOffset(Vo::AchievementDisplayComponent::OffsetTo(0.264f * height, 0.156f * height));
    }
}

void MenuManager_::UpdateLevelSelectMenu(const std::string& levelSetName)
{
    Debug::Log(__FILE__, __LINE__, "MenuManager_", "UpdateLevelSelectMenu(%s);", levelSetName.c_str());
    Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    // A name that is refused leaves the page showing what it showed before.
    if (!levels || !levels->SetCurrentLevelSet(levelSetName))
        return;
    // A negative number means that no refused "Go" is on display. It is cleared first because the
    // set's own description is written below.
    refusedLevel = -1;
    ShowText("Selected Level Set Title", levelSetName);
    const Vo::LevelSet* set = levels->GetCurrentLevelSet();
    // An empty set is only reported; its title and description are still shown.
    if (set->levels.empty())
        Debug::Warning(
            2, __FILE__, __LINE__, "MenuManager_::UpdateLevelSelectMenu",
            "Invalid level set.  No levels contained within.  Requested set was [%s].  File is [%s].",
            levelSetName.c_str(), set->file.c_str());
    ShowText("Selected LevelSet Description", set->description);
    // A negative current level means none is chosen, and the title and picture of the level then
    // stay as they are.
    if (levels->GetCurrentLevel() >= 0)
        UpdateLevelSelectMenu(levels->GetCurrentLevel());
}

// UpdateLevelSelectPage comes here repeatedly with an unchanged number, so whatever is shown for a
// refused level has to survive a call for that same level.
void MenuManager_::UpdateLevelSelectMenu(int levelNumber)
{
    Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
    if (!levels || levelNumber >= levels->GetNumLevelsInCurrentSet())
        return;
    levels->SetCurrentLevelNumber(levelNumber);
    const Vo::LevelData* level = levels->GetCurrentLevelData();
    if (!level)
    {
        Debug::Warning(2, __FILE__, __LINE__, "MenuManager_::UpdateLevelSelectMenu",
                       "Invalid level.  Number was [%d].", levelNumber);
        return;
    }
    // Shown counting from one: number 2 in a set of ten reads "Name (3/10)".
    ShowText("Selected Level Title", level->name + " (" + std::to_string(levelNumber + 1) + "/" +
                                         std::to_string(levels->GetNumLevelsInCurrentSet()) + ")");
    ShowPicture("Selected Level Image", level->imgFile);
    ShowMesh("Level Locked Image", !Vo::AllLevelData::IsLevelUnlocked(*level));
    // Another level: what a refused "Go" said of the last one gives way to the set's words.
    if (refusedLevel >= 0 && refusedLevel != levelNumber)
    {
        refusedLevel = -1;
        if (const Vo::LevelSet* set = levels->GetCurrentLevelSet())
            ShowText("Selected LevelSet Description", set->description);
    }
}

void MenuManager_::CreateVehicleSelectMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageVehicleSelect;
    page.alpha = 1.0f;
    // Item 0 is the heading, so 1 is the first vehicle's toggle.
    page.defaultIndex = 1;

    Hx::GameObject* heading =
        CreateMenuObject("menu_text", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.25f), "Options", 0, 1, 0);
    MakeLabel(heading);
    const Vo::VehicleList* list = Vo::VehicleList::GetInstance();
    const int vehicleCount = list ? list->GetVehicleCount() : 0;
    Hx::GameObject* first = nullptr;
    Hx::GameObject* last = heading;
    for (int i = 0; i < vehicleCount; ++i)
    {
        // The leading blank is part of the label, and FocusedVehicle cuts off exactly one
        // character before it looks the name up.
        Hx::GameObject* toggle = AddBelow(last, " " + list->vehicles[static_cast<size_t>(i)].name,
                                          "menu_toggle", 98, first ? 0.0f : 0.02f);
        if (!toggle)
            continue;
        // Only the toggle of the current vehicle starts switched on.
        MakeToggle(toggle, i == list->currentIndex);
        if (!first)
        {
            first = toggle;
            ClearNeighbour(first, MenuButton::Up);
        }
        last = toggle;
    }
    Hx::GameObject* back = AddBackButton(*this, 11);
    LinkVertical(last, back);
    LinkVertical(back, first);

    // The picture takes the place it has on the level select page beneath: that page's layout
    // is built again, measured, and removed.
    const size_t kept = GetTopPage()->items.size();
    // Adds two items, the empty set title at index `kept` and the vehicle's name right after it;
    // the removal below depends on these places.
    Hx::GameObject* name =
        AddTitles(*this, "", nullptr, "", "Selected Vehicle Name", Hx::Vec2(0.16f, 0.036f));
    Hx::GameObject* previous = AddBrowseRow(*this, false).previous;
    Hx::GameObject* vehicles = CreateMenuObject("menu_button", Hx::Vec2(0.13f, 0.0325f),
                                                Hx::Vec2(0.075f, 0.02f), "Vehicles", 0, 0, 1);
    AddRightOf(vehicles, "Scores", "menu_button", 0, Gap);
    Hx::GameObject* measureBack = AddBackButton(*this, 0);
    Hx::GameObject* types = CreateMenuObject("menu_text", Hx::Vec2(0.1625f, 0.0325f), Hx::Vec2(0.1f, 0.2f),
                                             "Level Types", 0, 1, 0);
    MakeLabel(types);
    int unusedDefault = 0;
    Hx::GameObject* lastSet = AddSetButtons(*this, types, previous, measureBack, unusedDefault);
    // The depths rise by one from picture to border to lock.
    const float depths[3] = {-20.0f, -19.0f, -18.0f};
    MenuPage& top = *GetTopPage();
    AddPictures(top, MeasurePicture(name, lastSet, previous), depths, "Selected Vehicle Image Name",
                "Vehicle Locked Image");

    // "Selected Vehicle Name" stays: it is the second of the measuring objects.
    auto drop = [&top](size_t at)
    {
        // The object is destroyed before its handle is erased, as the handle is what leads to it.
        if (Hx::GameObject* object = top.items[at].getNonConst(); object && G::Factory)
            G::Factory->DestroyGameObject(object);
        top.items.erase(top.items.begin() + static_cast<std::ptrdiff_t>(at));
    };
    // With 8 items kept, everything from index 10 up goes, taken from the end so that no index
    // shifts. Dropping the second last then removes the empty title at 8, and the vehicle's name
    // moves into its place.
    while (top.items.size() > kept + 2)
        drop(top.items.size() - 1);
    drop(top.items.size() - 2);

    AddPageTitle("Vehicles");
    // Has to stay the last item added, because UpdateVehicleSelectMenu takes the back of items for
    // the description.
    AddDescription(*this, "Vehicle Description");
    FocusDefault(top);
    UpdateVehicleSelectMenu();
}

void MenuManager_::UpdateVehicleSelectMenu()
{
    MenuPage* top = GetTopPage();
    if (!top || !top->focus.getNonConst())
        return;
    // This lock belongs to the level select page beneath and is hidden through its registered
    // name; UpdateLevelSelectMenu sets it again.
    ShowMesh("Level Locked Image", false);
    int index = -1;
    // With the focus on "Back" the name looked up is "ack". When the list has no such vehicle, the
    // page goes on showing the last one.
    const Vo::VehicleInfo* vehicle = FocusedVehicle(*top, index);
    if (!vehicle)
        return;
    const Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    // The player's progress decides; without it the list's own flag does.
    const bool unlocked = player ? player->IsVehicleUnlocked(vehicle->name) : vehicle->unlocked;
    ShowPicture("Selected Vehicle Image Name",
                unlocked ? vehicle->unlocked_img_file : vehicle->locked_img_file);
    ShowText("Selected Vehicle Name", vehicle->name);
    if (Text* description = TextOf(top->items.back().getNonConst()))
    {
        description->text = unlocked ? vehicle->unlocked_description : vehicle->locked_description;
        description->Layout();
    }
    ShowMesh("Vehicle Locked Image", !unlocked);
    if (unlocked)
        return;
    // A locked vehicle can be looked at, never chosen: the toggles keep the current one.
    const Vo::VehicleList* list = Vo::VehicleList::GetInstance();
    // Item i + 1 is the toggle of vehicle i, because the heading is item 0: vehicle 2 sits at item
    // 3. The list needs no null check here, since the vehicle was found through it.
    for (int i = 0; i < list->GetVehicleCount(); ++i)
        if (MenuButton* toggle = MenuButton::Of(top->items[static_cast<size_t>(i) + 1].getNonConst()))
            toggle->value = i == list->currentIndex ? 1.0f : 0.0f;
}

void MenuManager_::UpdateLevelSelectPage(MenuPage& page)
{
    // A move of the focus selects the set first, so the refresh below already works with the new
    // set's level.
    if (Hx::Input_::GetDigitalTriggered("MenuUp") || Hx::Input_::GetDigitalTriggered("MenuDown"))
        ShowFocusedLevelSet(page.focus.getNonConst());
    // Repeated on every call, so a current level that was changed elsewhere reaches the page.
    if (const Vo::AllLevelData* levels = Vo::AllLevelData::GetInstance();
        levels && levels->GetCurrentLevel() >= 0)
        UpdateLevelSelectMenu(levels->GetCurrentLevel());
}

void MenuManager_::ShowFocusedLevelSet(Hx::GameObject* focused)
{
    // "Go", "Next >" and the other buttons name no set: only a set's own button does.
    const MenuButton* button = MenuButton::Of(focused);
    // The label is the set's name just as AddSetButtons passed it, which is why it can serve as
    // the key for the update.
    const Text* text = TextOf(focused);
    if (button && text && button->action == LevelSetAction)
        UpdateLevelSelectMenu(std::string(text->text));
}
