#include "libs/window-arrangement/WindowArrangement.h"

namespace parvex::windows {
namespace {

constexpr auto table = rawValues(WindowArrangement{});

} // namespace

std::string_view title(WindowArrangement arrangement) {
    return table.at(static_cast<std::size_t>(arrangement)).title;
}

std::string_view symbolName(WindowArrangement arrangement) {
    return table.at(static_cast<std::size_t>(arrangement)).symbolName;
}

std::vector<WindowArrangement> focusableCases() {
    constexpr auto all = allCases<WindowArrangement>();
    std::vector cases(all.begin(), all.end());
    std::erase_if(cases, isRestore);
    return cases;
}

} // namespace parvex::windows
