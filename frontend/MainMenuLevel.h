#pragma once
#include "hexmoor/math/Vec3.h"
#include "hexmoor/math/Vec4.h"
#include "levels/SceneLevel.h"

#include <string>

namespace Vo
{

// The level behind the main menu: the menu scene with the chosen car on show and a slow
// camera pan, the title logo, and the menu pages over it. The scene fades in from black and
// the main menu page opens in the first frame.
class MainMenuLevel : public SceneLevel
{
public:
    static constexpr const char* LevelFile = "Levels/an_menu_level.xml";

    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    // Replaces "cardummy" and "cardummyfly" by new objects of the two blueprints, in their
    // place; a missing one is left out.
    void PlaceMenuCars(const char* groundBlueprint, const char* flyingBlueprint);
    // The title's position and scale on a width x height screen.
    static Hx::Vec3 TitlePosition(float width, float height);
    static Hx::Vec3 TitleScale(float height);

    float GetTitleOpacity() const { return titleOpacity; }
    float GetSceneFade() const { return sceneFade; }
    const std::string& GetShownVehicle() const { return shownVehicle; }
    bool IsMenuCreated() const { return menuCreated; }

private:
    void ApplyCover();
    // The camera of the vehicle: creates its object, names it and starts its pan.
    Hx::GameObject* CreateMenuCamera(const char* blueprint, const char* name);
    void FollowVehicle();
    void OpenMainMenu();
    void UpdateTitle(float dt);

    Hx::Vec4 coverColor;
    float coverTimer = 0.0f;
    float coverTime = 0.25f;
    bool menuCreated = false;
    float titleOpacity = 0.0f;
    float sceneFade = 0.0f;
    float sceneFadeRate = 1.0f;
    std::string shownVehicle;
};

} // namespace Vo
