#pragma once
#include "frontend/ISiteConn.h"
#include "hexmoor/core/ISystem.h"

#include <cstdint>
#include <cstdio>
#include <curl/curl.h>
#include <deque>
#include <string>

namespace Vo
{

// The game's client of its web site: the update check at launch (blocking, within its
// time-outs), the download of a level's online table and of the ghosts it lists, and the
// upload of a result with its ghost. Every other transfer runs on one libcurl multi handle
// driven once per frame, never waiting; the pages poll the status texts and flags.
//
// Replies come from the network, so they are held to what the game can use: a status outside
// 2xx is a failure, a reply is at most ReplySize - 1 bytes, a ghost at least MinGhostBytes, at
// most MaxGhostBytes and kept only when the race would play it. A ghost is written to a
// temporary file beside its slot and renamed over it only then, with the id of the score it is
// the run of, so a failed download keeps the slot's old ghost; a refused one is skipped and the
// queue goes on. The ghosts that arrived are counted, so that the page can start the race with
// them once the queue is empty, wherever a refused one stood.
class SiteConn : public Hx::ISystem, public ISiteConn
{
public:
    static constexpr const char* ProtocolVersion = "2012_12_21";
    static constexpr size_t ReplySize = 4096;
    static constexpr long MaxGhostBytes = 8L * 1024 * 1024;
    static constexpr long MinGhostBytes = 1024;
    static constexpr const char* UploadGhostName = "upload.TzGhostBin";
    static constexpr const char* PartialSuffix = ".part";

    struct ReplyBuffer
    {
        char text[ReplySize] = {};
        int32_t count = 0;
    };

    struct GhostDownloadRequest
    {
        int32_t scoreId = 0;
        std::string destinationPath;
    };

    // Reads the settings of "tarvic.ini" and the temporary ghost folder; sends nothing.
    SiteConn();
    ~SiteConn() override;
    SiteConn(const SiteConn&) = delete;
    SiteConn& operator=(const SiteConn&) = delete;

    const char* VName() override { return "SiteConn"; }
    void VInitialize() override;
    void VShutdown() override;
    void VUpdate(float dt) override;

    void CheckForUpdate(bool atLaunch) override;
    UpdateInfo GetUpdateInfo() const override { return updateInfo; }
    void RequestScoreTable(const std::string& levelFile, bool alsoDownloadGhosts) override;
    void QueueGhostDownload(int scoreId, const std::string& destinationPath) override;
    void UploadScoreWithGhost(const std::string& levelFile, const std::string& levelName,
                              const std::string& friendGroup, const std::string& initials, float time,
                              int score, int biggestTrick) override;
    std::string GetScoreTableStatus() const override { return scoreTableStatus; }
    std::string GetGhostDownloadStatus() const override { return ghostStatus; }
    std::string GetUploadStatus() const override { return uploadStatus; }
    void CancelScoreTableDownload() override;
    void CancelGhostDownloads() override;
    void CancelUpload() override;
    size_t GetQueuedGhostCount() const override { return ghostQueue.size(); }
    std::string GetFeedbackAddress() const override
    {
        return "https://" + HostName(urlBase) + "/game_feedback.php";
    }

    // libcurl's result code as the text the pages show ("|" breaks lines).
    static const char* CurlCodeToText(int code);
    // libcurl's write callback for the reply buffers: a chunk that would fill the buffer is
    // refused, which ends the transfer with libcurl's write error.
    static size_t ReceiveIntoBuffer(const char* data, size_t size, size_t count, void* buffer);
    // The same for a ghost's temporary file, refusing what would pass MaxGhostBytes.
    static size_t ReceiveIntoGhostFile(const char* data, size_t size, size_t count, void* conn);
    // The host of an address such as "http://host:port/path/", for the connection texts.
    static std::string HostName(const std::string& url);
    // libcurl's URL escaping: letters, digits and "-._~" stay, other bytes become "%XX".
    static std::string Escape(const std::string& text);

private:
    // A new easy handle set up with the address, the time-outs and the reply buffer (null for
    // a ghost, whose bytes go to its file).
    CURL* NewTransfer(const std::string& url, int32_t connectTimeout, int32_t transferTimeout,
                      ReplyBuffer* reply);
    // The transfer's result with an HTTP status outside 2xx counted as libcurl's HTTP error.
    static int TransferResult(CURL* handle, int result);
    // A unique id made valid for this request.
    static std::string UniqueId();
    bool StartNextGhostDownload();
    bool OnGhostDownloadDone(int result);
    bool OnUploadDone(int result);
    bool OnScoreTableDone(int result);
    // Closes the running ghost download's temporary file, once.
    void CloseGhostFile();
    void RemoveTransfer(CURL*& handle);
    std::string ConnectionFailedText() const;

    CURLM* multi = nullptr;

    CURL* scoreTableHandle = nullptr;
    std::string scoreTableStatus;
    ReplyBuffer scoreTableReply;
    bool alsoDownloadGhosts = false;
    std::string requestedLevelFile;

    CURL* ghostHandle = nullptr;
    std::deque<GhostDownloadRequest> ghostQueue;
    std::string ghostStatus;
    FILE* ghostFile = nullptr;
    long ghostBytes = 0;

    CURL* uploadHandle = nullptr;
    curl_mime* uploadForm = nullptr;
    ReplyBuffer uploadReply;
    std::string uploadStatus;
    std::string serverMessage;

    int32_t runningTransfers = 0;

    bool allowNetComm = true;
    bool allowNetGhostData = true;
    // libcurl's trace names every address, the player's id among them: only on request.
    bool verboseTransfers = false;

    UpdateInfo updateInfo;

    std::string urlBase;
    std::string tempGhostLocation;

    int32_t getUpdateInfoConnectTimeout = 4000;
    int32_t getUpdateInfoTransferTimeout = 4000;
    int32_t getScoreTableConnectTimeout = 4000;
    int32_t getScoreTableTransferTimeout = 7000;
    int32_t getGhostConnectTimeout = 4000;
    int32_t getGhostTransferTimeout = 20000;
    int32_t pushScoreConnectTimeout = 4000;
    int32_t pushScoreTransferTimeout = 20000;
};

} // namespace Vo
