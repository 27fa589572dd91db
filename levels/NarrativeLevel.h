#pragma once
#include "hexmoor/math/Vec2.h"
#include "hexmoor/objects/GameObjectHandle.h"
#include "levels/SceneLevel.h"

#include <string>
#include <vector>

namespace Vo
{

// The story before the campaign: three pages, each a full-screen picture with a text picture
// over it, faded in and out in turn; any key skips to the story's first level.
class NarrativeLevel : public SceneLevel
{
public:
    enum Phase : int
    {
        FadingIn = 0,
        Holding = 1,
        FadingOut = 2,
    };

    void VLoad() override;
    void VUnload() override;
    int VTransitionIn(float dt) override;
    void VOnUpdate(float dt) override;

    void ShowNextPage();
    // The second level set's first level, through the catalogue.
    void StartStory();
    // The x and y scale of a page on a width x height screen: it covers the screen at 16:10
    // and the excess is cut off.
    static Hx::Vec2 PageScale(float width, float height);

    int GetNextPageName() const { return nextPageName; }
    int GetPhase() const { return phase; }
    const Hx::GameObjectHandle& GetPicture() const { return picture; }
    const Hx::GameObjectHandle& GetText() const { return text; }

private:
    void DriftText();

    std::vector<std::string> pageNames;
    Hx::GameObjectHandle picture;
    Hx::GameObjectHandle text;
    int nextPageName = 0;
    int phase = FadingIn;
    float holdTimer = 0.0f;
    float pictureBrightness = 0.0f;
    // Rises and falls with the page; the text pictures draw at their own colour.
    float textFade = 0.0f;
    float holdTime = 3.0f;
};

} // namespace Vo
