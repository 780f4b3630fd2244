#pragma once

#include "ParvexPro/finder/FinderServices.h"
#include "ParvexPro/finder/PendingRequestFile.h"
#include "platform/api/Scheduler.h"

#include <deque>
#include <set>

namespace parvex::finder {

/// Receives the extension's requests by every road, and lets each fresh one be performed once. Called on the main
/// thread; the file and the ids belong to its own queue.
class ParvexProFinderOpenRequestHandler {
public:
    using Performer = std::function<void(const FinderOpenRequest&)>;

    struct Configuration {
        Path requestFileURL;
        bool allowsFileFallback = true;
        std::string notificationName;

        [[nodiscard]] static Configuration forApplication(const FinderServices& services);
    };

    /// `performRequest` runs on the main thread, and is entered again while one of its dialogs is up.
    ParvexProFinderOpenRequestHandler(const FinderServices& services, Configuration configuration,
                                      Performer performRequest);

    void start();
    void stop();

    /// A link that was opened with the application; true when it was a request, or `openedURLHandler` took it.
    bool handleGetURLEvent(std::string_view urlText);
    bool handleRelayURL(const Url& url);

    /// Is offered every link first.
    std::function<bool(const Url&)> openedURLHandler;

private:
    static constexpr Seconds maxRequestAge = 60s;
    static constexpr Seconds futureTolerance = 5s;
    static constexpr Seconds pollInterval = 500ms;
    static constexpr std::size_t maxTrackedProcessedRequestIDs = 512;

    void queueFileCheck();
    void processPendingRequestFile();
    void acceptRequest(const FinderOpenRequest& request);
    /// False when the id is known already.
    [[nodiscard]] bool markRequestProcessed(const Uuid& id);

    const FinderServices services_;
    const Configuration configuration_;
    const Performer performRequest_;
    const PendingRequestFile pendingFile_;
    std::deque<Uuid> processedRequestIDs_; ///< the oldest first
    std::set<Uuid> processedRequestIDSet_;
    bool isStarted_ = false;
    Lifetime lifetime_;
    std::unique_ptr<platform::SerialQueue> processingQueue_; ///< waits for its tasks, which use the members above
    Subscription darwinNotificationObserver_;
    platform::Timer pollTimer_;
};

} // namespace parvex::finder
