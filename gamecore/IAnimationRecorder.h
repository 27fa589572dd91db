#pragma once

namespace Vo
{

// What the car tells the replay recorder on its object (component 86) as its wing animation
// switches direction. The recorder belongs to the levels, a library above the car; it
// implements this face.
class IAnimationRecorder
{
public:
    virtual ~IAnimationRecorder() = default;

    virtual void RecordAnimationForward() = 0;
    virtual void RecordAnimationReverse() = 0;
};

} // namespace Vo
