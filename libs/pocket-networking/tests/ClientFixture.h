#pragma once

#include "libs/foundation/Json.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"
#include "platform/sim/SimulatedHttp.h"
#include "tests/support/Thrown.h"

#include <gmock/gmock.h>

namespace parvex::pocket {

class ClientFixture : public testing::Test {
protected:
    using Client = TreskSecurePocketClient;
    using ClientError = TreskSecurePocketClientError;

    Client makeClient(std::string_view baseURL, std::string token = "token", std::int64_t maximumBodyBytes = 0) {
        return {Url::parse(baseURL).value(),
                std::make_unique<StaticTreskAuthProvider>(std::move(token)),
                http,
                {},
                maximumBodyBytes};
    }

    static Value parsed(std::string_view text) { return json::parse(asBytes(text)); }
    static std::string written(const Value& value) { return std::string(asText(json::write(value, wireCoding))); }

    void answer(int status, std::string body) {
        http.server = [=](const platform::HttpRequest&) { return platform::SimulatedHttp::Answer{status, body}; };
    }

    static bool isInvalid(const std::function<void()>& call) {
        return test::thrownKind<ClientError>(call) == ClientError::Case::invalidResponse;
    }

    bool isRefusedUnsent(const std::function<void()>& call) {
        http.requests.clear();
        return isInvalid(call) && http.requests.empty();
    }

    platform::SimulatedHttp http;
    const Client client = makeClient("https://host");
};

} // namespace parvex::pocket
