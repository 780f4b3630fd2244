// Answers of a Tresk server, which anyone named in a link may run. The first byte chooses the call and the status.

#include "fuzz/Fuzzing.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"
#include "platform/sim/SimulatedHttp.h"

#include <array>

namespace {

using parvex::pocket::TreskSecurePocketClient;

const std::string id = "A1b2C3d4";
const std::string token = "token-123";

const std::array<std::function<void(const TreskSecurePocketClient&)>, 16> calls{
    [](const auto& client) { (void)client.health(); },
    [](const auto& client) { (void)client.getUsage(); },
    [](const auto& client) { (void)client.listDevices(); },
    [](const auto& client) { (void)client.getDevice(id); },
    [](const auto& client) { (void)client.listItems(); },
    [](const auto& client) { (void)client.getItem(id); },
    [](const auto& client) { (void)client.listItemKeyEnvelopes(id); },
    [](const auto& client) { (void)client.completeUpload(id); },
    [](const auto& client) { (void)client.listShares(); },
    [](const auto& client) { (void)client.getShare(id); },
    [](const auto& client) { (void)client.listDropRequests(); },
    [](const auto& client) { (void)client.listInbox(); },
    [](const auto& client) { (void)client.publicShareMetadata(id, token); },
    [](const auto& client) { (void)client.publicShareContent(id, token); },
    [](const auto& client) { (void)client.claimPublicShare(id, token); },
    [](const auto& client) { (void)client.publicDropMetadata(id, token); },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    const fuzz::Choice choice(data, size);
    platform::SimulatedHttp http;
    const int status = choice.road / calls.size() % 2 == 0 ? 200 : 409;
    http.server = [&, body = std::string(reinterpret_cast<const char*>(choice.rest.data()), choice.rest.size())](
                      const platform::HttpRequest&) { return platform::SimulatedHttp::Answer{status, body}; };
    const TreskSecurePocketClient client(*Url::parse("https://tresk.example/api/"),
                                         std::make_unique<pocket::StaticTreskAuthProvider>("secret"), http);
    try {
        calls[choice.road % calls.size()](client);
    } catch (const Error&) {
    }
    return 0;
}
