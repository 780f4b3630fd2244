#include "libs/foundation/PropertyListScreening.h"

#include "libs/foundation/PropertyList.h"
#include "libs/foundation/Text.h"
#include "libs/foundation/Value.h"

#include <algorithm>
#include <charconv>

namespace parvex::plist::detail {
namespace {

using namespace binary;

constexpr const char* truncated = "The property list is cut short.";
constexpr const char* malformed = "The property list is malformed.";
constexpr const char* tooDeep = "The property list is nested too deeply or holds itself.";
constexpr const char* tooLarge = "The property list expands out of proportion.";
constexpr const char* tooManyKeys = "The property list holds a dictionary of too many keys.";

void require(bool condition, const char* complaint) {
    if (!condition) {
        throw CodingError(CodingError::Case::dataCorrupted, complaint);
    }
}

/// Follows every reference, as libplist will, but builds nothing and gives up when its allowances are spent.
class BinaryWalk {
public:
    explicit BinaryWalk(ByteView data)
        : data_(data),
          objectAllowance_(data.size() + spareObjects),
          byteAllowance_(data.size() * expansionFactor + spareBytes) {
        require(data.size() > headerSize + trailerSize, truncated);
        const ByteView trailer = data.last(trailerSize);
        offsetSize_ = trailer[6];
        referenceSize_ = trailer[7];
        objectCount_ = readBigEndian<std::uint64_t>(trailer.subspan(8));
        root_ = readBigEndian<std::uint64_t>(trailer.subspan(16));
        require(isIntegerSize(offsetSize_) && isIntegerSize(referenceSize_), malformed);
        offsets_ = items(readBigEndian<std::uint64_t>(trailer.subspan(24)), objectCount_, offsetSize_);
    }

    void run() { visit(root_, 0); }

private:
    static constexpr std::size_t headerSize = 8;
    static constexpr std::size_t trailerSize = 32;
    /// Writers share equal texts and data, so an honest list also holds more than its size.
    static constexpr std::uint64_t spareObjects = 1 << 16;
    static constexpr std::uint64_t spareBytes = 16 << 20;
    static constexpr std::uint64_t expansionFactor = 16;

    static bool isIntegerSize(std::size_t size) { return size >= 1 && size <= sizeof(std::uint64_t); }

    static std::uint64_t integerFrom(ByteView bytes) {
        std::uint64_t value = 0;
        for (const std::uint8_t byte : bytes) {
            value = value << 8 | byte;
        }
        return value;
    }

    static void spend(std::uint64_t& allowance, std::uint64_t amount) {
        require(amount <= allowance, tooLarge);
        allowance -= amount;
    }

    [[nodiscard]] ByteView items(std::uint64_t start, std::uint64_t count, std::size_t itemSize) const {
        const std::size_t end = data_.size() - trailerSize;
        require(start >= headerSize && start <= end && count <= (end - start) / itemSize, truncated);
        return data_.subspan(start, count * itemSize);
    }

    /// What follows the marker and the count of the object at that offset.
    [[nodiscard]] ByteView contents(std::uint64_t offset, std::size_t itemSize) const {
        if (const std::uint8_t count = data_[offset] & 0xF; count != longCount) {
            return items(offset + 1, count, itemSize);
        }
        const std::uint8_t countMarker = items(offset + 1, 1, 1).front();
        const std::size_t countSize = std::size_t{1} << (countMarker & 0xF);
        require(countMarker >> 4 == integer && isIntegerSize(countSize), malformed);
        return items(offset + 2 + countSize, integerFrom(items(offset + 2, 1, countSize)), itemSize);
    }

    void visit(std::uint64_t index, std::size_t depth) {
        require(index < objectCount_, malformed);
        spend(objectAllowance_, 1);
        const std::uint64_t offset = integerFrom(offsets_.subspan(index * offsetSize_, offsetSize_));
        switch (items(offset, 1, 1).front() >> 4) {
        case data: spend(byteAllowance_, contents(offset, 1).size()); break;
        case ascii: visitText(offset, 1); break;
        case utf16: visitText(offset, 2); break;
        case array:
        case set: visitAll(contents(offset, referenceSize_), depth + 1); break;
        case dictionary: visitAll(contents(offset, 2 * referenceSize_), depth + 1); break;
        default: break;
        }
    }

    /// At a NUL libplist cuts a text short, and in a key it ends the process with a failed assertion.
    void visitText(std::uint64_t offset, std::size_t unitSize) {
        const ByteView units = contents(offset, unitSize);
        spend(byteAllowance_, units.size());
        for (std::size_t start = 0; start < units.size(); start += unitSize) {
            require(units[start] != 0 || units[start + unitSize - 1] != 0, malformed);
        }
    }

    void visitAll(ByteView references, std::size_t depth) {
        require(depth <= Value::maximumDepth, tooDeep);
        for (; !references.empty(); references = references.subspan(referenceSize_)) {
            visit(integerFrom(references.first(referenceSize_)), depth);
        }
    }

    ByteView data_;
    ByteView offsets_;
    std::size_t offsetSize_ = 0;
    std::size_t referenceSize_ = 0;
    std::uint64_t objectCount_ = 0;
    std::uint64_t root_ = 0;
    std::uint64_t objectAllowance_;
    std::uint64_t byteAllowance_;
};

/// Takes the text up to `closing` off the front, together with both marks.
std::string_view takeBetween(std::string_view& xml, std::string_view opening, std::string_view closing) {
    const std::size_t end = xml.find(closing, opening.size());
    require(end != std::string_view::npos, truncated);
    const std::string_view inside = xml.substr(opening.size(), end - opening.size());
    xml.remove_prefix(end + closing.size());
    return inside;
}

/// Refuses what would let libplist see the tag end elsewhere, and so see other tags than those counted here.
std::string_view takeTag(std::string_view& xml) {
    const std::string_view tag = takeBetween(xml, "<", ">");
    require(tag.find_first_of("<[") == std::string_view::npos && std::ranges::count(tag, '"') % 2 == 0, malformed);
    require(!tag.starts_with('?') || (tag.size() > 1 && tag.ends_with('?')), malformed);
    require(!text::contains(tag.substr(0, tag.find_first_of(" \t\r\n")), "\""), malformed);
    return tag;
}

template <class Number, class... Base>
bool readsAs(std::string_view text, Base... base) {
    Number number{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number, base...);
    return error == std::errc() && end == text.data() + text.size();
}

bool isWellFormed(std::string_view element, std::string_view content) {
    const std::string_view number = content.substr(content.starts_with('+') ? 1 : 0);
    if (element == "integer") {
        const bool isHexadecimal = number.starts_with("0x") || number.starts_with("0X");
        return isHexadecimal ? readsAs<std::uint64_t>(number.substr(2), 16)
                             : readsAs<std::int64_t>(number) || readsAs<std::uint64_t>(number);
    }
    if (element == "real") {
        return readsAs<double>(number);
    }
    return element != "date" || parseIso8601(content, FractionalSeconds::refuse).has_value();
}

} // namespace

void screenBinary(ByteView data) {
    BinaryWalk(data).run();
}

void screenXml(std::string_view xml) {
    // The containers, with "plist" around them and one value inside.
    constexpr std::size_t maximumElementDepth = Value::maximumDepth + 2;
    require(!text::contains(xml, std::string_view("\0", 1)), malformed);
    struct Element {
        std::string_view name;
        std::size_t keys = 0;
    };
    std::vector<Element> openElements;
    // Whether written <key> or <key/>, each key of a dictionary counts.
    const auto countKey = [&](std::string_view name) {
        if (name == "key" && !openElements.empty() && openElements.back().name == "dict") {
            require(++openElements.back().keys <= maximumKeys, tooManyKeys);
        }
    };
    for (auto start = xml.find('<'); start != std::string_view::npos; start = xml.find('<')) {
        xml.remove_prefix(start);
        if (xml.starts_with("<!--")) {
            takeBetween(xml, "<!--", "-->");
        } else if (xml.starts_with("<![CDATA[")) {
            takeBetween(xml, "<![CDATA[", "]]>");
        } else if (const std::string_view tag = takeTag(xml); tag.starts_with('/')) {
            require(!openElements.empty() && openElements.back().name == text::trimmed(tag.substr(1)), malformed);
            openElements.pop_back();
        } else if (tag.ends_with('/')) {
            countKey(tag.substr(0, tag.find_first_of(" \t\r\n/")));
        } else if (!tag.starts_with('?') && !tag.starts_with('!')) {
            const std::string_view name = tag.substr(0, tag.find_first_of(" \t\r\n"));
            countKey(name);
            openElements.push_back({name});
            require(openElements.size() <= maximumElementDepth, tooDeep);
            require(isWellFormed(name, text::trimmed(xml.substr(0, xml.find('<')))), malformed);
        }
    }
    require(openElements.empty(), truncated);
}

} // namespace parvex::plist::detail
