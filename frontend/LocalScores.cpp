#include "frontend/LocalScores.h"

namespace Vo
{

LocalScores* LocalScores::instance = nullptr;

LocalScores::LocalScores()
{
    instance = this;
}

LocalScores::~LocalScores()
{
    if (instance == this)
        instance = nullptr;
}

void LocalScores::ImportOldScoresFile()
{
}

int LocalScores::ComputeLocalRank(float) const
{
    return -1;
}

} // namespace Vo
