#include "finder-extension/MenuOwnership.h"

#include "libs/foundation/Text.h"

namespace parvex::finder {
namespace {

using platform::Public;

constexpr std::string_view standardEdition = "com.vellomarco.Parvex";
constexpr std::string_view proEdition = "com.vellomarco.ParvexPro";
constexpr std::array finderCapableEditions{standardEdition, proEdition};

} // namespace

MenuOwnership::MenuOwnership(const ExtensionConfiguration& configuration, const FileSystem& files,
                             platform::DefaultsSuites& defaults, const platform::Workspace& workspace,
                             platform::Logger log)
    : configuration_(configuration), files_(files), defaults_(defaults), workspace_(workspace), log_(std::move(log)) {}

bool MenuOwnership::resolveFinderMenuOwnership() const {
    if (!isActivated() || isLegacyAppInstalled()) {
        log_.notice("finder menus suppressed: awaiting rebrand activation / legacy present");
        return false;
    }
    const std::string current = configuration_.containingApplicationBundleIdentifier();
    const auto running = runningFamilyApplications(workspace_);
    const auto fallback = installedFallback();
    const auto owner = menuOwnershipResolver_.finderMenuOwnerBundleIdentifier(running, finderCapableEditions, fallback);
    const bool provides = owner == current;

    std::vector<std::string> identifiers;
    for (const auto& application : running) {
        identifiers.push_back(application.bundleIdentifier);
    }
    log_.notice("finder menu ownership: current={} running=[{}] fallback={} owner={} provide={}", Public(current),
                Public(text::joined(identifiers, ",")), Public(orNil(fallback)), Public(orNil(owner)), provides);
    return provides;
}

std::string MenuOwnership::relayTargetBundleIdentifier() const {
    return menuOwnershipResolver_
        .finderMenuOwnerBundleIdentifier(runningFamilyApplications(workspace_), finderCapableEditions,
                                         installedFallback())
        .value_or(configuration_.containingApplicationBundleIdentifier());
}

bool MenuOwnership::isActivated() const {
    platform::Defaults* suite = defaults_.suite(configuration_.appGroupIdentifier());
    if (suite == nullptr) {
        return false;
    }
    // The flag is written by another process.
    suite->synchronize();
    return suite->storedBool(finderMenusActivatedKey(configuration_.containingApplicationBundleIdentifier())) == true;
}

bool MenuOwnership::isLegacyAppInstalled() const {
    return installedLegacyApplication(workspace_, files_, configuration_.containingApplicationBundleIdentifier(),
                                      std::nullopt)
        .has_value();
}

bool MenuOwnership::isFamilyAppInstalled(std::string_view bundleIdentifier) const {
    return bundleIdentifier == configuration_.containingApplicationBundleIdentifier() ||
           !workspace_.applicationPaths(bundleIdentifier).empty();
}

std::optional<std::string> MenuOwnership::installedFallback() const {
    for (const std::string_view edition : {proEdition, standardEdition}) {
        if (isFamilyAppInstalled(edition)) {
            return std::string(edition);
        }
    }
    return std::nullopt;
}

} // namespace parvex::finder
