// The update feed, as any server on the way could answer it.

#include "platform/updater/UpdateFeed.h"

#include "fuzz/Fuzzing.h"
#include "platform/sim/SimulatedHttp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    static const platform::UpdateFeed feed{*Url::parse("https://updates.example/feed.json"), Bytes(32, 7)};
    platform::SimulatedHttp http;
    http.server = [body = std::string(reinterpret_cast<const char*>(data), size)](const platform::HttpRequest&) {
        return platform::SimulatedHttp::Answer{.body = body};
    };
    try {
        (void)feed.fetch(http, {});
    } catch (const Error&) {
    }
    return 0;
}
