#pragma once
#include <cstddef>
#include <string>

namespace Vo
{

// What the menus and the score tables ask of the web-site connection, a library above the
// front end: its transfers, their progress texts and flags, and the update information. The
// connection publishes itself here while it runs; the flags are read by the pages each frame.
class ISiteConn
{
public:
    struct UpdateInfo
    {
        bool upgradeAvailable = false;
        std::string description;
        std::string downloadAddress;
        std::string messageOfTheDay;
        std::string linkAddresses[3];
        std::string linkNames[3];
    };

    virtual ~ISiteConn() = default;

    // The running connection, or null.
    static ISiteConn* GetInstance() { return published; }

    // Blocks until the site answered or its time-outs passed.
    virtual void CheckForUpdate(bool atLaunch) = 0;
    virtual UpdateInfo GetUpdateInfo() const = 0;
    virtual void RequestScoreTable(const std::string& levelFile, bool alsoDownloadGhosts) = 0;
    virtual void QueueGhostDownload(int scoreId, const std::string& destinationPath) = 0;
    virtual void UploadScoreWithGhost(const std::string& levelFile, const std::string& levelName,
                                      const std::string& friendGroup, const std::string& initials, float time,
                                      int score, int biggestTrick) = 0;
    virtual std::string GetScoreTableStatus() const = 0;
    virtual std::string GetGhostDownloadStatus() const = 0;
    virtual std::string GetUploadStatus() const = 0;
    virtual void CancelScoreTableDownload() = 0;
    virtual void CancelGhostDownloads() = 0;
    virtual void CancelUpload() = 0;
    virtual size_t GetQueuedGhostCount() const = 0;
    // The site's feedback page, over HTTPS.
    virtual std::string GetFeedbackAddress() const = 0;
    // The server's id of the score just uploaded, 0 unless it was accepted.
    int GetNewScoreId() const { return uploadAccepted ? newScoreId : 0; }

    bool scoreTableDone = false;
    bool scoreTableSucceeded = false;
    // Whether the last ghost transfer ended well (or the table listed none to download).
    bool ghostDownloadsDone = false;
    // The ghosts of the latest table that arrived and were kept; a refused or failed one is not
    // counted, so once the queue is empty this tells whether there is any ghost to race.
    int ghostsArrived = 0;
    bool uploadSucceeded = false;
    bool uploadFinished = false;
    bool uploadAccepted = false;
    int newScoreId = 0;
    // Set for a run with a car that never overheats: such a run is not posted.
    bool infiniteHeatNoUpload = false;
    bool updateInfoReceived = false;

protected:
    static inline ISiteConn* published = nullptr;
};

} // namespace Vo
