#pragma once

#include "libs/foundation/Error.h"

namespace parvex::display_config {

/// A request that the daemon refuses. Its description goes back to the client.
class DisplayConfigHelperError : public Error {
public:
    enum class Case { invalidPath, propertyListTooLarge, invalidPropertyList };

    /// The path is that of `invalidPath`, and may be any bytes.
    explicit DisplayConfigHelperError(Case kind, std::string_view path = {});

    Case kind;
};

} // namespace parvex::display_config
