#include "platform/sim/SimulatedHttp.h"

namespace parvex::platform {
namespace {

void checkCancellation(const HttpRequest& request) {
    if (request.cancellation.stop_requested()) {
        throw HttpError(HttpError::Case::cancelled);
    }
}

} // namespace

HttpHead SimulatedHttp::stream(const HttpRequest& request, const BodyReceiver& receiver) {
    checkCancellation(request);
    requests.push_back(request);
    if (!server) {
        throw HttpError(HttpError::Case::cannotConnect);
    }
    const Answer answer = server(request);
    const HttpHead head{.status = answer.status, .expectedByteCount = answer.body.size()};
    if (receiver(head, {}) == Flow::stop) {
        return head;
    }
    for (std::size_t offset = 0; offset < answer.body.size(); offset += pieceSize) {
        checkCancellation(request);
        if (receiver(head, asBytes(std::string_view(answer.body).substr(offset, pieceSize))) == Flow::stop) {
            break;
        }
    }
    return head;
}

} // namespace parvex::platform
