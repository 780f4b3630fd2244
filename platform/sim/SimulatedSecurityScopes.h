#pragma once

#include "platform/api/SecurityScopes.h"

#include <map>
#include <set>
#include <stdexcept>

namespace parvex::platform {

/// Knows only the bookmarks and grants that the test puts in.
class SimulatedSecurityScopes final : public SecurityScopes {
public:
    [[nodiscard]] std::optional<Path> resolveBookmark(ByteView bookmark) override {
        const auto found = bookmarks.find(toBytes(bookmark));
        return found != bookmarks.end() ? std::optional(found->second) : std::nullopt;
    }

    [[nodiscard]] bool startAccessing(const Path& item) override {
        if (granted.contains(item)) {
            accessed.insert(item);
        }
        return granted.contains(item);
    }

    /// Throws `std::logic_error` for access that was not started.
    void stopAccessing(const Path& item) override {
        if (accessed.extract(item).empty()) {
            throw std::logic_error("Access was stopped more often than started: " + item.string());
        }
    }

    std::map<Bytes, Path> bookmarks;
    std::set<Path> granted;
    std::multiset<Path> accessed; ///< started and not yet stopped
};

} // namespace parvex::platform
