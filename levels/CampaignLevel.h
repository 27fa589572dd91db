#pragma once
#include "levels/BaseLevel.h"

namespace Vo
{

// The ordinary level of a level set: the race, then the next level of the set.
class CampaignLevel : public BaseLevel
{
public:
    int PostBaseLevelEnter() override;
    void OnUpdate_PostBaseLevel(float dt) override;
    // Drops the failed runs shown after the finish.
    int IsReadyToExit_PostBaseLevel() override;
};

} // namespace Vo
