#include "ParvexPro/safes/ui/SafesFeature.h"

namespace parvex::safes {

SafesFeature::SafesFeature(const platform::Machine& machine, ui::Shell& /*shell*/)
    : services_(SecureArchiveFinderCoordinator::Services::of(machine)), windows_(machine.screens) {}

void SafesFeature::stop() {
    if (secureArchiveFinderCoordinator_) {
        secureArchiveFinderCoordinator_->cancelAllAndWait();
    }
}

bool SafesFeature::open(const Url& url) {
    const auto file = url.filePath();
    if (!file || !SecureArchiveManager::isSafeFile(*file)) {
        return false;
    }
    if (!secureArchiveFinderCoordinator_) {
        secureArchiveFinderCoordinator_.emplace(services_, windows_);
    }
    secureArchiveFinderCoordinator_->openSafeArchive(*file);
    return true;
}

} // namespace parvex::safes
