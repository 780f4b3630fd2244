#include "libs/foundation/PropertyList.h"

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/PropertyListScreening.h"
#include "libs/foundation/Text.h"

#include <clocale>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>
#include <plist/plist.h>

namespace parvex::plist {
namespace {

/// libplist counts bytes in 32 bits, and a tree takes many times the size of its text.
constexpr std::size_t maximumSize = 256 << 20;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

using Microseconds = std::chrono::duration<double, std::micro>;

struct FreeNode {
    void operator()(plist_t node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, FreeNode>;

struct FreeMemory {
    void operator()(void* memory) const { std::free(memory); }
};
template <class Type>
using Allocated = std::unique_ptr<Type, FreeMemory>;

[[noreturn]] void throwCorrupted(const char* reason) {
    throw CodingError(CodingError::Case::dataCorrupted, reason);
}

[[noreturn]] void throwInvalidValue(const char* reason) {
    throw CodingError(CodingError::Case::invalidValue, reason);
}

/// libplist reads and writes reals in the thread's locale, which may have a decimal comma.
auto usePlainLocale() {
    static const locale_t plain = newlocale(LC_ALL_MASK, "C", nullptr);
    return ScopeExit([former = uselocale(plain)] { uselocale(former); });
}

Node deserialize(std::string_view data, Format format) {
    const auto restoreLocale = usePlainLocale();
    plist_t node = nullptr;
    (format == Format::xml ? plist_from_xml : plist_from_bin)(data.data(), static_cast<std::uint32_t>(data.size()),
                                                              &node);
    return Node(node);
}

Bytes serialize(plist_t node, Format format) {
    const auto restoreLocale = usePlainLocale();
    char* data = nullptr;
    std::uint32_t size = 0;
    (format == Format::xml ? plist_to_xml : plist_to_bin)(node, &data, &size);
    const Allocated<char> owner(data);
    if (data == nullptr) {
        throwInvalidValue("The property list could not be made.");
    }
    return toBytes(std::string_view(data, size));
}

// libplist holds integers above 2^63 and dates after 2068, but only its XML form lets them in and out.

Node nodeFromElement(std::string_view element, std::string_view content) {
    return deserialize(fmt::format("<plist><{0}>{1}</{0}></plist>", element, content), Format::xml);
}

std::string elementContent(plist_t node) {
    const Bytes xml = serialize(node, Format::xml);
    std::string_view content = asText(xml).substr(0, asText(xml).rfind("</plist>"));
    content = content.substr(0, content.rfind("</"));
    return std::string(content.substr(content.rfind('>') + 1));
}

template <class Type>
Type get(void (*getter)(plist_t, Type*), plist_t node) {
    Type value{};
    getter(node, &value);
    return value;
}

Value valueFrom(plist_t node, std::size_t depth);

std::string textFrom(const char* characters) {
    if (characters == nullptr || !text::isValidUtf8(characters)) {
        throwCorrupted("The property list holds a text that is not UTF-8.");
    }
    return characters;
}

Value integerFrom(plist_t node) {
    const std::uint64_t bits = get(plist_get_uint_val, node);
    const bool isSigned = std::in_range<std::int64_t>(bits) || elementContent(node).starts_with('-');
    return isSigned ? Value(static_cast<std::int64_t>(bits)) : Value(bits);
}

Date dateFrom(plist_t node) {
    std::int32_t seconds = 0;
    std::int32_t microseconds = 0;
    plist_get_date_val(node, &seconds, &microseconds);
    using Limits = std::numeric_limits<std::int32_t>;
    if (seconds != Limits::min() && seconds != Limits::max()) {
        return referenceDate + Seconds(seconds) + Seconds(Microseconds(seconds < 0 ? -microseconds : microseconds));
    }
    const auto date = parseIso8601(elementContent(node), FractionalSeconds::refuse);
    if (!date) {
        throwCorrupted("The property list holds a date outside the calendar.");
    }
    return *date;
}

Bytes bytesFrom(plist_t node) {
    std::uint64_t size = 0;
    const char* data = plist_get_data_ptr(node, &size);
    return toBytes(std::string_view(data, size));
}

Value arrayFrom(plist_t node, std::size_t depth) {
    const Allocated<void> iterator(get(plist_array_new_iter, node));
    Value::Array array(plist_array_get_size(node));
    for (Value& element : array) {
        plist_t item = nullptr;
        plist_array_next_item(node, iterator.get(), &item);
        element = valueFrom(item, depth);
    }
    return array;
}

Value objectFrom(plist_t node, std::size_t depth) {
    const Allocated<void> iterator(get(plist_dict_new_iter, node));
    Value::Object object(plist_dict_get_size(node));
    for (Value::Member& member : object) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, iterator.get(), &key, &item);
        const Allocated<char> owner(key);
        member = {textFrom(key), valueFrom(item, depth)};
    }
    return object;
}

Value valueFrom(plist_t node, std::size_t depth) {
    const plist_type type = plist_get_node_type(node);
    if ((type == PLIST_ARRAY || type == PLIST_DICT) && ++depth > Value::maximumDepth) {
        throwCorrupted("The property list is nested too deeply.");
    }
    switch (type) {
    case PLIST_BOOLEAN: return get(plist_get_bool_val, node) != 0;
    case PLIST_UINT: return integerFrom(node);
    case PLIST_REAL: return get(plist_get_real_val, node);
    case PLIST_STRING: return textFrom(plist_get_string_ptr(node, nullptr));
    case PLIST_DATE: return dateFrom(node);
    case PLIST_DATA: return bytesFrom(node);
    case PLIST_ARRAY: return arrayFrom(node, depth);
    case PLIST_DICT: return objectFrom(node, depth);
    case PLIST_UID: return Value::Object{{"CF$UID", get(plist_get_uid_val, node)}};
    default: throwCorrupted("The data is not a property list.");
    }
}

/// Turns each kind of value into libplist's node.
struct NodeMaker {
    std::size_t depth = 0;

    Node operator()(std::monostate) const { throwInvalidValue("A property list cannot hold null."); }
    Node operator()(bool value) const { return Node(plist_new_bool(value ? 1 : 0)); }
    Node operator()(std::int64_t value) const { return Node(plist_new_uint(static_cast<std::uint64_t>(value))); }
    Node operator()(std::uint64_t value) const { return nodeFromElement("integer", std::to_string(value)); }
    Node operator()(double value) const { return Node(plist_new_real(value)); }
    Node operator()(const std::string& text) const { return Node(plist_new_string(checked(text))); }
    Node operator()(const Bytes& bytes) const { return Node(plist_new_data(asText(bytes).data(), bytes.size())); }

    Node operator()(Date date) const {
        const double seconds = (date - referenceDate).count();
        if (!std::isfinite(seconds)) {
            throwInvalidValue("A property list cannot hold a date that is not finite.");
        }
        if (std::abs(seconds) >= std::numeric_limits<std::int32_t>::max()) {
            return nodeFromElement("date", iso8601Text(date));
        }
        const double whole = std::floor(seconds);
        return Node(plist_new_date(rounded(whole), rounded(Seconds(seconds - whole) / 1us)));
    }

    Node operator()(const Value::Array& array) const {
        const NodeMaker inner = deeper();
        Node node(plist_new_array());
        for (const Value& element : array) {
            plist_array_append_item(node.get(), element.visit(inner).release());
        }
        return node;
    }

    Node operator()(const Value::Object& object) const {
        const NodeMaker inner = deeper();
        Node node(plist_new_dict());
        for (const Value::Member* member : sortedByName(object)) {
            const char* key = checked(member->name);
            plist_dict_set_item(node.get(), key, member->value.visit(inner).release());
        }
        return node;
    }

    [[nodiscard]] NodeMaker deeper() const {
        if (depth == Value::maximumDepth) {
            throwInvalidValue("The value is nested too deeply.");
        }
        return {depth + 1};
    }

    static const char* checked(const std::string& text) {
        if (text.find('\0') != std::string::npos || !text::isValidUtf8(text)) {
            throwInvalidValue("A property list cannot hold NUL or a text that is not UTF-8.");
        }
        return text.c_str();
    }
};

} // namespace

Format formatOf(ByteView data) {
    return asText(data).starts_with("bplist") ? Format::binary : Format::xml;
}

Value parse(ByteView data) {
    if (data.size() > maximumSize) {
        throwCorrupted("The property list is too large.");
    }
    if (formatOf(data) == Format::binary) {
        detail::screenBinary(data);
        return valueFrom(deserialize(asText(data), Format::binary).get(), 0);
    }
    // A copy, because libplist hands pieces of it to C functions that read on until NUL.
    const std::string xml(asText(data).substr(asText(data).starts_with(byteOrderMark) ? byteOrderMark.size() : 0));
    detail::screenXml(xml);
    return valueFrom(deserialize(xml, Format::xml).get(), 0);
}

Bytes write(const Value& value, Format format) {
    return serialize(value.visit(NodeMaker()).get(), format);
}

} // namespace parvex::plist
