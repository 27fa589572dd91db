/*
 * Talks HTTP to the game's site through libcurl. The update check blocks its caller, while the
 * score table, the ghosts and the score upload run side by side in one multi handle that VUpdate
 * drives. A request method sets up a transfer and returns; VUpdate later passes its result to the
 * matching completion method, which frees the handle and sets the status text and flags for
 * callers to poll. Ghosts wait in a queue and load one at a time into a partial file, which takes
 * the final name only after its checks. VInitialize has to run before any of these background
 * requests.
 */
#include "online/SiteConn.h"

#include "frontend/LocalScores.h"
#include "frontend/PlayerData.h"
#include "frontend/UserFolders.h"
#include "hexmoor/core/ConfigFile.h"
#include "hexmoor/core/ErrorBox.h"
#include "hexmoor/data/HexialDataMap.h"
#include "hexmoor/data/HexialValue.h"
#include "levels/AllLevelData.h"
#include "levels/GhostFile.h"
#include "levels/GhostScoreId.h"
#include "levels/LevelData.h"
#include "levels/ReplayLoadedFile.h"
#include "levels/ReplayManager_.h"
#include "levels/ReplayRecording.h"
#include "platform/RemoveFile.h"
#include "platform/RenameFile.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Vo
{

namespace
{

// Used when tarvic.ini gives no UrlBase: a server on this same machine. Request paths are appended
// directly, so a base needs its closing slash.
constexpr const char* DefaultUrlBase = "http://127.0.0.1:8642/";
constexpr const char* NetDisabledText = "Internet connectivity disabled.|Edit tarvic.ini to re-enable.";

using MapPointer = std::unique_ptr<Hx::HexialDataMap>;

// The reply's data map, or null when nothing arrived or it does not parse.
MapPointer ParseReply(const SiteConn::ReplyBuffer& reply, const char* source)
{
    // ReceiveIntoBuffer ends the text with a zero byte, which is why the parser can be given it
    // without a length.
    if (reply.count < 1)
        return nullptr;
    return MapPointer(Hx::HexialDataMap::parseXmlFromBuffer(reply.text, source));
}

// A key among the root's children, only of the kind asked for.
const Hx::HexialValue* ReplyKey(const Hx::HexialDataMap* map, const char* key, int kind)
{
    // A null map is accepted, so callers can pass on a failed parse unchecked. A key of the wrong
    // kind counts as missing.
    const Hx::HexialValue* root = map ? map->getRoot() : nullptr;
    if (!root || !root->hasChildren())
        return nullptr;
    const Hx::HexialValue* value = root->findChild(key);
    return value && value->getKind() == kind ? value : nullptr;
}

// Leaves the output untouched when the key is missing, so whatever the caller put there beforehand
// serves as the default.
bool ReadReplyString(const Hx::HexialDataMap* map, const char* key, std::string& out)
{
    const Hx::HexialValue* value = ReplyKey(map, key, Hx::HexialString);
    if (value)
        out = value->getText();
    return value != nullptr;
}

// The level's record in the current set: its score style decides how the site ranks.
bool IsTimeRanked(const std::string& levelFile)
{
    const AllLevelData* levels = AllLevelData::GetInstance();
    const LevelSet* set = levels ? levels->GetCurrentLevelSet() : nullptr;
    const LevelData* level = set ? set->FindLevel(levelFile) : nullptr;
    // Only the lowest bit counts: style 3 is time-ranked, style 2 is not. A level that is not
    // found counts as not time-ranked.
    return level && (level->scoreStyle & 1) != 0;
}

// libcurl copies both the name and the content, so temporaries may be passed. The content ends at
// its first zero byte.
bool AddFormPart(curl_mime* form, const char* name, const std::string& content)
{
    curl_mimepart* part = curl_mime_addpart(form);
    return part && curl_mime_name(part, name) == CURLE_OK &&
           curl_mime_data(part, content.c_str(), CURL_ZERO_TERMINATED) == CURLE_OK;
}

} // namespace

// All time-outs are in milliseconds, and each can be overridden in the NetComm section. Without
// user folders the temporary ghost location is left unset, and UploadScoreWithGhost refuses to
// send while it is empty.
SiteConn::SiteConn()
{
    Hx::ConfigFile ini("tarvic");
    ini.SetSection("Options");
    allowNetComm = ini.ReadBool("AllowNetComm", true);
    allowNetGhostData = ini.ReadBool("AllowNetGhostData", true);
    ini.SetSection("NetComm");
    urlBase = ini.ReadString("UrlBase", DefaultUrlBase);
    verboseTransfers = ini.ReadBool("VerboseTransfers", false);
    getUpdateInfoConnectTimeout = ini.ReadInt("GetUpdateInfoConnectTimeout", 4000);
    getUpdateInfoTransferTimeout = ini.ReadInt("GetUpdateInfoTransferTimeout", 4000);
    getScoreTableConnectTimeout = ini.ReadInt("GetScoreTableConnectTimeout", 4000);
    getScoreTableTransferTimeout = ini.ReadInt("GetScoreTableTransferTimeout", 7000);
    getGhostConnectTimeout = ini.ReadInt("GetGhostConnectTimeout", 4000);
    getGhostTransferTimeout = ini.ReadInt("GetGhostTransferTimeout", 20000);
    pushScoreConnectTimeout = ini.ReadInt("PushScoreConnectTimeout", 4000);
    pushScoreTransferTimeout = ini.ReadInt("PushScoreTransferTimeout", 20000);
    if (const UserFolders* folders = UserFolders::GetInstance())
        tempGhostLocation = folders->GetPath(UserFolder_TempGhostLocation);
    // Stands until the first update check writes its own description.
    updateInfo.description = "Couldn't connect to " + HostName(urlBase);
    // Has to come before any other libcurl call; the destructor holds the matching cleanup.
    curl_global_init(CURL_GLOBAL_DEFAULT);
}

SiteConn::~SiteConn()
{
    // A null multi means VShutdown has already run or VInitialize never did. The global cleanup
    // comes last because every handle has to be gone by then.
    if (multi)
        VShutdown();
    CloseGhostFile();
    curl_global_cleanup();
}

void SiteConn::VInitialize()
{
    // Earlier handles are overwritten, not freed, so a second call needs a VShutdown in between.
    multi = curl_multi_init();
    runningTransfers = 0;
    scoreTableHandle = ghostHandle = uploadHandle = nullptr;
    scoreTableDone = scoreTableSucceeded = ghostDownloadsDone = uploadSucceeded = false;
    ghostsArrived = 0;
    infiniteHeatNoUpload = false;
    published = this;
}

// Transfers still running end without their completions; their handles go with the multi.
void SiteConn::VShutdown()
{
    // Another connection may have published itself since, and its pointer must survive this one's
    // shutdown.
    if (published == this)
        published = nullptr;
    for (CURL** handle : {&scoreTableHandle, &ghostHandle, &uploadHandle})
        RemoveTransfer(*handle);
    // The form is freed after its upload handle, which may read from it for as long as it exists.
    // A null form is fine here.
    curl_mime_free(uploadForm);
    uploadForm = nullptr;
    CloseGhostFile();
    // Only the front request can have a partial file on disk, because later ones are opened when
    // their turn comes. The file was closed just above, since Windows does not delete a file that
    // is held open.
    if (!ghostQueue.empty())
        Platform::RemoveFile(ghostQueue.front().destinationPath + PartialSuffix);
    curl_multi_cleanup(multi);
    multi = nullptr;
    runningTransfers = 0;
}

void SiteConn::VUpdate(float)
{
    if (!multi)
        return;
    // A null handle with a waiting request means the previous ghost has ended. The completion
    // method pops that request, so the following one starts in the next update.
    if (!ghostHandle && !ghostQueue.empty())
        StartNextGhostDownload();
    if (ghostHandle || uploadHandle || scoreTableHandle)
    {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK)
            Hx::ShowErrorBox(__FILE__, __LINE__,
                             "cURL returned an error while trying to... do something (multi_perform).");
        runningTransfers = running;
    }
    // Fewer running than started: one ended. A transfer added and finished within the same
    // perform never lowers the count from one frame to the next, so that is not the test.
    const int32_t started = (ghostHandle ? 1 : 0) + (uploadHandle ? 1 : 0) + (scoreTableHandle ? 1 : 0);
    // With a ghost and a score table under way, started is 2; once one ends, libcurl reports 1
    // running and the messages are read. The completion methods clear their handles, which brings
    // the two counts level again.
    if (runningTransfers < started)
    {
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi, &left))
        {
            if (message->msg != CURLMSG_DONE)
                continue;
            // Handle and result are taken out first, because removing the transfer in a completion
            // method invalidates the message.
            CURL* handle = message->easy_handle;
            const int result = TransferResult(handle, message->data.result);
            if (handle == ghostHandle)
            {
                // The flag speaks for this one ghost: with more waiting, StartNextGhostDownload
                // clears it in the next update, while ghostsArrived keeps counting.
                ghostDownloadsDone = OnGhostDownloadDone(result);
                if (ghostDownloadsDone)
                {
                    ++ghostsArrived;
                    ghostStatus = "Ghost download complete.";
                }
            }
            else if (handle == uploadHandle)
            {
                // True only when the site accepted the score; a transfer that merely arrived is
                // not enough.
                uploadSucceeded = OnUploadDone(result);
                if (uploadSucceeded)
                    uploadStatus = "Ghost upload complete.";
            }
            else if (handle == scoreTableHandle)
            {
                scoreTableStatus = "Score table download complete.";
                OnScoreTableDone(result);
            }
        }
    }
}

// Returns a handle that belongs to the caller and is not yet in the multi, so it also suits the
// blocking update check. A given reply has to outlive the transfer, because libcurl keeps its
// address. Without one the caller must set its own write function, or libcurl prints the body to
// standard output.
CURL* SiteConn::NewTransfer(const std::string& url, int32_t connectTimeout, int32_t transferTimeout,
                            ReplyBuffer* reply)
{
    CURL* handle = curl_easy_init();
    if (!handle)
        return nullptr;
    curl_easy_setopt(handle, CURLOPT_VERBOSE, verboseTransfers ? 1L : 0L);
    curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeout));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(transferTimeout));
    // Time-outs by signal would interrupt the whole game; libcurl's resolver thread needs none.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (reply)
    {
        // Emptied here so that a reply without a body reads as an empty string and not as the
        // previous answer.
        reply->count = 0;
        reply->text[0] = 0;
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &SiteConn::ReceiveIntoBuffer);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, reply);
    }
    return handle;
}

// libcurl counts a delivered error page as success, so the HTTP status is checked too: 404 becomes
// CURLE_HTTP_RETURNED_ERROR, 204 stays CURLE_OK. A redirect is an error as well, since NewTransfer
// does not ask for it to be followed. A transport failure keeps its own code. The handle must
// still exist, so this runs before it is removed.
int SiteConn::TransferResult(CURL* handle, int result)
{
    long status = 0;
    if (result == CURLE_OK && curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
        (status < 200 || status > 299))
        return CURLE_HTTP_RETURNED_ERROR;
    return result;
}

// Takes the handle by reference and nulls it, because a null member is how the rest of the class
// knows that nothing is running. A transfer removed early gets no completion, so whoever cancels
// one has to set its flags. libcurl wants the handle out of the multi before it is freed.
void SiteConn::RemoveTransfer(CURL*& handle)
{
    if (!handle)
        return;
    if (multi)
        curl_multi_remove_handle(multi, handle);
    curl_easy_cleanup(handle);
    handle = nullptr;
}

std::string SiteConn::UniqueId()
{
    PlayerData* player = PlayerData::GetInstance();
    if (!player)
        return "";
    // Comes before the read so that the id sent is one the player data has just ensured.
    player->EnsureValidUniqueId();
    return player->GetUniqueId();
}

std::string SiteConn::ConnectionFailedText() const
{
    return "Couldn't connect to " + HostName(urlBase) +
           "|Check your Internet connection.|Server could also be overloaded.";
}

// Blocks until the site answers or the time runs out, and does not need VInitialize. At launch
// both time-outs are halved, 4000 ms to 2000 ms, to keep the start short. The defaults are written
// before the reply is looked at, so a failed check still leaves a description to show.
void SiteConn::CheckForUpdate(bool atLaunch)
{
    int32_t connectTimeout = getUpdateInfoConnectTimeout;
    int32_t transferTimeout = getUpdateInfoTransferTimeout;
    if (atLaunch)
    {
        connectTimeout /= 2;
        transferTimeout /= 2;
    }
    // With communication disabled the address is still built but not used, and no unique id is
    // asked for.
    const std::string url = urlBase + "game_conn/upcheck.php?base_version=" + ProtocolVersion +
                            "&uuid=" + (allowNetComm ? UniqueId() : "") +
                            (atLaunch ? "&aid=game%20launch" : "");
    ReplyBuffer reply;
    bool answered = false;
    if (allowNetComm)
        if (CURL* handle = NewTransfer(url, connectTimeout, transferTimeout, &reply))
        {
            // The transfer ends inside this call, which is why a reply buffer on the stack is
            // enough.
            answered = TransferResult(handle, curl_easy_perform(handle)) == CURLE_OK;
            curl_easy_cleanup(handle);
        }

    updateInfo.upgradeAvailable = false;
    updateInfo.description =
        allowNetComm ? ConnectionFailedText()
                     : "You've disabled Internet communications.|Please edit tarvic.ini to re-enable.";
    // Without a usable reply this stays the site's base address.
    updateInfo.downloadAddress = urlBase;
    const MapPointer map = answered ? ParseReply(reply, "update check") : nullptr;
    if (!map)
        return;
    if (const Hx::HexialValue* upgrade = ReplyKey(map.get(), "UpgradeAvailable", Hx::HexialBoolean))
        updateInfo.upgradeAvailable = upgrade->getInteger() != 0;
    ReadReplyString(map.get(), "Description", updateInfo.description);
    std::string targetVersion;
    // The version goes into an address the browser opens: it travels escaped.
    if (ReadReplyString(map.get(), "TargetVersion", targetVersion))
        updateInfo.downloadAddress = Escape(targetVersion);
    updateInfo.downloadAddress = urlBase + "download.php?version=" + updateInfo.downloadAddress;
    ReadReplyString(map.get(), "motd", updateInfo.messageOfTheDay);
    // Reads link1 to link3. A name, such as link1Name, is taken only when its address came too, so
    // an old address does not get a new name.
    for (int link = 0; link < 3; ++link)
    {
        const std::string key = "link" + std::to_string(link + 1);
        if (ReadReplyString(map.get(), key.c_str(), updateInfo.linkAddresses[link]))
            ReadReplyString(map.get(), (key + "Name").c_str(), updateInfo.linkNames[link]);
    }
    // Set only after a reply was parsed; a failed check leaves the flag as it was.
    updateInfoReceived = true;
}

// Returns at once; callers wait for scoreTableDone and then look at scoreTableSucceeded. The level
// and the ghost wish are kept in members because OnScoreTableDone needs them some frames later.
void SiteConn::RequestScoreTable(const std::string& levelFile, bool alsoGhosts)
{
    // A table still on its way is replaced by the new request.
    RemoveTransfer(scoreTableHandle);
    scoreTableDone = scoreTableSucceeded = false;
    scoreTableReply.count = 0;
    alsoDownloadGhosts = alsoGhosts;
    requestedLevelFile = levelFile;
    ghostDownloadsDone = false;
    ghostsArrived = 0;
    scoreTableStatus = "Downloading score data...";
    if (!allowNetComm || !multi)
    {
        // Done without success, so a caller that polls sees the refusal at once instead of waiting
        // for a transfer that never starts.
        scoreTableStatus = NetDisabledText;
        scoreTableDone = true;
        return;
    }
    const PlayerData* player = PlayerData::GetInstance();
    const std::string url = urlBase + "game_conn/score_get.php?v=" + ProtocolVersion +
                            "&lsi=" + Escape(levelFile) +
                            "&fgsi=" + Escape(player ? player->GetFriendGroup() : "") +
                            "&itb=" + (IsTimeRanked(levelFile) ? "1" : "0") + "&uuid=" + UniqueId();
    // The reply buffer is a member here, since the transfer goes on long after this method
    // returns.
    scoreTableHandle =
        NewTransfer(url, getScoreTableConnectTimeout, getScoreTableTransferTimeout, &scoreTableReply);
    // A failed creation and a failed add end the same way: RemoveTransfer accepts the null handle
    // of the first and frees the handle of the second.
    if (!scoreTableHandle || curl_multi_add_handle(multi, scoreTableHandle) != CURLM_OK)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__,
                         "cURL returned an error while trying to get scores (add_handle).");
        RemoveTransfer(scoreTableHandle);
        scoreTableStatus = std::string("Score table download failed.|") + CurlCodeToText(CURLE_FAILED_INIT);
        scoreTableDone = true;
    }
}

// Ends the transfer first and judges its content after. Done is set whatever the outcome, whereas
// success waits until LocalScores has loaded the table for the requested level. The reply is the
// class's own buffer, so it can still be parsed after the handle is gone.
bool SiteConn::OnScoreTableDone(int result)
{
    bool ok = result == CURLE_OK;
    if (ok)
    {
        scoreTableStatus = "Score table download complete.";
        std::printf("SiteConn> Score table download complete.\n");
    }
    else
    {
        scoreTableStatus = "Score table download failed.|";
        std::printf("SiteConn> cURL error: %s\n", scoreTableStatus.c_str());
    }
    RemoveTransfer(scoreTableHandle);
    scoreTableSucceeded = false;
    scoreTableDone = true;

    if (ok)
    {
        const MapPointer map = ParseReply(scoreTableReply, "score table");
        LocalScores* scores = LocalScores::GetInstance();
        if (!map)
        {
            scoreTableStatus += "Wrong data received from server.";
            ok = false;
        }
        else if (!map->getRoot())
        {
            scoreTableStatus += "Wrong data received while parsing.";
            ok = false;
        }
        // Only a table of the level asked for is taken, and always as its Online table.
        else if (scores && scores->LoadOnlineScoreSet(map->getRoot(), requestedLevelFile))
        {
            scoreTableSucceeded = true;
            if (alsoDownloadGhosts)
                scores->QueueOnlineGhostDownloads(requestedLevelFile);
            // Also reached when no ghosts were asked for, so a caller waiting on
            // ghostDownloadsDone is released either way.
            if (ghostQueue.empty())
            {
                ghostStatus = "No ghosts to download.|Empty score set.";
                ghostDownloadsDone = true;
            }
        }
        else
        {
            scoreTableStatus += "Wrong data received from server.";
            ok = false;
        }
    }
    if (ok)
    {
        scoreTableStatus = "Score data download complete.";
        return true;
    }
    scoreTableStatus += CurlCodeToText(result);
    return false;
}

// Only queues the request; VUpdate starts it when no other ghost is loading. The flag is cleared
// at once, so callers do not take an earlier ghost's end for this one's.
void SiteConn::QueueGhostDownload(int scoreId, const std::string& destinationPath)
{
    ghostQueue.push_back({scoreId, destinationPath});
    ghostDownloadsDone = false;
}

// Needs a non-empty queue, which VUpdate checks, because the front request is read without a test.
bool SiteConn::StartNextGhostDownload()
{
    ghostHandle = nullptr;
    CloseGhostFile();
    ghostDownloadsDone = false;
    ghostStatus = "Downloading ghost...";
    if (!allowNetComm || !allowNetGhostData)
    {
        // The whole queue is dropped, or VUpdate would try again in every frame.
        ghostQueue.clear();
        ghostStatus = NetDisabledText;
        return false;
    }
    const GhostDownloadRequest& request = ghostQueue.front();
    // The bytes go beside the destination, so a ghost already in that slot stays usable until the
    // new one has passed its checks.
    ghostFile = std::fopen((request.destinationPath + PartialSuffix).c_str(), "wb");
    if (!ghostFile)
    {
        ghostStatus = "Failed to write ghost file.";
        return false;
    }
    ghostBytes = 0;
    const std::string url = urlBase + "game_conn/ghost_get.php?v=" + ProtocolVersion +
                            "&score_id=" + std::to_string(request.scoreId) + "&uuid=" + UniqueId();
    ghostHandle = NewTransfer(url, getGhostConnectTimeout, getGhostTransferTimeout, nullptr);
    if (ghostHandle)
    {
        curl_easy_setopt(ghostHandle, CURLOPT_WRITEFUNCTION, &SiteConn::ReceiveIntoGhostFile);
        curl_easy_setopt(ghostHandle, CURLOPT_WRITEDATA, this);
        // This stops a reply whose announced size is too large. ReceiveIntoGhostFile counts the
        // bytes as well, for replies that announce none.
        curl_easy_setopt(ghostHandle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MaxGhostBytes));
    }
    if (!ghostHandle || curl_multi_add_handle(multi, ghostHandle) != CURLM_OK)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__,
                         "cURL returned an error while trying to download a ghost (add_handle).");
        RemoveTransfer(ghostHandle);
        CloseGhostFile();
        // The request refers to the front of the queue, so its path has to be used before the
        // queue is cleared. The file is closed first so that it can be deleted.
        Platform::RemoveFile(request.destinationPath + PartialSuffix);
        ghostQueue.clear();
        ghostStatus = std::string("Ghost download failed.|") + CurlCodeToText(CURLE_FAILED_INIT);
        return false;
    }
    return true;
}

// May be called repeatedly, and has to come before any rename or removal of the partial file.
void SiteConn::CloseGhostFile()
{
    if (ghostFile)
        std::fclose(ghostFile);
    ghostFile = nullptr;
}

// Runs once for a finished ghost and takes its request off the queue whatever the result, so a
// failing ghost cannot block the ones behind it. True means that the ghost is in its slot and
// marked with its score id.
bool SiteConn::OnGhostDownloadDone(int result)
{
    // A copy, because the entry is popped before its path and score id are last used.
    const GhostDownloadRequest request = ghostQueue.empty() ? GhostDownloadRequest() : ghostQueue.front();
    const std::string partial = request.destinationPath + PartialSuffix;
    // Flushed before closing, so that a write that fails late, as on a full disk, is noticed while
    // the result can still be refused.
    const bool written = ghostFile && std::fflush(ghostFile) == 0 && !std::ferror(ghostFile);
    CloseGhostFile();
    RemoveTransfer(ghostHandle);
    if (!ghostQueue.empty())
        ghostQueue.pop_front();

    bool ok = result == CURLE_OK && written && !request.destinationPath.empty();
    if (result == CURLE_OK)
    {
        // The site's bytes replace the slot's ghost only as a ghost the race will play; less
        // than a kilobyte is an error page or an empty reply, not a run. A refused ghost is
        // that one ghost lost: the queue goes on with the next.
        std::vector<uint8_t> bytes;
        ReplayRecording recording;
        std::string reason;
        if (ok && ghostBytes < MinGhostBytes)
            reason = "only " + std::to_string(ghostBytes) + " bytes arrived";
        // The tests run from left to right, so the file is read only after a good transfer of
        // sufficient length, and parsed only after it could be read.
        if (!ok || !reason.empty() || !GhostFile::ReadBytes(partial, bytes) ||
            !ReplayLoadedFile::Playable(bytes, recording, reason))
        {
            std::printf("SiteConn> Ghost %d refused: %s\n", request.scoreId,
                        reason.empty() ? "it could not be written" : reason.c_str());
            ghostStatus = "Recevied bad ghost data.";
            Platform::RemoveFile(partial);
            return false;
        }
        // Between the two steps the slot is the run of no score, so a crash there leaves no
        // ghost raced under a row it is not the run of.
        GhostScoreId::Forget(request.destinationPath);
        // The score id is written only if the rename worked. Should writing the id fail, the ghost
        // stays in its slot but belongs to no score.
        ok = Platform::RenameFile(partial, request.destinationPath) &&
             GhostScoreId::Write(request.destinationPath, request.scoreId);
    }
    if (ok)
    {
        ghostStatus = "Ghost download complete.";
        std::printf("SiteConn> Ghost download complete.\n");
    }
    else
    {
        // With CURLE_OK the transfer itself was fine and the rename or the score id failed, so the
        // text is that of a write error.
        ghostStatus = std::string("Ghost download failed.|") +
                      CurlCodeToText(result == CURLE_OK ? CURLE_WRITE_ERROR : result);
        std::printf("SiteConn> cURL error: %s\n", ghostStatus.c_str());
        Platform::RemoveFile(partial);
    }
    return ok;
}

// Saves the run's ghost to a temporary file and posts it together with the result. Returns at
// once; uploadFinished tells callers that the attempt is over, and the other flags how it went.
// Failures before the transfer starts set it too, so a caller never waits in vain.
void SiteConn::UploadScoreWithGhost(const std::string& levelFile, const std::string& levelName,
                                    const std::string& friendGroup, const std::string& initials, float time,
                                    int score, int biggestTrick)
{
    // A second upload while one runs leaves the running one alone.
    if (uploadHandle)
        return;
    uploadFinished = uploadSucceeded = uploadAccepted = false;
    newScoreId = 0;
    uploadReply.count = 0;
    // No upload handle exists at this point, so nothing can still be reading the old form.
    curl_mime_free(uploadForm);
    uploadForm = nullptr;
    if (!allowNetComm || !multi)
    {
        uploadStatus = NetDisabledText;
        uploadFinished = true;
        return;
    }
    const std::string ghostPath = tempGhostLocation + UploadGhostName;
    ReplayManager_* replays = ReplayManager_::GetInstance();
    // A result goes to the site only with its ghost.
    if (tempGhostLocation.empty() || !replays || !replays->SaveReplayToFile(ghostPath))
    {
        uploadStatus =
            "Ghost upload failed.|The ghost of this run could not be written,|so nothing was sent.";
        std::printf("SiteConn> %s\n", uploadStatus.c_str());
        uploadFinished = true;
        return;
    }
    uploadStatus = "Ghost uploading...";
    uploadHandle = NewTransfer(urlBase + "game_conn/score_upload_with_ghost.php", pushScoreConnectTimeout,
                               pushScoreTransferTimeout, &uploadReply);
    uploadForm = uploadHandle ? curl_mime_init(uploadHandle) : nullptr;
    // Large enough for any float in %f: up to 39 digits, a sign, the point and six decimals.
    char number[64];
    bool built = uploadForm != nullptr;
    // Each step runs only if those before it worked, so one test at the end covers them all. A
    // multipart form carries values as they are, so the site receives these texts in their
    // percent-escaped form.
    built = built && AddFormPart(uploadForm, "lsi", Escape(levelFile));
    built = built && AddFormPart(uploadForm, "ldn", Escape(levelName));
    built = built && AddFormPart(uploadForm, "fgsi", Escape(friendGroup));
    built = built && AddFormPart(uploadForm, "ui", Escape(initials));
    // 61.5 seconds goes out as 61.500000.
    std::snprintf(number, sizeof number, "%f", static_cast<double>(time));
    built = built && AddFormPart(uploadForm, "t", number);
    built = built && AddFormPart(uploadForm, "d", "0");
    std::snprintf(number, sizeof number, "%d", score);
    built = built && AddFormPart(uploadForm, "s", number);
    std::snprintf(number, sizeof number, "%d", biggestTrick);
    built = built && AddFormPart(uploadForm, "bt", number);
    built = built && AddFormPart(uploadForm, "uuid", Escape(UniqueId()));
    curl_mimepart* ghost = built ? curl_mime_addpart(uploadForm) : nullptr;
    // libcurl only notes the path here and reads the file during the transfer, so the temporary
    // ghost has to stay in place until the upload has ended.
    built = ghost && curl_mime_name(ghost, UploadGhostName) == CURLE_OK &&
            curl_mime_filedata(ghost, ghostPath.c_str()) == CURLE_OK &&
            curl_mime_filename(ghost, UploadGhostName) == CURLE_OK &&
            curl_mime_type(ghost, "application/octet-stream") == CURLE_OK;
    built = built && curl_easy_setopt(uploadHandle, CURLOPT_MIMEPOST, uploadForm) == CURLE_OK;
    if (!built || curl_multi_add_handle(multi, uploadHandle) != CURLM_OK)
    {
        Hx::ShowErrorBox(__FILE__, __LINE__,
                         "cURL returned an error while trying to upload a score (add_handle).");
        // The handle goes before the form it may be using, as in every other place that ends an
        // upload.
        RemoveTransfer(uploadHandle);
        curl_mime_free(uploadForm);
        uploadForm = nullptr;
        uploadStatus = std::string("Ghost upload failed.|") + CurlCodeToText(CURLE_FAILED_INIT);
        uploadFinished = true;
    }
}

// Two things have to succeed: the transfer, and the site's own verdict in was_successful. A reply
// that is missing, unreadable or without that key counts as not accepted.
bool SiteConn::OnUploadDone(int result)
{
    const bool ok = result == CURLE_OK;
    if (ok)
    {
        uploadStatus = "Ghost upload complete.";
        std::printf("SiteConn> Ghost upload complete.\n");
    }
    else
    {
        uploadStatus = std::string("Ghost upload failed.|") + CurlCodeToText(result);
        std::printf("SiteConn> cURL error: %s\n", uploadStatus.c_str());
    }
    RemoveTransfer(uploadHandle);
    curl_mime_free(uploadForm);
    uploadForm = nullptr;
    uploadAccepted = false;
    // The default for a reply that gives no reason; desc replaces it when the site refuses the
    // score.
    serverMessage = ConnectionFailedText();
    newScoreId = 0;
    uploadFinished = true;
    const MapPointer map = ok ? ParseReply(uploadReply, "score upload") : nullptr;
    if (const Hx::HexialValue* accepted = ReplyKey(map.get(), "was_successful", Hx::HexialBoolean))
    {
        uploadAccepted = accepted->getInteger() != 0;
        // The id is kept only for an accepted score, so 0 means that there is no new one.
        if (const Hx::HexialValue* id = ReplyKey(map.get(), "new_score_id", Hx::HexialInteger);
            id && uploadAccepted)
            newScoreId = id->getInteger();
        if (!uploadAccepted)
            ReadReplyString(map.get(), "desc", serverMessage);
    }
    // The site's reason for refusing a score is what the player needs to read.
    if (ok && !uploadAccepted)
        uploadStatus = "Ghost upload failed.|" + serverMessage;
    return ok && uploadAccepted;
}

// Does nothing when no table is on its way, so a result that is already in keeps its status and
// flags. Otherwise the flags are set here, because a removed transfer reports no completion.
void SiteConn::CancelScoreTableDownload()
{
    if (!scoreTableHandle)
        return;
    scoreTableStatus = "User cancelled.";
    RemoveTransfer(scoreTableHandle);
    scoreTableDone = true;
    scoreTableSucceeded = false;
}

void SiteConn::CancelUpload()
{
    if (!uploadHandle)
        return;
    uploadStatus = "User cancelled.";
    RemoveTransfer(uploadHandle);
    // Freed only after the handle is gone.
    curl_mime_free(uploadForm);
    uploadForm = nullptr;
    uploadSucceeded = false;
    uploadFinished = true;
}

void SiteConn::CancelGhostDownloads()
{
    if (!ghostHandle)
        return;
    RemoveTransfer(ghostHandle);
    CloseGhostFile();
    // The unfinished file is found through the front request, so it is deleted before the queue is
    // emptied. The status text and ghostDownloadsDone are left as they were.
    if (!ghostQueue.empty())
        Platform::RemoveFile(ghostQueue.front().destinationPath + PartialSuffix);
    ghostQueue.clear();
}

// libcurl calls this for each piece of a reply. Returning less than was offered makes it stop the
// transfer with CURLE_WRITE_ERROR, which is how a reply too long for the buffer ends.
size_t SiteConn::ReceiveIntoBuffer(const char* data, size_t size, size_t count, void* buffer)
{
    auto* reply = static_cast<ReplyBuffer*>(buffer);
    const size_t length = size * count;
    // Keeps one byte for the closing zero: with 10 bytes left, a piece of 9 fits and a piece of 10
    // is refused.
    if (length >= ReplySize - static_cast<size_t>(reply->count))
        return 0;
    std::memcpy(reply->text + reply->count, data, length);
    reply->count += static_cast<int32_t>(length);
    reply->text[reply->count] = 0;
    return length;
}

size_t SiteConn::ReceiveIntoGhostFile(const char* data, size_t size, size_t count, void* conn)
{
    auto* self = static_cast<SiteConn*>(conn);
    const size_t length = size * count;
    // The count never passes the limit, so the difference cannot go negative; a ghost of exactly
    // MaxGhostBytes is still taken.
    if (!self->ghostFile || length > static_cast<size_t>(MaxGhostBytes - self->ghostBytes))
        return 0;
    self->ghostBytes += static_cast<long>(length);
    // A short write returns fewer bytes than were offered, so a full disk also stops the transfer.
    return std::fwrite(data, 1, length, self->ghostFile);
}

std::string SiteConn::HostName(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const size_t end = url.find_first_of(":/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Percent-escapes every byte other than ASCII letters, digits and the four marks below, so a space
// becomes %20. The percent sign is escaped too, as %25, so a text must pass through here only
// once.
std::string SiteConn::Escape(const std::string& text)
{
    static const char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text)
    {
        // Bytes above 127 may be negative as char, and shifting one would then index outside the
        // digit table.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '-' || byte == '.' || byte == '_' || byte == '~')
            escaped += c;
        else
        {
            escaped += '%';
            // The high four bits come first: byte 0xE9 gives 14 and 9, written as %E9.
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 15];
        }
    }
    return escaped;
}

// Besides libcurl's own results this gets codes the class picks itself: the HTTP error from
// TransferResult, a write error for a ghost that could not be stored, and CURLE_FAILED_INIT, which
// falls to the default text. The strings are literals, so callers may keep the pointer.
const char* SiteConn::CurlCodeToText(int code)
{
    switch (code)
    {
    case CURLE_OK:
        return "All is well.";
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Couldn't resolve proxy.|Check your Internet connection|  and try again.";
    case CURLE_COULDNT_RESOLVE_HOST:
        return "Couldn't resolve host.|Check your Internet connection|  and try again.";
    case CURLE_COULDNT_CONNECT:
        return "Couldn't connect to server.|Check your Internet connection.|Server could also be very busy.";
    case CURLE_REMOTE_ACCESS_DENIED:
        return "Remote access denied.|Please inform us of this.|It shouldn't happen.";
    case CURLE_PARTIAL_FILE:
        return "Received only a partial file.|Server could be *very* busy.";
    case CURLE_HTTP_RETURNED_ERROR:
        return "HTTP error.";
    // Also the result when a receiving function turns data away because it is too long.
    case CURLE_WRITE_ERROR:
        return "Write error: getting wrong data.|Please inform the Tarvic team.";
    case CURLE_OPERATION_TIMEDOUT:
        return "Timed out.|Server may be *very* busy.|You could also edit tarvic.ini to|  adjust your "
               "timeout "
               "values.";
    case CURLE_HTTP_POST_ERROR:
        return "HTTP POST error.";
    case CURLE_SEND_ERROR:
        return "SEND error.";
    case CURLE_RECV_ERROR:
        return "RECV error.";
    case CURLE_REMOTE_DISK_FULL:
        return "Remote disk full.|There are a *ton* of players.|We'll work to resolve this,|  but please "
               "inform us.";
    case CURLE_REMOTE_FILE_EXISTS:
        return "Remote file exists.|Please inform us of this.";
    case CURLE_AGAIN:
        return "Socket wasn't ready for SEND/RECV.";
    default:
        return "Failed communication.|Unspecified error.Please inform us of this.";
    }
}

} // namespace Vo
