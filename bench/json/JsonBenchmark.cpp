// The reader on ordinary texts and on texts made to cost it most, against the parsing library alone on the same text,
// which builds no tree and checks neither names nor the number of values.

#include "libs/foundation/Json.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <simdjson.h>

namespace parvex::json {
namespace {

/// 100,000 members whose names differ only in their last digits, so that telling any two apart reads them whole.
Bytes longNamesSharingAPrefix() {
    const std::string prefix(200, 'n');
    std::string text = "{";
    for (int member = 0; member < 100'000; ++member) {
        text += fmt::format(R"({}"{}{:06}":{})", member == 0 ? "" : ",", prefix, member, member);
    }
    return toBytes(text + "}");
}

/// Ten million arrays opened inside each other.
Bytes deepNesting() {
    return Bytes(10'000'000, '[');
}

/// One string of 32 MiB, half of it escapes.
Bytes longString() {
    std::string text = "\"";
    while (text.size() < 32 * 1024 * 1024) {
        text += R"(text\n\u00e9\/)";
    }
    return toBytes(text + "\"");
}

/// A document of settings, as most texts that are read are.
Bytes smallDocument() {
    std::string text = "{";
    for (int member = 0; member < 30; ++member) {
        text += fmt::format(R"({}"setting{}":{{"enabled":true,"name":"Setting {}","level":{},"steps":[1,2,3.5]}})",
                            member == 0 ? "" : ",", member, member, member * 7);
    }
    return toBytes(text + "}");
}

/// 20,000 records of a few members each, as an index of many items is.
Bytes manyRecords() {
    std::string text = "[";
    for (int record = 0; record < 20'000; ++record) {
        text += fmt::format(
            R"({}{{"id":"{:08X}-0000-4000-8000-000000000000","name":"Item {}.txt","size":{},"createdAt":{}.25}})",
            record == 0 ? "" : ",", record, record, record * 4096, 700'000'000 + record);
    }
    return toBytes(text + "]");
}

/// An array of zeros, within the number of values that a text may hold or past it.
Bytes zeros(std::size_t count) {
    std::string text = "[0";
    for (std::size_t value = 1; value < count; ++value) {
        text += ",0";
    }
    return toBytes(text + "]");
}

void ours(benchmark::State& state, const Bytes& (*text)()) {
    const Bytes& bytes = text();
    for (auto _ : state) {
        try {
            benchmark::DoNotOptimize(parse(ByteView(bytes)));
        } catch (const CodingError&) {
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void library(benchmark::State& state, const Bytes& (*text)()) {
    const Bytes& bytes = text();
    for (auto _ : state) {
        simdjson::dom::parser parser;
        simdjson::padded_string copy(asText(bytes));
        benchmark::DoNotOptimize(parser.parse(copy).error());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

template <Bytes (*make)()>
const Bytes& once() {
    static const Bytes text = make();
    return text;
}

const Bytes& withinTheValueCount() {
    static const Bytes text = zeros(2'900'000);
    return text;
}

const Bytes& pastTheValueCount() {
    static const Bytes text = zeros(3'100'000);
    return text;
}

BENCHMARK_CAPTURE(ours, small, once<smallDocument>)->Name("JsonSmallDocument/ours");
BENCHMARK_CAPTURE(library, small, once<smallDocument>)->Name("JsonSmallDocument/baseline");
BENCHMARK_CAPTURE(ours, records, once<manyRecords>)->Name("JsonManyRecords/ours");
BENCHMARK_CAPTURE(library, records, once<manyRecords>)->Name("JsonManyRecords/baseline");
BENCHMARK_CAPTURE(ours, names, once<longNamesSharingAPrefix>)->Name("JsonLongNamesSharingAPrefix/ours");
BENCHMARK_CAPTURE(library, names, once<longNamesSharingAPrefix>)->Name("JsonLongNamesSharingAPrefix/baseline");
BENCHMARK_CAPTURE(ours, deep, once<deepNesting>)->Name("JsonDeepNesting/ours");
BENCHMARK_CAPTURE(library, deep, once<deepNesting>)->Name("JsonDeepNesting/baseline");
BENCHMARK_CAPTURE(ours, string, once<longString>)->Name("JsonLongString/ours");
BENCHMARK_CAPTURE(library, string, once<longString>)->Name("JsonLongString/baseline");
BENCHMARK_CAPTURE(ours, within, withinTheValueCount)->Name("JsonManyValues/ours");
BENCHMARK_CAPTURE(library, within, withinTheValueCount)->Name("JsonManyValues/baseline");
BENCHMARK_CAPTURE(ours, past, pastTheValueCount)->Name("JsonTooManyValues/ours");
BENCHMARK_CAPTURE(library, past, pastTheValueCount)->Name("JsonTooManyValues/baseline");

} // namespace
} // namespace parvex::json
