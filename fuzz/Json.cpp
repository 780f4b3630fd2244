// JSON from anywhere: snapshots, requests, manifests, vault files, server answers and feeds all start here.

#include "libs/foundation/Json.h"

#include "fuzz/Fuzzing.h"

#include <set>

#include <simdjson.h>

namespace {

using namespace parvex;
using simdjson::dom::element;
using simdjson::dom::element_type;

/// The rules that the reader sets beside the grammar, checked here by other means than the reader's own.
class Rules {
public:
    /// The parsing library's own tree, as the reader must take it, or nothing where a rule refuses it.
    std::optional<Value> taken(element source, std::size_t depth = 0) {
        switch (source.type()) {
        case element_type::ARRAY: {
            const auto array = source.get_array().value_unsafe();
            if (depth == Value::maximumDepth || !counted(std::max<std::size_t>(array.size(), 1))) {
                return std::nullopt;
            }
            Value::Array result;
            for (const element item : array) {
                auto value = taken(item, depth + 1);
                if (!value) {
                    return std::nullopt;
                }
                result.push_back(std::move(*value));
            }
            return result;
        }
        case element_type::OBJECT: {
            const auto object = source.get_object().value_unsafe();
            if (depth == Value::maximumDepth || !counted(std::max<std::size_t>(object.size(), 1))) {
                return std::nullopt;
            }
            Value::Object result;
            std::set<std::string_view> names;
            for (const auto [name, item] : object) {
                auto value = taken(item, depth + 1);
                if (!value || !names.insert(name).second) {
                    return std::nullopt;
                }
                result.push_back({std::string(name), std::move(*value)});
            }
            return result;
        }
        case element_type::INT64: return Value(source.get_int64().value_unsafe());
        case element_type::UINT64: return Value(source.get_uint64().value_unsafe());
        case element_type::DOUBLE: return Value(source.get_double().value_unsafe());
        case element_type::STRING: return Value(source.get_string().value_unsafe());
        case element_type::BOOL: return Value(source.get_bool().value_unsafe());
        case element_type::NULL_VALUE: break;
        }
        return Value();
    }

private:
    /// Places for values: the root, and in each array or object one for each value or one where it is empty.
    bool counted(std::size_t places) {
        places_ += places;
        return places_ <= 3'000'000;
    }

    std::size_t places_ = 1;
};

std::optional<Value> expected(ByteView text) {
    const std::string_view characters = asText(text);
    simdjson::dom::parser parser;
    element root;
    if (text.empty() || parser.parse(characters.data(), characters.size()).get(root) != simdjson::SUCCESS) {
        return std::nullopt;
    }
    return Rules().taken(root);
}

std::optional<Value> parsed(ByteView text) {
    try {
        Value value = json::parse(text);
        // Whole reals are written as integers, so a second reading need not be equal; it must only succeed.
        (void)json::parse(json::write(value));
        return value;
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView text = fuzz::bytesOf(data, size);
    // The reader takes the texts that the parsing library takes, as the same values, but for those that its rules
    // refuse.
    if (parsed(text) != expected(text)) {
        __builtin_trap();
    }
    return 0;
}
