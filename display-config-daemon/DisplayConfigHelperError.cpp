#include "display-config-daemon/DisplayConfigHelperError.h"

#include "libs/foundation/Text.h"

namespace parvex::display_config {

namespace {

using Case = DisplayConfigHelperError::Case;

constexpr std::size_t messagePathLimit = 240;

std::string fitForMessage(std::string_view path) {
    std::string line;
    for (const char byte : path) {
        if (!text::isAsciiControl(static_cast<unsigned char>(byte))) {
            line += byte;
        } else if (!line.ends_with(' ')) {
            line += ' ';
        }
    }
    // Twice the limit is enough to tell a cut, also when the last scalar is split.
    line = text::fromScalars(text::scalars(line.substr(0, 2 * messagePathLimit)));
    const std::string kept(text::trimmed(text::prefixBytes(line, messagePathLimit)));
    if (kept.empty()) {
        return "(empty)";
    }
    return line.size() > messagePathLimit ? kept + "..." : kept;
}

std::string describe(Case kind, std::string_view path) {
    switch (kind) {
    case Case::invalidPath: return "Rejected display override path: " + fitForMessage(path);
    case Case::propertyListTooLarge: return "The display override payload is too large to process safely.";
    case Case::invalidPropertyList: break;
    }
    return "The display override payload is not a valid dictionary property list.";
}

} // namespace

DisplayConfigHelperError::DisplayConfigHelperError(Case kind, std::string_view path)
    : Error(describe(kind, path)), kind(kind) {}

} // namespace parvex::display_config
