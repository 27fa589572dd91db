/*
 * Switches between the two exposure methods and picks a full-screen debug view from the keyboard.
 * ReadDeveloperKeys leaves the choice in debugViewMode, with 0 for no view, and DrawDebugView uses
 * that number as an index into its table of effects, so the two tables must be changed together.
 */
#include "graphics/GraphicsManager_.h"

#include "graphics/resources/EffectResource.h"
#include "graphics/resources/ResourceManager_.h"
#include "hexmoor/input/Input_.h"

#include <cstdio>
#include <iterator>

namespace Vo
{

// Keys are read in this order; a later one wins. Pressing the key of the view on show
// turns the view off.
void GraphicsManager_::ReadDeveloperKeys()
{
    if (Hx::Input_::GetKeyStateTriggered(Hx::key_NUMPAD6))
    {
        newExposure = !newExposure;
        std::printf(newExposure ? "Using NEW exposure\n" : "Using OLD exposure\n");
    }
    static const struct
    {
        int key;
        // Index into the views table of DrawDebugView: 9 shows screenmotion.fx.
        int mode;
    } viewKeys[] = {{Hx::key_F5, DepthView}, {Hx::key_F6, 2}, {Hx::key_F7, 3}, {Hx::key_F8, 4},
                    {Hx::key_F9, 9},         {Hx::key_8, 6},  {Hx::key_9, 7},  {Hx::key_0, 8}};
    for (const auto& viewKey : viewKeys)
        if (Hx::Input_::GetKeyStateTriggered(viewKey.key))
            debugViewMode = debugViewMode == viewKey.mode ? 0 : viewKey.mode;
}

void GraphicsManager_::DrawDebugView()
{
    static const char* const views[] = {
        nullptr,          "screendepth.fx",     "screenid.fx",         "screennormals.fx",
        "screenlight.fx", "screenintensity.fx", "screenintensity2.fx", "screenbloom.fx",
        "screenblur.fx",  "screenmotion.fx"};
    // Entry 0 is null and the table has ten entries, so 1 to 9 get through.
    if (debugViewMode <= 0 || debugViewMode >= static_cast<int>(std::size(views)))
        return;
    if (debugViewMode == 6)
    {
        // The halved level is for this one draw; without the restore each frame would halve it
        // again.
        const float saved = lightMipLevel;
        lightMipLevel *= 0.5f;
        DrawFullscreenEffect(views[debugViewMode]);
        lightMipLevel = saved;
        return;
    }
    DrawFullscreenEffect(views[debugViewMode]);
}

} // namespace Vo
