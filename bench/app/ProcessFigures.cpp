#include "bench/app/ProcessFigures.h"

#include "libs/foundation/Text.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <fmt/format.h>
#include <unistd.h>

namespace parvex::test {

std::vector<int> processFamily(int root) {
    std::multimap<int, int> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const auto identifier = text::parseInteger(entry.path().filename().string());
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!identifier || !std::getline(stat, line)) {
            continue;
        }
        // The name in parentheses may hold spaces; the state and the parent follow the last parenthesis.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string state;
        int parent = 0;
        fields >> state >> parent;
        children.emplace(parent, static_cast<int>(*identifier));
    }
    std::vector<int> family{root};
    for (std::size_t index = 0; index < family.size(); ++index) {
        const auto [first, last] = children.equal_range(family[index]);
        for (auto child = first; child != last; ++child) {
            family.push_back(child->second);
        }
    }
    return family;
}

double processorSeconds(const std::vector<int>& family) {
    double ticks = 0;
    for (const int identifier : family) {
        std::ifstream stat(fmt::format("/proc/{}/stat", identifier));
        std::string line;
        if (!std::getline(stat, line)) {
            continue;
        }
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        // Fields 3 to 13 come first; utime and stime are the 14th and 15th.
        for (int skipped = 3; skipped <= 13; ++skipped) {
            fields >> field;
        }
        double user = 0;
        double system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double memoryMiB(const std::vector<int>& family, std::string_view name) {
    double kibibytes = 0;
    for (const int identifier : family) {
        std::ifstream rollup(fmt::format("/proc/{}/smaps_rollup", identifier));
        for (std::string line; std::getline(rollup, line);) {
            if (line.starts_with(name) && line.size() > name.size() && line[name.size()] == ':') {
                kibibytes += std::stod(line.substr(name.size() + 1));
            }
        }
    }
    return kibibytes / 1024;
}

} // namespace parvex::test
