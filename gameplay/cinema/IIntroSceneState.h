#pragma once

namespace Vo
{

// What the cinema manager reads of the campaign intro level while its camera circles the
// tower: the level's scene state and how far into it the level is. The intro level
// implements this face; any other current level leaves the spiral's texts alone.
class IIntroSceneState
{
public:
    virtual ~IIntroSceneState() = default;

    virtual int GetSceneState() const = 0;
    virtual float GetStateTimer() const = 0;
    virtual float GetStateDuration() const = 0;
};

} // namespace Vo
