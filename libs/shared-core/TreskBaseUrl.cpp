#include "libs/shared-core/TreskBaseUrl.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/AppIdentity.h"
#include "libs/shared-core/Sanitizers.h"

namespace parvex {
namespace {

constexpr std::size_t maximumUrlBytes = 2048;

std::optional<std::string> overrideIn(const platform::Defaults* defaults) {
    return defaults != nullptr ? defaults->get<std::string>(treskBaseURLOverrideKey) : std::nullopt;
}

} // namespace

std::optional<Url> validatedTreskBaseURL(std::string_view text) {
    const std::string_view address = text::trimmed(text);
    if (address.size() > maximumUrlBytes || containsControlOrNewlineCharacters(address)) {
        return std::nullopt;
    }
    const auto url = Url::parse(address);
    if (!url || !(url->hasScheme("http") || url->hasScheme("https"))) {
        return std::nullopt;
    }
    const auto host = percentDecoded(url->host.value_or(""));
    const bool hasExtras = url->user || url->password || url->query || url->fragment;
    return host && !text::isBlank(*host) && !hasExtras ? url : std::nullopt;
}

std::optional<Url> resolvedTreskBaseURL(platform::DefaultsSuites& defaults, const platform::Bundle& bundle) {
    for (const auto& candidate : {overrideIn(defaults.suite(appGroupIdentifier)), overrideIn(&defaults.standard()),
                                  bundle.text("SecurePocketTreskBaseURL")}) {
        if (auto url = validatedTreskBaseURL(candidate.value_or(""))) {
            return url;
        }
    }
    return std::nullopt;
}

} // namespace parvex
