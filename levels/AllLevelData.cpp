#include "levels/AllLevelData.h"

namespace Vo
{

AllLevelData* AllLevelData::instance = nullptr;

AllLevelData::AllLevelData()
{
    instance = this;
}

AllLevelData::~AllLevelData()
{
    if (instance == this)
        instance = nullptr;
}

void AllLevelData::LoadLevelSets()
{
}

} // namespace Vo
