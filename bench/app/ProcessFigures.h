#pragma once

#include <string_view>
#include <vector>

/// What a running program costs, read from /proc for it and every process that it has started.
namespace parvex::test {

/// The process and whatever it has started, by their identifiers.
[[nodiscard]] std::vector<int> processFamily(int root);
/// Time on the processor, user and system, of all of them.
[[nodiscard]] double processorSeconds(const std::vector<int>& family);
/// A line of /proc/PID/smaps_rollup, such as "Pss", added up over all of them.
[[nodiscard]] double memoryMiB(const std::vector<int>& family, std::string_view name);

} // namespace parvex::test
