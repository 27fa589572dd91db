/*
 * Builds the options page in one pass: items are created in a fixed order, nearly all hung on an
 * earlier one, and the neighbour links between them are laid by hand at the end. Display state is
 * captured and the mode cursor reverted first, since the rows and toggles take their start values
 * from there. Two helpers make the repeated shapes, a choice between arrows and a column of
 * toggles, and report failure through null members or a short list. The builder then stops early,
 * so the final links can index toggles and sliders without testing them.
 */
#include "frontend/MenuManager_.h"

#include "frontend/PlayerData.h"
#include "frontend/menus/MenuButton.h"
#include "frontend/menus/MenuTexts.h"
#include "graphics/GraphicsManager_.h"
#include "hexmoor/objects/GameObject.h"

#include <string>
#include <tuple>
#include <vector>

namespace
{

const Hx::Vec2 LabelScale(0.2f, 0.035f);
const Hx::Vec2 ChoiceScale(0.12f, 0.025f);
const Hx::Vec2 ArrowScale(0.04f, 0.025f);
const Hx::Vec2 BottomScale(0.1625f, 0.0325f);

// A choice shown between its "<" and ">": the label, the choice below it and the two arrows.
struct ArrowChoice
{
    Hx::GameObject* choice = nullptr;
    Hx::GameObject* less = nullptr;
    Hx::GameObject* more = nullptr;
};

// The choice below `above` at `gap`.
ArrowChoice AddArrowChoice(MenuManager_& menus, Hx::GameObject* above, float gap, const std::string& text,
                           const char* objectName, int moreAction, int lessAction)
{
    // All three members start null and stay so when the choice cannot be made, so callers test
    // each of them before using the row.
    ArrowChoice row;
    row.choice = menus.AddBelow(above, text, "menu_button", 0, gap);
    if (!row.choice)
        return row;
    row.choice->NameObject(objectName);
    // AddBelow copies the scale of `above`, which is a wider label or toggle, so the choice gets
    // its own scale here. The arrows in turn copy the choice's scale and are narrowed the same
    // way.
    MenuManager_::SetButtonScale(row.choice, ChoiceScale);
    // The action for ">" comes first in the parameter list: a call ending in 40, 41 puts 40 on ">"
    // and 41 on "<".
    row.less = menus.AddLeftOf(row.choice, "<", lessAction, 0.005f);
    MenuManager_::SetButtonScale(row.less, ArrowScale);
    row.more = menus.AddRightOf(row.choice, ">", "menu_button", moreAction, 0.005f);
    MenuManager_::SetButtonScale(row.more, ArrowScale);
    return row;
}

// Each toggle below the one before; the toggles made, in order.
std::vector<Hx::GameObject*> AddToggles(MenuManager_& menus, Hx::GameObject* first, bool firstOn,
                                        const std::vector<std::tuple<Hx::LocalizedString*, int, bool>>& more,
                                        float gap)
{
    // The caller makes the first toggle because it stands at a fixed offset; the others hang below
    // it and take its scale.
    MenuManager_::MakeToggle(first, firstOn);
    std::vector<Hx::GameObject*> toggles{first};
    for (const auto& [text, action, on] : more)
    {
        Hx::GameObject* next =
            menus.AddBelow(toggles.back(), text->GetStdString(), "menu_toggle", action, gap);
        // The next toggle would have nothing to hang on, so a failure ends the column. The caller
        // notices by the length: one first toggle and four more must give five entries.
        if (!next)
            break;
        MenuManager_::MakeToggle(next, on);
        toggles.push_back(next);
    }
    return toggles;
}

} // namespace

void MenuManager_::CreateOptionsMenu()
{
    MenuPage& page = PushPage();
    page.kind = PageOptions;
    page.alpha = 1.0f;
    // The title is item 0 and the resolution label item 1, so item 2 is the resolution choice. An
    // item created before it would shift this index and the focus set at the end.
    page.defaultIndex = 2;

    MakeLabel(CreateMenuObject("menu_text", Hx::Vec2(0.2f, 0.05f), Hx::Vec2(0.0f, 0.43f),
                               MenuTexts::OptionsButton.GetStdString(), 0, 0, 0));

    // The page shows what the display is now: a resolution browsed to and never applied is
    // forgotten.
    Vo::PlayerData* player = Vo::PlayerData::GetInstance();
    Vo::GraphicsManager_* graphics = Vo::GraphicsManager_::GetInstance();
    // The windowed and V-sync toggles below read the player's values, so the capture has to come
    // before them.
    if (player)
        player->CaptureDisplaySettings();
    std::string resolution;
    std::string refreshRate;
    if (graphics)
    {
        Vo::DisplayModeList& modes = graphics->GetDisplayModeList();
        // Must precede the two name reads, which follow the cursor.
        modes.RevertCursor();
        resolution = modes.GetResolutionName();
        refreshRate = modes.GetRefreshRateName();
    }

    Hx::GameObject* resolutionLabel = CreateMenuObject("menu_text", LabelScale, Hx::Vec2(-0.315f, 0.35f),
                                                       MenuTexts::ResolutionButton.GetStdString(), 0, 0, 0);
    MakeLabel(resolutionLabel);
    const ArrowChoice res = AddArrowChoice(*this, resolutionLabel, -0.015f, resolution, "menu_res", 40, 41);
    // An incomplete row ends the build here, because the refresh rate row hangs on the choice and
    // the later links use both arrows.
    if (!res.choice || !res.less || !res.more)
        return;
    Hx::GameObject* refreshLabel =
        AddBelow(res.choice, MenuTexts::RefreshRateButton.GetStdString(), "menu_text", 0, 0.005f);
    SetButtonScale(refreshLabel, LabelScale);
    MakeLabel(refreshLabel);
    const ArrowChoice freq = AddArrowChoice(*this, refreshLabel, -0.015f, refreshRate, "menu_freq", 42, 43);
    if (!freq.choice || !freq.less || !freq.more)
        return;
    // AddBelow has already linked each choice with the label between the rows. These links replace
    // that, so Up and Down go from choice to choice and from arrow to like arrow, past the label.
    LinkVertical(res.choice, freq.choice);
    LinkVertical(res.less, freq.less);
    LinkVertical(res.more, freq.more);

    // The player's setting wins; without player data the renderer's state is shown, and with
    // neither the toggle is off.
    const bool windowed = player ? player->GetWindowed() : graphics && graphics->windowed;
    const std::vector<Hx::GameObject*> display = AddToggles(
        *this,
        CreateMenuObject("menu_toggle", LabelScale, Hx::Vec2(0.315f, 0.31f),
                         MenuTexts::WindowedButton.GetStdString(), 45, 0, 0),
        windowed,
        {{&MenuTexts::VSyncButton, 46, player ? player->GetVSync() : graphics && graphics->verticalSync},
         {&MenuTexts::ToggleHudButton, 47, !player || player->GetShowHud()},
         {&MenuTexts::ToggleBloomButton, 48, graphics && graphics->bloomEnabled},
         {&MenuTexts::ToggleMotionBlurButton, 49, graphics && graphics->blurEnabled}},
        -0.005f);
    // Without player data, rumble shows as on and the other two as off. Control scheme 1 is the
    // one that counts as advanced.
    const std::vector<Hx::GameObject*> controls =
        AddToggles(*this,
                   CreateMenuObject("menu_toggle", LabelScale, Hx::Vec2(0.315f, -0.08f),
                                    MenuTexts::UseAdvancedControlsButton.GetStdString(), 13, 0, 0),
                   player && player->GetControlScheme() == 1,
                   {{&MenuTexts::InvertFlightYButton, 79, player && player->GetInvertFlightY()},
                    {&MenuTexts::ToggleRumbleButton, 18, !player || player->GetRumble()}},
                   -0.005f);
    // The links below index up to display[4] and controls[2], so a short column must not get past
    // this point.
    if (display.size() != 5 || controls.size() != 3)
        return;

    const struct
    {
        Hx::LocalizedString* label;
        int action;
        float start;
    } volumes[] = {
        {&MenuTexts::MusicVolumeLabel, 19, player ? player->GetMusicVolume() : 0.85f},
        {&MenuTexts::SoundEffectsVolumeLabel, 20, player ? player->GetSfxVolume() : 1.0f},
        {&MenuTexts::AnnouncerVolumeLabel, 21, player ? player->GetAnnouncerVolume() : 1.0f},
        {&MenuTexts::MasterVolumeLabel, 22, player ? player->GetMasterVolume() : 1.0f},
    };
    Hx::GameObject* sliders[4] = {};
    Hx::GameObject* above = nullptr;
    for (int i = 0; i < 4; ++i)
    {
        // Only the first label has a fixed position; each later one hangs under the slider before
        // it, so moving the first moves the whole column.
        Hx::GameObject* label =
            above ? AddBelow(above, volumes[i].label->GetStdString(), "menu_text", 0, -0.015f)
                  : CreateMenuObject("menu_text", LabelScale, Hx::Vec2(-0.315f, 0.1f),
                                     volumes[i].label->GetStdString(), 0, 0, 0);
        MakeLabel(label);
        sliders[i] = AddBelow(label, "", "menu_sliderbar", volumes[i].action, -0.025f);
        if (MenuButton* slider = MenuButton::Of(sliders[i]))
            slider->MakeSlider(volumes[i].start);
        else
            return;
        // Links slider to slider in place of the label in between, which AddBelow had linked to
        // both.
        if (i > 0)
            LinkVertical(sliders[i - 1], sliders[i]);
        above = sliders[i];
    }

    Hx::GameObject* apply = CreateMenuObject("menu_button", BottomScale, Hx::Vec2(-0.19f, 0.11f),
                                             MenuTexts::ApplyButtonLabel.GetStdString(), 44, 0, 1);
    Hx::GameObject* back =
        AddBelow(apply, MenuTexts::BackButtonLabel.GetStdString(), "menu_button", 11, 0.005f);
    Hx::GameObject* group = CreateMenuObject("menu_button", BottomScale, Hx::Vec2(0.19f, 0.11f),
                                             MenuTexts::OnlineGroupButtonLabel.GetStdString(), 88, 0, 1);
    Hx::GameObject* update =
        AddBelow(group, MenuTexts::UpdateGameButtonLabel.GetStdString(), "menu_button", 86, 0.005f);
    // The graphics quality after the page's own items, in the free corner below the control
    // toggles; its name says the level.
    const ArrowChoice quality = AddArrowChoice(
        *this, controls[2], 0.02f,
        MenuTexts::GraphicsQualityName(graphics ? graphics->GetGraphicsQuality() : Vo::GraphicsQuality::High),
        "menu_quality", 102, 103);
    if (!quality.choice || !quality.less || !quality.more)
        return;

    // Later links replace earlier ones of the same neighbour.
    Hx::GameObject* const motionBlur = display[4];
    Hx::GameObject* const advanced = controls[0];
    Hx::GameObject* const rumble = controls[2];
    // All three parts of the refresh rate row lead down to the first slider. Its Up holds one
    // neighbour, so the choice is linked last and wins over the arrows.
    LinkVertical(freq.less, sliders[0]);
    LinkVertical(freq.more, sliders[0]);
    LinkVertical(freq.choice, sliders[0]);
    LinkVertical(motionBlur, advanced);
    // Down from rumble is replaced twice more below and ends on the quality choice; Up from Apply
    // ends on the last slider.
    LinkVertical(rumble, apply);
    LinkVertical(sliders[3], apply);
    // Both toggles get a Left to the same arrow, while the arrow's Right keeps only the later
    // link, display[0]. Swapping the two lines would send Right to V-sync instead.
    LinkHorizontal(res.more, display[1]);
    LinkHorizontal(res.more, display[0]);
    LinkHorizontal(freq.more, display[3]);
    LinkHorizontal(freq.more, display[2]);
    LinkHorizontal(sliders[0], motionBlur);
    LinkVertical(rumble, group);
    LinkVertical(sliders[3], apply);
    // The next line replaces this toggle's Left, so it ends on the third slider and not the
    // second.
    LinkHorizontal(sliders[1], advanced);
    LinkHorizontal(sliders[2], advanced);
    LinkHorizontal(sliders[2], controls[1]);
    LinkHorizontal(sliders[3], rumble);
    LinkHorizontal(apply, group);
    LinkHorizontal(back, update);
    // Down from the lowest button of each column wraps to its top: Back to the resolution choice,
    // Update Game to the windowed toggle.
    LinkVertical(back, res.choice);
    LinkVertical(update, display[0]);
    // Both arrows and the choice lead down to the group button, whose Up must end on the choice,
    // so that link comes last.
    LinkVertical(quality.less, group);
    LinkVertical(quality.more, group);
    LinkVertical(rumble, quality.choice);
    LinkVertical(quality.choice, group);
    // The horizontal links above gave the sliders a Right neighbour, so clearing it any earlier
    // would be undone. The toggles were linked there for the sake of their own Left.
    for (Hx::GameObject* slider : sliders)
        ClearNeighbour(slider, MenuButton::Right);

    MenuPage& top = *GetTopPage();
    // CreatePauseMenu clears `inMainMenu` and adds a backdrop to its own page, so only a page
    // opened from the main menu gets one here.
    if (inMainMenu)
        AddBlackBackground(top);
    // Item 2 exists by now, since the checks above return unless the resolution choice and its
    // arrows were made.
    top.focus = top.items[2];
}
