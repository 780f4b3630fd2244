#include "libs/finder-features/FinderFeaturePreferences.h"
#include "libs/finder-features/RegularFileWriting.h"
#include "libs/foundation/Json.h"

namespace parvex::finder {

using platform::Private;

bool FinderFeaturePreferences::synchronize() {
    const FinderPreferenceSources& sources = lookup_.sources();
    bool didSucceed = sources.userDefaults.synchronize();
    for (const auto* suites : {&sources.fallbackUserDefaults, &sources.mirroredUserDefaults}) {
        for (platform::Defaults* suite : *suites) {
            didSucceed = suite->synchronize() && didSucceed;
        }
    }
    return didSucceed;
}

void FinderFeaturePreferences::mirrorReadableValuesToMirroredDefaults() {
    const FinderPreferenceSources& sources = lookup_.sources();
    for (platform::Defaults* suite : sources.mirroredUserDefaults) {
        for (const std::string_view key : FinderFeaturePreferenceSnapshot::keys()) {
            if (auto value = lookup_.readableValue(key)) {
                suite->set(key, std::move(*value));
            } else {
                suite->remove(key);
            }
        }
        suite->synchronize();
    }
    if (sources.mirroredFileURLs.empty()) {
        return;
    }
    const FinderFeaturePreferenceSnapshot snapshot = makeSnapshot();
    for (const Path& file : sources.mirroredFileURLs) {
        mirrorSnapshot(snapshot, file);
    }
}

void FinderFeaturePreferences::mirrorSnapshot(const FinderFeaturePreferenceSnapshot& snapshot, const Path& file) {
    const Private path(file.native());
    try {
        const Bytes data = json::encode(snapshot);
        prepareDestinationFolder(files_, file);
        rewriteRegularFileInPlace(files_, data, file);
    } catch (const FinderFeatureRegularFileWriteError& refusal) {
        if (refusal.kind == FinderFeatureRegularFileWriteError::Case::symbolicLinkPath) {
            log_.error("Refusing to mirror Finder preferences through symlink {}", path);
        } else {
            log_.error("Refusing to mirror Finder preferences over non-regular file {}", path);
        }
    } catch (const Error& error) {
        log_.error("Failed to mirror Finder preferences to {}: {}", path, Private(error.what()));
    }
}

} // namespace parvex::finder
