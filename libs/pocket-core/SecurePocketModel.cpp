#include "libs/pocket-core/SecurePocketModel.h"

#include <fmt/format.h>

namespace parvex::pocket {

std::string payloadID(std::size_t position) {
    return fmt::format("payload-{:04}", position);
}

} // namespace parvex::pocket
