#include "libs/foundation/PropertyList.h"

#include "libs/foundation/Lifetime.h"
#include "libs/foundation/Numbers.h"
#include "libs/foundation/PropertyListScreening.h"
#include "libs/foundation/Text.h"

#include <algorithm>
#include <bit>
#include <clocale>
#include <cstdlib>
#include <memory>

#include <fmt/format.h>
#include <plist/plist.h>

namespace parvex::plist {
namespace {

namespace binary = detail::binary;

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

[[noreturn]] void throwNull() {
    throwInvalidValue("A property list cannot hold null.");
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

Bytes serializeXml(plist_t node) {
    const auto restoreLocale = usePlainLocale();
    char* data = nullptr;
    std::uint32_t size = 0;
    plist_to_xml(node, &data, &size);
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
    const Bytes xml = serializeXml(node);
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

    Node operator()(std::monostate) const { throwNull(); }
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
        checkKeyCount(object);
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

    /// What could not be read back is not written.
    static void checkKeyCount(const Value::Object& object) {
        if (object.size() > maximumKeys) {
            throwInvalidValue("A property list cannot hold a dictionary of that many keys.");
        }
    }
};

/// The binary form, written here rather than by libplist: its writer shares equal texts and data, which it finds
/// through a table over an unkeyed hash, and 100,000 texts chosen to share one hash took minutes. Nothing is shared
/// here, so every value is one object, and the time is that of one pass.
class BinaryWriter {
public:
    explicit BinaryWriter(const Value& root) : referenceSize_(byteCount(objectCount(root, 0) - 1)) {
        data_ = toBytes("bplist00");
        const std::uint64_t rootIndex = object(root);
        const std::uint64_t tableStart = data_.size();
        const std::size_t offsetSize = byteCount(tableStart);
        for (const std::uint64_t offset : offsets_) {
            appendSized(offset, offsetSize);
        }
        data_.insert(data_.end(), 6, 0);
        data_.push_back(static_cast<std::uint8_t>(offsetSize));
        data_.push_back(static_cast<std::uint8_t>(referenceSize_));
        for (const std::uint64_t field : {std::uint64_t{offsets_.size()}, rootIndex, tableStart}) {
            appendBigEndian(data_, field);
        }
    }

    Bytes take() && { return std::move(data_); }

private:
    using enum binary::Kind;

    static std::size_t byteCount(std::uint64_t largest) {
        return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFF'FFFF ? 4 : 8;
    }

    /// The members to write: sorted, and of those of one name only the last, as libplist's dictionary keeps it.
    static std::vector<const Value::Member*> membersOf(const Value::Object& object) {
        std::vector<const Value::Member*> members = sortedByName(object);
        const auto repeated = std::ranges::unique(members.rbegin(), members.rend(), {}, &Value::Member::name);
        members.erase(members.begin(), repeated.begin().base());
        return members;
    }

    /// Also checks, before anything is written, what the form cannot hold.
    static std::uint64_t objectCount(const Value& value, std::size_t depth) {
        const auto* array = value.as<Value::Array>();
        const auto* object = value.as<Value::Object>();
        if (array == nullptr && object == nullptr) {
            if (const auto* text = value.as<std::string>()) {
                NodeMaker::checked(*text);
            } else if (value.isNull()) {
                throwNull();
            }
            return 1;
        }
        if (depth == Value::maximumDepth) {
            throwInvalidValue("The value is nested too deeply.");
        }
        std::uint64_t count = 1;
        if (array != nullptr) {
            for (const Value& element : *array) {
                count += objectCount(element, depth + 1);
            }
            return count;
        }
        for (const Value::Member* member : membersOf(*object)) {
            NodeMaker::checked(member->name);
            count += 1 + objectCount(member->value, depth + 1);
        }
        return count;
    }

    void appendSized(std::uint64_t value, std::size_t size) {
        for (std::size_t index = size; index-- > 0;) {
            data_.push_back(static_cast<std::uint8_t>(value >> (8 * index)));
        }
    }

    /// Starts an object and gives its index.
    std::uint64_t start() {
        offsets_.push_back(data_.size());
        return offsets_.size() - 1;
    }

    void appendInteger(std::uint64_t value) {
        const std::size_t size = value <= std::numeric_limits<std::int64_t>::max() ? byteCount(value) : 16;
        data_.push_back(static_cast<std::uint8_t>(integer << 4 | std::countr_zero(size)));
        appendSized(0, size - std::min<std::size_t>(size, 8));
        appendSized(value, std::min<std::size_t>(size, 8));
    }

    void appendMarker(std::uint8_t kind, std::uint64_t count) {
        if (count < binary::longCount) {
            data_.push_back(static_cast<std::uint8_t>(kind << 4 | count));
        } else {
            data_.push_back(static_cast<std::uint8_t>(kind << 4 | binary::longCount));
            appendInteger(count);
        }
    }

    void appendReal(binary::Kind kind, double value) {
        data_.push_back(static_cast<std::uint8_t>(kind << 4 | 3));
        appendBigEndian(data_, std::bit_cast<std::uint64_t>(value));
    }

    void appendText(std::string_view text) {
        if (std::ranges::all_of(text, [](char byte) { return static_cast<std::uint8_t>(byte) < 0x80; })) {
            appendMarker(ascii, text.size());
            append(data_, asBytes(text));
            return;
        }
        std::u16string units;
        for (char32_t scalar : text::scalars(text)) {
            if (scalar >= 0x10000) {
                scalar -= 0x10000;
                units.push_back(static_cast<char16_t>(0xD800 + (scalar >> 10)));
                scalar = 0xDC00 + (scalar & 0x3FF);
            }
            units.push_back(static_cast<char16_t>(scalar));
        }
        appendMarker(utf16, units.size());
        for (const char16_t unit : units) {
            appendBigEndian(data_, static_cast<std::uint16_t>(unit));
        }
    }

    void appendReferences(std::span<const std::uint64_t> references) {
        for (const std::uint64_t reference : references) {
            appendSized(reference, referenceSize_);
        }
    }

    /// Writes the value's contents first, then the value, and gives its index.
    std::uint64_t object(const Value& value) {
        if (const auto* array = value.as<Value::Array>()) {
            std::vector<std::uint64_t> elements;
            elements.reserve(array->size());
            for (const Value& element : *array) {
                elements.push_back(object(element));
            }
            const std::uint64_t index = start();
            appendMarker(binary::array, elements.size());
            appendReferences(elements);
            return index;
        }
        if (const auto* members = value.as<Value::Object>()) {
            std::vector<std::uint64_t> references;
            const std::vector<const Value::Member*> sorted = membersOf(*members);
            for (const Value::Member* member : sorted) {
                references.push_back(start());
                appendText(member->name);
            }
            for (const Value::Member* member : sorted) {
                references.push_back(object(member->value));
            }
            const std::uint64_t index = start();
            appendMarker(dictionary, sorted.size());
            appendReferences(references);
            return index;
        }
        const std::uint64_t index = start();
        value.visit([this](const auto& content) { appendScalar(content); });
        return index;
    }

    void appendScalar(bool value) { data_.push_back(value ? 0x09 : 0x08); }
    void appendScalar(std::uint64_t value) { appendInteger(value); }
    void appendScalar(double value) { appendReal(real, value); }
    void appendScalar(const std::string& text) { appendText(text); }

    void appendScalar(std::int64_t value) {
        if (value >= 0) {
            appendInteger(static_cast<std::uint64_t>(value));
        } else {
            data_.push_back(integer << 4 | 3);
            appendBigEndian(data_, static_cast<std::uint64_t>(value));
        }
    }

    void appendScalar(Date value) {
        const double seconds = (value - referenceDate).count();
        if (!std::isfinite(seconds)) {
            throwInvalidValue("A property list cannot hold a date that is not finite.");
        }
        appendReal(date, seconds);
    }

    void appendScalar(const Bytes& bytes) {
        appendMarker(data, bytes.size());
        append(data_, bytes);
    }

    // Checked or written beforehand: none of these is met here.
    void appendScalar(std::monostate) {}
    void appendScalar(const Value::Array&) {}
    void appendScalar(const Value::Object&) {}

    std::size_t referenceSize_;
    Bytes data_;
    std::vector<std::uint64_t> offsets_;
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
    if (format == Format::binary) {
        return BinaryWriter(value).take();
    }
    return serializeXml(value.visit(NodeMaker()).get());
}

} // namespace parvex::plist
