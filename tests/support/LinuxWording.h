#pragma once

#include "tests/support/SimulatedMachine.h"

#include <optional>
#include <string>

namespace parvex::test {

/// What a user of this desktop would not recognise in a text shown to them: the other system's name, its settings and
/// their panes, its file manager, its way of reading the log, the names and marks of its modifier keys, its menu bar,
/// its keychain, its driver interface and its display frameworks.
[[nodiscard]] std::optional<std::string> foreignWord(const std::string& text);

/// The bundle's English tables, put into the machine's bundle and loaded for the process as the application loads them
/// at start, so that a test sees the words a user sees; entries of a translation may follow. Every key stands for
/// itself again when it ends.
class ShippedEnglishTable {
public:
    explicit ShippedEnglishTable(const SimulatedMachine& machine, std::string_view moreEntries = {});
    ~ShippedEnglishTable();
    ShippedEnglishTable(const ShippedEnglishTable&) = delete;
    ShippedEnglishTable& operator=(const ShippedEnglishTable&) = delete;

private:
    const SimulatedMachine& machine_;
};

} // namespace parvex::test
