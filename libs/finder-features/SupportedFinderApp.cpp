#include "libs/finder-features/SupportedFinderApp.h"

#include "libs/finder-features/CaseCoding.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr const char* templateKey = "_0";

} // namespace

Value AppOpenStrategy::encoded() const {
    return kind == Case::shellCommandTemplate ? encodeCase(kind, {{templateKey, commandTemplate}}) : encodeCase(kind);
}

AppOpenStrategy AppOpenStrategy::decoded(const Value& value, const coding::Options& /*options*/) {
    const auto found = decodeCase<Case>(value);
    return {found.kind, found.kind == Case::shellCommandTemplate ? found.text(templateKey) : ""};
}

std::optional<std::string> SupportedFinderApp::shellCommandTemplate() const {
    if (openStrategy.kind != AppOpenStrategy::Case::shellCommandTemplate) {
        return std::nullopt;
    }
    return openStrategy.commandTemplate;
}

std::vector<std::string> SupportedFinderApp::names() const {
    std::vector names{displayName};
    names.insert(names.end(), alternateDisplayNames.begin(), alternateDisplayNames.end());
    return names;
}

std::optional<SupportedFinderApp> findApp(std::span<const SupportedFinderApp> apps, std::string_view identifier) {
    const auto app = std::ranges::find(apps, identifier, &SupportedFinderApp::identifier);
    return app != apps.end() ? std::optional(*app) : std::nullopt;
}

} // namespace parvex::finder
