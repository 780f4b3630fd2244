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
#include <fmt/format.h>

// Each baseline makes the same demands of the same server, with no JSON codec and no checks of its own. The server
// works on other threads: it counts in both wall times, and the CPU column is the client's alone.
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

    /// The body of the answer, which must be a success.
    Bytes call(platform::HTTPMethod method, std::string_view path, Bytes body = {}) {
        platform::HttpRequest request{.method = method,
                                      .url = Url::parse(server.baseURL().text() + std::string(path)).value()};
        request.headers = {{"Authorization", "Bearer token"}, {"Content-Type", "application/json"}};
        request.body = std::move(body);
        platform::HttpResponse response = http.fetch(request, limits);
        if (!response.isSuccess()) {
            throw platform::HttpError(platform::HttpError::Case::badServerResponse);
        }
        return std::move(response.body).value();
    }

    std::set<int> ports;
    test::TreskServer server{"token"};
    platform::CurlHttp http;
    const TreskSecurePocketClient client{server.baseURL(), std::make_unique<StaticTreskAuthProvider>("token"), http};
};

/// The text of the last member of that name, in JSON without escapes.
std::string_view lastText(const Bytes& json, std::string_view name) {
    const std::string opening = fmt::format(R"("{}":")", name);
    std::string_view rest = asText(json);
    std::string_view found;
    for (auto start = rest.find(opening); start != std::string_view::npos; start = rest.find(opening)) {
        rest.remove_prefix(start + opening.size());
        found = rest.substr(0, rest.find('"'));
        rest.remove_prefix(found.size());
    }
    return found;
}

void send(benchmark::State& state) {
    const Sender user;
    Connection connection;
    for ([[maybe_unused]] const auto round : state) {
        benchmark::DoNotOptimize(uploadSecureLink(user.vault, user.chosen, connection.client, user.clock));
    }
    state.counters["connections"] = static_cast<double>(connection.ports.size());
}

void sealHashEncodeAndPut(benchmark::State& state) {
    using enum platform::HTTPMethod;
    Sender user;
    Connection connection;
    for ([[maybe_unused]] const auto round : state) {
        const Bytes sealed = user.cipher.seal(user.machine.files.read(user.chosen[0], fileSize), {});
        const std::string announcement =
            fmt::format(R"({{"purpose":"SharePayload","ciphertextBytes":{},"ciphertextSha256":"{}"}})", sealed.size(),
                        crypto::sha256Hex(sealed));
        const Bytes session = connection.call(post, "/pocket/v1/uploads", toBytes(announcement));
        const std::string upload = fmt::format("/pocket/v1/uploads/{}", lastText(session, "uploadId"));
        for (std::size_t offset = 0; offset < sealed.size(); offset += blockSize) {
            const ByteView block = ByteView(sealed).subspan(offset, std::min(blockSize, sealed.size() - offset));
            const std::string opening = fmt::format(R"({{"ciphertextBytes":{},"ciphertextBase64":")", block.size());
            constexpr std::string_view closing = R"("})";
            Bytes body = toBytes(opening);
            body.reserve(opening.size() + base64::encodedSize(block.size()) + closing.size());
            base64::appendEncoded(body, block);
            append(body, asBytes(closing));
            connection.call(put, fmt::format("{}/blocks/{}", upload, offset / blockSize), std::move(body));
        }
        connection.call(post, upload + "/complete");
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
    Connection connection;
    for ([[maybe_unused]] const auto round : state) {
        state.PauseTiming();
        const auto link = uploadSecureLink(user.vault, user.chosen, connection.client, user.clock);
        const std::string binding =
            fmt::format("ParvexPro.SecurePocket.ItemPayload.v1.{}.0", link.encryptedItemID->text());
        state.ResumeTiming();
        const Bytes body =
            connection.call(platform::HTTPMethod::get, fmt::format("/pocket/public/v1/shares/{}/content?t={}",
                                                                   link.shareID, link.serverAccessToken));
        const std::string_view text = lastText(body, "ciphertextBase64");
        benchmark::DoNotOptimize(crypto::sha256(base64::decode(text).value()));
        const Bytes sealed = user.cipher.seal(
            crypto::AesGcm(link.decryptionKey).open(base64::decode(text).value(), asBytes(binding)).value(), {});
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
