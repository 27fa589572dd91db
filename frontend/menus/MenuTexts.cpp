/*
 * Defines the menu's text objects once, for the extern declarations that other code links against.
 * Each definition gives a category, a name within it, the English wording and a maximum length.
 * The objects are globals with dynamic initialisation, so a static initialiser in another source
 * file must not read them: C++ does not fix the order between files. GraphicsQualityName works on
 * top of them, turning a quality number into the text of one of three of these objects.
 */
#include "frontend/menus/MenuTexts.h"

#include "graphics/GraphicsQuality.h"

// Made in this order before start-up; each is looked up on its first use.
namespace MenuTexts
{

Hx::LocalizedString IntercepterDescription("menu", "intercepter description",
                                           "A top of the line antivirus car", 128);
Hx::LocalizedString AvengerDescription("menu", "avenger description", "A bad mamba jamba van with flavor",
                                       128);
Hx::LocalizedString AvengerUnlockTask("menu", "avenger unlock task", "Complete the Story to unlock", 128);
// At 59 characters, the English sentence would lose its end under the 24 or 32 used for buttons
// and labels, hence 128 here.
Hx::LocalizedString FriendGroupInfo2("menu", "friend group info 2",
                                     "You can change your Online friend group in the Options menu", 128);
// The limit applies to translations too: the longest English wordings at 24 take 12 characters,
// which leaves a translation about twice that before it is cut.
Hx::LocalizedString StoryButton("menu", "story button", "Story", 24);
Hx::LocalizedString ArcadeButton("menu", "arcade button", "Arcade", 24);
Hx::LocalizedString AchievementsButton("menu", "achievements button", "Achievements", 24);
Hx::LocalizedString ControlsButton("menu", "controls button", "Controls", 24);
Hx::LocalizedString OptionsButton("menu", "options button", "Options", 24);
Hx::LocalizedString CreditsButton("menu", "credits button", "Credits", 24);
Hx::LocalizedString QuitGameButton("menu", "quit game button", "Quit Game", 24);
Hx::LocalizedString PausedText("menu", "paused text", "Paused", 32);
Hx::LocalizedString ResumeButton("menu", "resume button", "Resume", 24);
Hx::LocalizedString RestartButton("menu", "restart button", "Restart", 24);
Hx::LocalizedString HighScoresButton("menu", "high scores button", "High Scores", 24);
Hx::LocalizedString MainMenuButton("menu", "main menu button", "Main Menu", 24);
Hx::LocalizedString ResolutionButton("menu", "resolution button", "Resolution", 24);
Hx::LocalizedString RefreshRateButton("menu", "refresh rate button", "Refresh Rate", 24);
// The leading blank is part of the string and counts towards the 32.
Hx::LocalizedString WindowedButton("menu", "windowed button", " Windowed", 32);
Hx::LocalizedString VSyncButton("menu", "v-sync button", " V-Sync", 32);
Hx::LocalizedString ToggleHudButton("menu", "toggle hud button", " Toggle HUD", 32);
Hx::LocalizedString ToggleBloomButton("menu", "toggle bloom button", " Toggle Bloom", 32);
Hx::LocalizedString ToggleMotionBlurButton("menu", "toggle motion blur button", " Toggle Motion Blur", 32);
// These three also serve as the names GraphicsQualityName returns, so rewording one changes both
// uses.
Hx::LocalizedString HighQualityButton("menu", "high quality button", "High Quality", 32);
Hx::LocalizedString MediumQualityButton("menu", "medium quality button", "Medium Quality", 32);
Hx::LocalizedString LowQualityButton("menu", "low quality button", "Low Quality", 32);
// The category is part of the key: this entry is under "controls menu", while the two toggles
// after it are under "menu". Changing a category here without the table would miss the entry.
Hx::LocalizedString UseAdvancedControlsButton("controls menu", "use advanced controls button",
                                              " Use Advanced Controls", 32);
Hx::LocalizedString InvertFlightYButton("menu", "invert flight y button", " Invert Flight Y Axis", 32);
Hx::LocalizedString ToggleRumbleButton("menu", "toggle rumble button", " Toggle Rumble", 32);
Hx::LocalizedString MusicVolumeLabel("menu", "music volume label", "Music Volume", 32);
// The name, not the wording, is the key, so the two may differ as they do here.
Hx::LocalizedString SoundEffectsVolumeLabel("menu", "sound effects volume label", "SFX Volume", 32);
Hx::LocalizedString AnnouncerVolumeLabel("menu", "announcer volume label", "Announcer Volume", 32);
Hx::LocalizedString MasterVolumeLabel("menu", "master volume label", "Master Volume", 32);
Hx::LocalizedString ApplyButtonLabel("menu", "apply button label", "Apply", 24);
Hx::LocalizedString BackButtonLabel("menu", "back button label", "Back", 24);
Hx::LocalizedString OnlineGroupButtonLabel("menu", "online group button label", "Online Group", 32);
Hx::LocalizedString UpdateGameButtonLabel("menu", "update game button label", "Update Game", 32);
Hx::LocalizedString GamepadButtonLabel("controls menu", "gamepad button label", "Gamepad", 32);
Hx::LocalizedString AdvancedButtonLabel("controls menu", "advanced button label", "Advanced", 32);
Hx::LocalizedString KeyboardButtonLabel("controls menu", "keyboard button label", "Keyboard", 32);
Hx::LocalizedString QuitGameMenuLabel("menu", "quit game menu label", "Quit Game?", 32);
Hx::LocalizedString YesButtonLabel("menu", "yes button label", "Yes", 32);
Hx::LocalizedString NoButtonLabel("menu", "no button label", "No", 32);
Hx::LocalizedString QuitToMainMenuMenuLabel("menu", "quit to main menu menu label", "Quit To Main Menu?", 32);
Hx::LocalizedString QuitToCreditsScreenMenuLabel("menu", "quit to credits screen menu label",
                                                 "Quit To Credits Screen?", 32);
Hx::LocalizedString RestartLevelMenuLabel("menu", "restart level menu label", "Restart Current Level?", 32);
Hx::LocalizedString ConfirmRestartButtonLabel("menu", "confirm restart button label", "Yes, Restart", 32);
Hx::LocalizedString QuitConfirmMenuLabel("menu", "quit confirm menu label", "Quit?", 32);

// Picks the text object by using the level as an array index, after replacing a number that is no
// level with High, so a bad stored setting still yields a name. The caller gets its own
// std::string.
std::string GraphicsQualityName(int level)
{
    // The order must follow the numeric values of the levels, since the index is the level itself.
    // Raising LevelCount without adding an entry still compiles, but leaves a null pointer at the
    // end that the call below would dereference.
    Hx::LocalizedString* const names[Vo::GraphicsQuality::LevelCount] = {
        &HighQualityButton, &MediumQualityButton, &LowQualityButton};
    // The check comes before the indexing, so a number such as -1 never reaches the array.
    return names[Vo::GraphicsQuality::IsLevel(level) ? level : Vo::GraphicsQuality::High]->GetStdString();
}

} // namespace MenuTexts
