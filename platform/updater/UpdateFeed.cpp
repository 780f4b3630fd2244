#include "platform/updater/UpdateFeed.h"

#include "libs/foundation/Base64.h"
#include "libs/foundation/Json.h"
#include "libs/foundation/Text.h"
#include "libs/shared-core/Localization.h"

namespace parvex::platform {
namespace {

using enum UpdateError::Case;

constexpr std::size_t publicKeySize = 32;
constexpr std::size_t maximumFeedBytes = 65'536;
/// The length is not signed, and the download is written before it can be checked.
constexpr std::uint64_t maximumArchiveBytes = 2'147'483'648;

/// In the order of `UpdateError::Case`.
constexpr auto errorTexts = std::to_array<std::string_view>({
    "Software updates are not configured yet.",
    "The update information could not be read.",
    "The update server could not provide the update. Try again later.",
    "The download is incomplete or damaged, so it was not installed.",
    "The update is not correctly signed, so it was not installed.",
    "The update could not be unpacked.",
    "The download is not a newer version of this application, so it was not installed.",
    "The update was installed. Quit the application and open it again to use it.",
});

/// Without trailing zeros, so that "2" and "2.0" are the same build.
std::optional<std::vector<std::int64_t>> buildNumbers(std::string_view build) {
    if (build.empty()) {
        return std::nullopt;
    }
    std::vector<std::int64_t> numbers;
    for (const std::string_view piece : text::split(build, '.', text::EmptyPieces::keep)) {
        const auto number = text::parseInteger(piece);
        if (!number || *number < 0) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    while (!numbers.empty() && numbers.back() == 0) {
        numbers.pop_back();
    }
    return numbers;
}

} // namespace

UpdateError::UpdateError(Case kind)
    : Error(localizedString(errorTexts.at(static_cast<std::size_t>(kind)))), kind(kind) {}

std::optional<Url> secureUrl(std::string_view text) {
    const auto url = Url::parse(text);
    return url && url->hasScheme("https") && !url->host.value_or("").empty() ? url : std::nullopt;
}

bool isNewerBuild(std::string_view build, std::string_view other) {
    const auto numbers = buildNumbers(build);
    const auto otherNumbers = buildNumbers(other);
    return numbers && otherNumbers && *numbers > *otherNumbers;
}

UpdateFeed UpdateFeed::of(const Bundle& bundle) {
    const auto url = secureUrl(text::trimmed(bundle.text(updateFeedUrlKey).value_or("")));
    const auto key = base64::decode(text::trimmed(bundle.text(updatePublicKeyKey).value_or("")));
    if (!url || !key || key->size() != publicKeySize || !buildNumbers(bundle.text("CFBundleVersion").value_or(""))) {
        throw UpdateError(notConfigured);
    }
    return {*url, *key};
}

UpdateItem UpdateFeed::fetch(Http& http, const std::stop_token& cancellation) const {
    const HttpResponse response = http.fetch({.url = url, .cancellation = cancellation}, {.success = maximumFeedBytes});
    if (!response.isSuccess()) {
        throw UpdateError(notAvailable);
    }
    const auto item = response.body ? json::tryDecode<UpdateItem>(*response.body) : std::nullopt;
    if (!item || !buildNumbers(item->version) || !secureUrl(item->url.text()) || item->length == 0 ||
        item->length > maximumArchiveBytes) {
        throw UpdateError(badFeed);
    }
    return *item;
}

} // namespace parvex::platform
