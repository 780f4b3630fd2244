// Property lists from anywhere: the daemon's payloads, bundles, stored defaults and the upgrade's files.

#include "libs/foundation/PropertyList.h"

#include "fuzz/Fuzzing.h"

namespace {

using namespace parvex;

bool reads(ByteView data) {
    try {
        (void)plist::parse(data);
        return true;
    } catch (const CodingError&) {
        return false;
    }
}

bool readsAsItself(const Value& value, ByteView written) {
    try {
        const Value reread = plist::parse(written);
        const auto xml = [](const Value& any) -> std::optional<Bytes> {
            try {
                return plist::write(any, plist::Format::xml);
            } catch (const CodingError&) {
                return std::nullopt;
            }
        };
        return xml(reread) == xml(value);
    } catch (const CodingError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace parvex;
    try {
        const Value value = plist::parse(fuzz::bytesOf(data, size));
        for (const auto format : {plist::Format::xml, plist::Format::binary}) {
            std::optional<Bytes> written;
            try {
                written = plist::write(value, format);
            } catch (const CodingError&) {
                // Null and texts with NUL have no form in a property list.
            }
            // What is written reads back. The binary form holds all of it, but for the parts of a microsecond that
            // libplist's dates drop, and the XML form, which keeps whole seconds, shows them alike.
            if (written && (format == plist::Format::binary ? !readsAsItself(value, *written) : !reads(*written))) {
                __builtin_trap();
            }
        }
    } catch (const CodingError&) {
    }
    return 0;
}
