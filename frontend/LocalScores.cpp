#include "frontend/LocalScores.h"

namespace Vo
{

LocalScores* LocalScores::instance = nullptr;

LocalScores::LocalScores()
{
    ranks.fill(-1);
    instance = this;
}

LocalScores::~LocalScores()
{
    if (instance == this)
        instance = nullptr;
}

void LocalScores::ImportOldScoresFile() {}
void LocalScores::LoadScoresForLevel(const std::string&) {}
bool LocalScores::LoadScoreSet(const Hx::HexialValue*, bool) { return false; }
bool LocalScores::SaveScoreSet(const std::string&, int) { return false; }
bool LocalScores::SaveAllScoreSets() { return false; }
ScoreSet* LocalScores::GetScoreSet(const std::string&, int, bool) { return nullptr; }
void LocalScores::SetCurrentResult(int, float) {}
int LocalScores::ComputeLocalRank(float) { return -1; }
int LocalScores::GetCurrentResultRank(int) { return -1; }
bool LocalScores::CommitCurrentResult() { return false; }
void LocalScores::UploadCurrentResult() {}
void LocalScores::InvalidateRanks() { ranks.fill(-1); }
void LocalScores::StoreLocalGhost() {}
void LocalScores::QueueOnlineGhostDownloads(const std::string&) {}
int LocalScores::NextCategory(int, int) { return ScoreCategory_Online; }
const char* LocalScores::GetCategoryName(int) { return "INVALID_CATEGORY"; }
const char* LocalScores::GetPlaceText(int) { return "INVALID"; }
const char* LocalScores::GetMonthName(int) { return "???"; }
std::string LocalScores::GetLocalGhostPath(const std::string&, int) const { return ""; }
std::string LocalScores::GetOnlineGhostPath(const std::string&, int) const { return ""; }

} // namespace Vo
