#pragma once

#include "libs/foundation/FileSystem.h"
#include "platform/api/Processes.h"
#include "platform/updater/UpdateFeed.h"

namespace parvex::platform {

/// An update that has been downloaded and whose signature is good: there is no other way to make one. It lies in a
/// private folder beside the installed bundle, which goes with this object. Both steps block.
class StagedUpdate {
public:
    struct Download {
        Http& http;
        ByteView publicKey;
        std::stop_token cancellation;
        std::function<void(double fraction)> progress; ///< called once for each percent
    };

    StagedUpdate(const FileSystem& files, const Bundle& installed, UpdateItem item, const Download& download);

    static std::vector<Path> removeLeftovers(const FileSystem& files, const Bundle& installed) noexcept;

    /// Unpacks it and puts it in the place of the installed bundle, which a failure leaves where it was. The bundle's
    /// path is then a link to the new bundle beside it, which a kill at any point leaves leading to the old or the new.
    void install(Processes& processes);

private:
    [[nodiscard]] Path archive() const { return staging_.path() / "archive"; }
    /// Gives the archive's digest.
    [[nodiscard]] std::string receive(const Download& download) const;
    [[nodiscard]] Path unpack(Processes& processes) const;
    void checkIdentity(const Path& application) const;
    void replaceInstalledBundle(const Path& application);

    const FileSystem& files_;
    const Bundle& installed_;
    UpdateItem item_;
    StagingFolder staging_;
};

} // namespace parvex::platform
