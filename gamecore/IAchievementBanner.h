#pragma once
#include "hexmoor/math/Vec3.h"

namespace Vo
{

// The banner that pops up achievements and unlocks. It belongs to the frontend, which comes
// after the levels; a level whose own prompts hold the banner's place moves it aside through
// this face.
class IAchievementBanner
{
public:
    // Finds the banner, making it when missing; the game sets it at start-up, and until then
    // there is none.
    inline static IAchievementBanner* (*find)() = []() -> IAchievementBanner* { return nullptr; };

    virtual ~IAchievementBanner() = default;

    // Screen offset in pixels; the last one pushed applies.
    virtual void PushOffset(const Hx::Vec3& offset) = 0;
    virtual void PopOffset() = 0;
    // Takes the banner off the screen at once.
    virtual void Hide() = 0;
};

} // namespace Vo
