#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// The tutorial: no race time and no ghosts; its finish fades out at once and it leads into
// the story, or to the next level of its set.
class TutorialLevel : public BaseLevel
{
public:
    void PreBaseLevelLoad() override;
    void PostBaseLevelLoad() override;
    int PostBaseLevelEnter() override;
    void OnUpdate_PostBaseLevel(float dt) override;
    int IsReadyToExit_PostBaseLevel() override;
    void OnRaceFinish_PostBaseLevel(bool real) override;
    void OnMenuButtonUsed_PostBaseLevel(Hx::IMessage* message) override;
};

} // namespace Vo
