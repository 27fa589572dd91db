#pragma once

namespace Vo
{

// What the cinema manager reads of the scenes' camera (component 93 on the current camera
// object) to pick its texts and post-process values. The camera implements this face.
class ISpinFocusStages
{
public:
    virtual ~ISpinFocusStages() = default;

    // 0 the spiral, 1 to 4 the fly-through, 5 and above set by the outro.
    virtual int GetStage() const = 0;
    // The position on the spiral, 0 to 1.
    virtual float GetTVal() const = 0;
    // The current fly-through stage's time over its duration, 0 to 1.
    virtual float GetStageProgress() const = 0;
    // The time on the outro path over its duration, 0 to 1.
    virtual float GetOutroProgress() const = 0;
};

} // namespace Vo
