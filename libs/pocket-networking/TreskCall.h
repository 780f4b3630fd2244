#pragma once

#include "libs/foundation/Json.h"
#include "libs/pocket-core/LinkRules.h"
#include "libs/pocket-networking/TreskSecurePocketClient.h"

// For the client's own source files.
namespace parvex::pocket {

struct TreskSecurePocketClient::Call {
    platform::HTTPMethod method;
    std::string path; ///< below the base URL, already escaped
    std::vector<QueryItem> query = {};
    std::optional<Bytes> jsonBody = {};
    bool requiresAuthentication = true;

    [[nodiscard]] static Call list(std::string path, const ListPage& page) {
        return {platform::HTTPMethod::get, std::move(path), makeListQueryItems(page.cursor, page.limit)};
    }

    [[nodiscard]] Call sending(const auto& request) && {
        jsonBody = json::encode(request, wireCoding);
        return std::move(*this);
    }

    /// With the resource's own token in place of the account's.
    [[nodiscard]] Call withPublicAccess(std::string_view identifier, std::string_view accessToken) && {
        validatePublicAccess(identifier, accessToken);
        query = {{std::string(tokenItemName), std::string(accessToken)}};
        requiresAuthentication = false;
        return std::move(*this);
    }
};

template <class Answer>
Answer TreskSecurePocketClient::sendRequest(Call call) const {
    // In two statements, so that a large body is gone before its tree is copied.
    const Value tree = json::parse(exchange(std::move(call)));
    return coding::decode<Answer>(tree, wireCoding);
}

} // namespace parvex::pocket
