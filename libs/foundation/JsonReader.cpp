#include "libs/foundation/Json.h"

#include <simdjson.h>

namespace parvex::json {
namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

Value convert(element source, std::size_t depth);

void checkDepth(std::size_t depth) {
    if (depth > Value::maximumDepth) {
        throw CodingError(CodingError::Case::dataCorrupted, "The JSON is nested too deeply.");
    }
}

Value convertArray(simdjson::dom::array source, std::size_t depth) {
    checkDepth(depth);
    Value::Array array;
    array.reserve(source.size());
    for (const element item : source) {
        array.push_back(convert(item, depth));
    }
    return array;
}

Value convertObject(simdjson::dom::object source, std::size_t depth) {
    checkDepth(depth);
    Value::Object object;
    object.reserve(source.size());
    for (const auto [name, item] : source) {
        object.push_back({std::string(name), convert(item, depth)});
    }
    return object;
}

Value convert(element source, std::size_t depth) {
    switch (source.type()) {
    case element_type::ARRAY: return convertArray(source.get_array().value_unsafe(), depth + 1);
    case element_type::OBJECT: return convertObject(source.get_object().value_unsafe(), depth + 1);
    case element_type::INT64: return source.get_int64().value_unsafe();
    case element_type::UINT64: return source.get_uint64().value_unsafe();
    case element_type::DOUBLE: return source.get_double().value_unsafe();
    case element_type::STRING: return source.get_string().value_unsafe();
    case element_type::BOOL: return source.get_bool().value_unsafe();
    case element_type::NULL_VALUE: break;
    }
    return {};
}

void parseInto(simdjson::dom::document& document, ByteView text) {
    simdjson::dom::parser parser;
    const auto error =
        text.empty() ? simdjson::EMPTY : parser.parse_into_document(document, text.data(), text.size()).error();
    if (error != simdjson::SUCCESS) {
        throw CodingError(CodingError::Case::dataCorrupted, simdjson::error_message(error));
    }
}

} // namespace

Value parse(ByteView text) {
    // A parser's buffers are several times the size of its input, so none is kept between calls, and those that
    // only parsing needs are gone before the tree is built.
    simdjson::dom::document document;
    parseInto(document, text);
    return convert(document.root(), 0);
}

} // namespace parvex::json
