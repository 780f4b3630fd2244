#include "ParvexPro/pocket/SecureLinkReceipt.h"
#include "ParvexPro/pocket/SecureLinkUpload.h"
#include "libs/crypto/AesGcm.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/Base64.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"
#include "libs/pocket-storage/ApplicationVault.h"
#include "platform/linux/http/CurlHttp.h"
#include "tests/support/SimulatedMachine.h"
#include "tests/tresk-server/TreskServer.h"

#include <benchmark/benchmark.h>

// The server's work is on other threads, so the CPU column is the client's alone. The baselines talk to a server that
// does nothing, so their wall time is not comparable.
namespace parvex::pocket {
namespace {

constexpr std::size_t fileSize = SecurePocketCryptoBox::defaultMaxPayloadBytes;
constexpr std::size_t blockSize = TreskSecurePocketClient::maximumBlockBytes;
constexpr platform::HttpBodyLimits limits{.success = 2 * fileSize};

struct Sender {
    test::SimulatedMachine machine;
    const platform::Clock& clock = machine.scheduler.clock();
    const SecurePocketVaultStore vault =
        makeVaultStore(machine.bundle, machine.folders, machine.files, machine.keychain, clock);
    const std::array<Path, 1> chosen{machine.disk.write("large", asText(crypto::randomBytes(fileSize)))};
    crypto::AesGcm cipher{SecurePocketCryptoBox::generateItemKey()};
};

struct Connection {
    Connection() {
        server.intercept([this](const httplib::Request& request, auto&) { ports.insert(request.remote_port); });
    }

    std::set<int> ports;
    test::TreskServer server{"token"};
    platform::CurlHttp http;
    const TreskSecurePocketClient client{server.baseURL(), std::make_unique<StaticTreskAuthProvider>("token"), http};
};

void send(benchmark::State& state) {
    const Sender user;
    Connection connection;
    for ([[maybe_unused]] const auto round : state) {
        benchmark::DoNotOptimize(uploadSecureLink(user.vault, user.chosen, connection.client, user.clock));
    }
    state.counters["connections"] = static_cast<double>(connection.ports.size());
}

void sealHashEncodeAndPut(benchmark::State& state) {
    Sender user;
    const test::LoopbackServer server([](const auto&, auto&) {});
    platform::CurlHttp http;
    for ([[maybe_unused]] const auto round : state) {
        const Bytes sealed = user.cipher.seal(user.machine.files.read(user.chosen[0], fileSize), {});
        benchmark::DoNotOptimize(crypto::sha256(sealed));
        for (std::size_t offset = 0; offset < sealed.size(); offset += blockSize) {
            platform::HttpRequest request{.method = platform::HTTPMethod::put, .url = server.url("/")};
            base64::appendEncoded(request.body,
                                  ByteView(sealed).subspan(offset, std::min(blockSize, sealed.size() - offset)));
            benchmark::DoNotOptimize(http.fetch(request, limits));
        }
    }
}

void receive(benchmark::State& state) {
    const Sender user;
    Connection connection;
    for ([[maybe_unused]] const auto round : state) {
        state.PauseTiming();
        const auto link = uploadSecureLink(user.vault, user.chosen, connection.client, user.clock);
        state.ResumeTiming();
        receiveSharedItem(user.vault, link, *link.encryptedItemID, connection.client, user.clock);
    }
    state.counters["connections"] = static_cast<double>(connection.ports.size());
}

/// The text is decoded once to be checked and once to be used, and the vault keeps a payload raw and as Base64.
void getCheckOpenAndStore(benchmark::State& state) {
    Sender user;
    const std::string text = base64::encode(user.cipher.seal(crypto::randomBytes(fileSize), {}));
    const test::LoopbackServer server([&](const auto&, httplib::Response& response) { response.body = text; });
    platform::CurlHttp http;
    for ([[maybe_unused]] const auto round : state) {
        const Bytes body = http.fetch({.url = server.url("/")}, limits).body.value();
        benchmark::DoNotOptimize(crypto::sha256(base64::decode(asText(body)).value()));
        const Bytes sealed = user.cipher.seal(user.cipher.open(base64::decode(asText(body)).value(), {}).value(), {});
        user.machine.files.writeAtomically(user.machine.disk / Uuid::random().text(), sealed);
        user.machine.files.writeAtomically(user.machine.disk / Uuid::random().text(), asBytes(base64::encode(sealed)));
    }
}

void fewRounds(benchmark::internal::Benchmark* benchmark) {
    benchmark->Iterations(3)->Unit(benchmark::kMillisecond);
}

BENCHMARK(send)->Name("SendLink50MiB/ours")->Apply(fewRounds);
BENCHMARK(sealHashEncodeAndPut)->Name("SendLink50MiB/baseline")->Apply(fewRounds);
BENCHMARK(receive)->Name("ReceiveLink50MiB/ours")->Apply(fewRounds);
BENCHMARK(getCheckOpenAndStore)->Name("ReceiveLink50MiB/baseline")->Apply(fewRounds);

} // namespace
} // namespace parvex::pocket
