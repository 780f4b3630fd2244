// Links and pasted text that claim to be something Secure Pocket can open.

#include "fuzz/Fuzzing.h"
#include "libs/pocket-core/SecurePocketOpenRoute.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)pocket::SecurePocketOpenRouteParser::routeFromText(text);
        if (const auto url = Url::parse(text)) {
            (void)pocket::SecurePocketOpenRouteParser::route(*url);
            (void)pocket::SecurePocketShareLinkBuilder::parseShareLink(*url);
        }
    } catch (const Error&) {
    }
    return 0;
}
