#include "tests/support/LinuxWording.h"

#include "libs/shared-core/Localization.h"
#include "tests/support/SourcePath.h"

#include <regex>

namespace parvex::test {
namespace {

Path englishTable(const platform::Bundle& bundle, std::string_view name = "Localizable.strings") {
    return bundle.resources() / "en.lproj" / name;
}

constexpr std::string_view keyNames = "KeyNames.strings";

} // namespace

std::optional<std::string> foreignWord(const std::string& text) {
    static const std::regex foreign(
        R"(\bMac\b|macOS|System Settings|System Preferences|Privacy & Security|)"
        R"(Login Items|Full Disk Access|\bFinder\b|\blog stream\b|\bCommand\b|\bOption\b)"
        R"(|\bmenu bar\b|\b[Tt]he keychain\b|\bIOKit\b|\bIOAVService|Input Monitoring)"
        R"(|System Audio Recording|\bFrontmost\b|secure keyboard input|\.app in its settings)"
        R"(|\bCoreGraphics\b|\bDisplayServices\b|⌃|⌥|⇧|⌘|⌫|⌦|⎋|⇞|⇟)");
    std::smatch match;
    return std::regex_search(text, match, foreign) ? std::optional(match.str()) : std::nullopt;
}

ShippedEnglishTable::ShippedEnglishTable(const SimulatedMachine& machine, std::string_view moreEntries)
    : machine_(machine) {
    machine.disk.write(englishTable(machine.bundle),
                       readFile(sourcePath("packaging/Resources/en.lproj/Localizable.strings")) + "\n" +
                           std::string(moreEntries));
    machine.disk.write(englishTable(machine.bundle, keyNames),
                       readFile(sourcePath("packaging/Resources/en.lproj/" + std::string(keyNames))));
    loadLocalization(machine.files, machine.bundle, {"en"});
}

ShippedEnglishTable::~ShippedEnglishTable() {
    machine_.disk.remove(englishTable(machine_.bundle));
    machine_.disk.remove(englishTable(machine_.bundle, keyNames));
    loadLocalization(machine_.files, machine_.bundle, {"en"});
}

} // namespace parvex::test
