#include "libs/finder-features/FinderPathFormatter.h"

#include "libs/foundation/Text.h"

namespace parvex::finder {

std::string FinderPathFormatter::pathString(const FileUrl& url, FinderCopyPathEscaping escaping) {
    return escaping == FinderCopyPathEscaping::shell ? text::shellQuoted(url.path.native()) : url.path.native();
}

std::string FinderPathFormatter::copyText(std::span<const FileUrl> urls, FinderCopyPathEscaping escaping) {
    std::vector<std::string> lines;
    for (const FileUrl& url : urls) {
        lines.push_back(pathString(url, escaping));
    }
    return text::joined(lines, "\n");
}

} // namespace parvex::finder
