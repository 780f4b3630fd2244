// A message to the display daemon as it comes off its socket, carried out under a private root.

#include "display-config-daemon/ParvexProDisplayConfigHelper.h"
#include "fuzz/Fuzzing.h"
#include "platform/linux/core/DisplayConfigChannel.h"

namespace {

class SilentLog final : public parvex::platform::SystemLog {
public:
    void write(const parvex::platform::LogEntry& /*entry*/) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    using platform::display_config_channel::Request;
    static const fuzz::Scratch scratch;
    static SilentLog log;
    static const display_config::ParvexProDisplayConfigHelper helper(scratch.files(), scratch.path(),
                                                                     {log, "fuzz", "daemon"});
    const auto request = Request::decoded(fuzz::bytesOf(data, size));
    if (!request) {
        return 0;
    }
    scratch.clear();
    platform::DaemonReply reply;
    switch (request->method) {
    case Request::Method::ping: return 0;
    case Request::Method::writeDisplayOverride:
        reply = helper.writeDisplayOverrideAtPath(request->path, request->propertyListData);
        break;
    case Request::Method::removeDisplayOverride: reply = helper.removeDisplayOverrideAtPath(request->path); break;
    }
    (void)platform::display_config_channel::encodedReply(reply);
    return 0;
}
