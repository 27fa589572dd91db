/*
 * Creates one object of each level class with new and hands it to the state manager together with
 * a name string. Nothing is kept here: no pointer is stored or deleted after the call, so the
 * objects belong to the manager's side from then on.
 */
#include "game/RegisterLevelTypes.h"

#include "devtools/NewEditorLevel.h"
#include "frontend/MainMenuLevel.h"
#include "hexmoor/levels/GameStateManager_.h"
#include "levels/CampaignIntroLevel.h"
#include "levels/CampaignLevel.h"
#include "levels/CampaignOutroLevel.h"
#include "levels/ChallengeLevel.h"
#include "levels/CreditsLevel.h"
#include "levels/CreditsLevel2.h"
#include "levels/LevelRestarterLevel.h"
#include "levels/NarrativeLevel.h"
#include "levels/SplashLevel.h"
#include "levels/StuntLevel.h"
#include "levels/TutorialLevel.h"
#include "levels/autogen/AutogenLevel.h"

void RegisterLevelTypes(Hx::GameStateManager_& states)
{
    // The name is a literal written apart from the type, so renaming a class does not change the
    // string it is registered under; both have to be edited together.
    states.RegisterLevel(new Vo::CampaignLevel, "Vo::CampaignLevel");
    states.RegisterLevel(new Vo::ChallengeLevel, "Vo::ChallengeLevel");
    states.RegisterLevel(new Vo::TutorialLevel, "Vo::TutorialLevel");
    states.RegisterLevel(new Vo::LevelRestarterLevel, "Vo::LevelRestarterLevel");
    states.RegisterLevel(new Vo::StuntLevel, "Vo::StuntLevel");
    states.RegisterLevel(new Vo::SplashLevel, "Vo::SplashLevel");
    states.RegisterLevel(new Vo::NarrativeLevel, "Vo::NarrativeLevel");
    states.RegisterLevel(new Vo::MainMenuLevel, "Vo::MainMenuLevel");
    states.RegisterLevel(new Vo::CreditsLevel2, "Vo::CreditsLevel2");
    states.RegisterLevel(new Vo::CampaignIntroLevel, "Vo::CampaignIntroLevel");
    states.RegisterLevel(new Vo::CampaignOutroLevel, "Vo::CampaignOutroLevel");
    // CreditsLevel is declared outside namespace Vo, so its name carries no prefix; it is a
    // separate class from Vo::CreditsLevel2 above.
    states.RegisterLevel(new CreditsLevel, "CreditsLevel");
    states.RegisterLevel(new Vo::AutogenLevel, "Vo::AutogenLevel");
    states.RegisterLevel(new Vo::NewEditorLevel, "Vo::NewEditorLevel");
    // A level asked for before it is built brings the player back to the main menu.
    states.SetFallbackLevel("MainMenuLevel");
}
