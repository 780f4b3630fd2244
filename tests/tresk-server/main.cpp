#include "libs/crypto/SecretBytes.h"
#include "libs/foundation/Text.h"
#include "tests/tresk-server/TreskServer.h"

#include <unistd.h>

/// tresk-server [PORT]: serves until it is interrupted, and then forgets everything.
int main(int argumentCount, char** arguments) {
    using namespace parvex;
    const auto port = argumentCount > 1 ? text::parseInteger(arguments[1]) : 0;
    if (argumentCount > 2 || !port || !std::in_range<std::uint16_t>(*port)) {
        fmt::print(stderr, "usage: {} [PORT]\n", arguments[0]);
        return EXIT_FAILURE;
    }
    try {
        const std::string token = hexEncoded(crypto::randomBytes(8));
        const test::TreskServer server(token, static_cast<int>(*port));
        fmt::print("Tresk Base URL: {}\nAuth Token: {}\n", server.baseURL().text(), token);
        std::fflush(stdout);
        pause();
    } catch (const std::exception& error) {
        fmt::print(stderr, "{}: {}\n", arguments[0], error.what());
        return EXIT_FAILURE;
    }
}
