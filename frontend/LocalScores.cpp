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

void LocalScores::LoadScoresForLevel(const std::string&)
{
}

int LocalScores::ComputeLocalRank(float) const
{
    return -1;
}

} // namespace Vo
