#pragma once
#include "levels/autogen/EditorPlayRace.h"

namespace Vo
{

// A race on whatever the level editor has open. Its finish only shows the time and blows the
// car up; the run goes on until a restart from the pause menu.
class NewEditorLevel : public EditorPlayRace
{
public:
    void RaceFinish(bool real) override;
    void PreBaseLevelLoad() override { ghostsEnabled = false; }
    void PostBaseLevelLoad() override { SetUpRace(); }
    int PostBaseLevelEnter() override;
    int IsReadyToExit_PostBaseLevel() override;
};

} // namespace Vo
