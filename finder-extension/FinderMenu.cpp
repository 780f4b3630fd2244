#include "finder-extension/FinderMenu.h"

#include "finder-extension/ExtensionConfiguration.h"
#include "libs/foundation/Text.h"

namespace parvex::finder {
namespace {

using platform::Private;
using platform::Public;

std::string pathOrNil(const std::optional<FileUrl>& url) {
    return url ? url->path.native() : orNil(std::nullopt);
}

std::string pathListDescription(std::span<const FileUrl> urls) {
    std::vector<std::string> paths;
    for (const FileUrl& url : urls) {
        paths.push_back(url.markedPath());
    }
    return text::joined(paths, " | ");
}

} // namespace

void logMenuSnapshot(const platform::Logger& log, const SharedMenuSnapshot& snapshot, std::string_view phase,
                     const std::optional<std::string>& actionID) {
    if (!snapshot) {
        log.notice("finder snapshot phase={} action={} missing=true", Public(phase), Public(orNil(actionID)));
        return;
    }
    log.notice("finder snapshot phase={} requestID={} action={} menuKind={} targeted={} targetedHasDir={} selected={} "
               "resolvedCurrent={} resolvedSelection={} targetBundleID={} extensionBundleID={} extensionVersion={} "
               "extensionPath={} pid={}",
               Public(phase), Public(snapshot->requestID.text()), Public(orNil(actionID)),
               Public(rawValue(snapshot->menuKind)), Private{pathOrNil(snapshot->targetedURL)},
               snapshot->targetedHasDirectoryPath, Private{pathListDescription(snapshot->selectedURLs)},
               Private{pathOrNil(snapshot->currentFolderURL)},
               Private{snapshot->selection ? pathListDescription(snapshot->selection->urls()) : std::string()},
               Public(snapshot->targetBundleIdentifier), Public(snapshot->extensionBundleIdentifier),
               Public(snapshot->extensionBundleVersion), Private{snapshot->extensionBundlePath},
               snapshot->processIdentifier);
}

} // namespace parvex::finder
