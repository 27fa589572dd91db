#pragma once
#include "hexmoor/text/LocalizedString.h"

#include <string>

// The fixed texts of the menu pages, localised from the table's "menu" and "controls menu"
// categories. Each is cut to its maximum length; the toggles' labels begin with a blank because
// the toggle's box stands in front of the text.
namespace MenuTexts
{

extern Hx::LocalizedString IntercepterDescription;
extern Hx::LocalizedString AvengerDescription;
extern Hx::LocalizedString AvengerUnlockTask;
extern Hx::LocalizedString FriendGroupInfo2;
extern Hx::LocalizedString StoryButton;
extern Hx::LocalizedString ArcadeButton;
extern Hx::LocalizedString AchievementsButton;
extern Hx::LocalizedString ControlsButton;
extern Hx::LocalizedString OptionsButton;
extern Hx::LocalizedString CreditsButton;
extern Hx::LocalizedString QuitGameButton;
extern Hx::LocalizedString PausedText;
extern Hx::LocalizedString ResumeButton;
extern Hx::LocalizedString RestartButton;
extern Hx::LocalizedString HighScoresButton;
extern Hx::LocalizedString MainMenuButton;
extern Hx::LocalizedString ResolutionButton;
extern Hx::LocalizedString RefreshRateButton;
extern Hx::LocalizedString WindowedButton;
extern Hx::LocalizedString VSyncButton;
extern Hx::LocalizedString ToggleHudButton;
extern Hx::LocalizedString ToggleBloomButton;
extern Hx::LocalizedString ToggleMotionBlurButton;
extern Hx::LocalizedString HighQualityButton;
extern Hx::LocalizedString MediumQualityButton;
extern Hx::LocalizedString LowQualityButton;
extern Hx::LocalizedString UseAdvancedControlsButton;
extern Hx::LocalizedString InvertFlightYButton;
extern Hx::LocalizedString ToggleRumbleButton;
extern Hx::LocalizedString MusicVolumeLabel;
extern Hx::LocalizedString SoundEffectsVolumeLabel;
extern Hx::LocalizedString AnnouncerVolumeLabel;
extern Hx::LocalizedString MasterVolumeLabel;
extern Hx::LocalizedString ApplyButtonLabel;
extern Hx::LocalizedString BackButtonLabel;
extern Hx::LocalizedString OnlineGroupButtonLabel;
extern Hx::LocalizedString UpdateGameButtonLabel;
extern Hx::LocalizedString GamepadButtonLabel;
extern Hx::LocalizedString AdvancedButtonLabel;
extern Hx::LocalizedString KeyboardButtonLabel;
extern Hx::LocalizedString QuitGameMenuLabel;
extern Hx::LocalizedString YesButtonLabel;
extern Hx::LocalizedString NoButtonLabel;
extern Hx::LocalizedString QuitToMainMenuMenuLabel;
extern Hx::LocalizedString QuitToCreditsScreenMenuLabel;
extern Hx::LocalizedString RestartLevelMenuLabel;
extern Hx::LocalizedString ConfirmRestartButtonLabel;
extern Hx::LocalizedString QuitConfirmMenuLabel;

// The name of a level of Vo::GraphicsQuality; High's for a number that is no level.
std::string GraphicsQualityName(int level);

} // namespace MenuTexts
