#include "tests/support/LinuxWording.h"

#include "libs/foundation/Text.h"
#include "libs/shared-core/StringTable.h"
#include "tests/support/SourcePath.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <gmock/gmock.h>

namespace parvex {
namespace {

using test::foreignWord;

/// A text of the program, where it stands, the call it is handed to ("{" inside a list, "" at the top) and which of
/// that call's arguments it is part of, from 0.
struct Literal {
    std::string text;
    std::string call;
    std::string place;
    std::size_t argument = 0;
};

/// The string literals of one source file, adjacent ones joined, with the call around each.
class LiteralScanner {
public:
    LiteralScanner(std::string source, std::string file) : source_(std::move(source)), file_(std::move(file)) {}

    std::vector<Literal> scan() {
        while (at_ < source_.size()) {
            step();
        }
        return std::move(found_);
    }

private:
    void step() {
        const char next = source_[at_];
        if (startsWith("//")) {
            at_ = std::min(source_.find('\n', at_), source_.size());
        } else if (startsWith("/*")) {
            at_ = std::min(source_.find("*/", at_) + 2, source_.size());
        } else if (next == '"' || startsWith("R\"")) {
            readLiterals();
        } else if (next == '\'') {
            skipCharacter();
        } else if (std::isalpha(static_cast<unsigned char>(next)) != 0 || next == '_') {
            const std::size_t start = at_;
            while (at_ < source_.size() &&
                   (std::isalnum(static_cast<unsigned char>(source_[at_])) != 0 || source_[at_] == '_')) {
                ++at_;
            }
            lastWord_ = source_.substr(start, at_ - start);
            return;
        } else if (next == '(' || next == '{') {
            calls_.push_back({next == '{' ? "{" : lastWord_, 0});
            ++at_;
        } else if ((next == ')' || next == '}') && !calls_.empty()) {
            calls_.pop_back();
            ++at_;
        } else if (next == ',' && !calls_.empty()) {
            ++calls_.back().argument;
            ++at_;
        } else {
            ++at_;
        }
        if (std::isspace(static_cast<unsigned char>(next)) == 0) {
            lastWord_.clear();
        }
    }

    [[nodiscard]] bool startsWith(std::string_view prefix) const {
        return std::string_view(source_).substr(at_).starts_with(prefix);
    }

    void skipCharacter() {
        ++at_;
        while (at_ < source_.size() && source_[at_] != '\'') {
            at_ += source_[at_] == '\\' ? 2 : 1;
        }
        ++at_;
    }

    void readLiterals() {
        const auto line = std::count(source_.begin(), source_.begin() + static_cast<std::ptrdiff_t>(at_), '\n') + 1;
        std::string text;
        while (true) {
            skipSpaceAndComments();
            if (startsWith("R\"")) {
                const std::size_t open = source_.find('(', at_);
                const std::string close = ")" + source_.substr(at_ + 2, open - at_ - 2) + "\"";
                const std::size_t end = source_.find(close, open);
                text += source_.substr(open + 1, end - open - 1);
                at_ = end + close.size();
            } else if (at_ < source_.size() && source_[at_] == '"') {
                text += quoted();
            } else {
                break;
            }
        }
        found_.push_back({text, calls_.empty() ? "" : calls_.back().name, fmt::format("{}:{}", file_, line),
                          calls_.empty() ? 0 : calls_.back().argument});
        lastWord_.clear();
    }

    void skipSpaceAndComments() {
        while (at_ < source_.size()) {
            if (std::isspace(static_cast<unsigned char>(source_[at_])) != 0) {
                ++at_;
            } else if (startsWith("//")) {
                at_ = std::min(source_.find('\n', at_), source_.size());
            } else if (startsWith("/*")) {
                at_ = std::min(source_.find("*/", at_) + 2, source_.size());
            } else {
                return;
            }
        }
    }

    std::string quoted() {
        std::string text;
        for (++at_; at_ < source_.size() && source_[at_] != '"'; ++at_) {
            if (source_[at_] != '\\') {
                text += source_[at_];
                continue;
            }
            const char escaped = source_[++at_];
            text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
        }
        ++at_;
        return text;
    }

    struct Call {
        std::string name;
        std::size_t argument;
    };

    std::string source_;
    std::string file_;
    std::size_t at_ = 0;
    std::string lastWord_;
    std::vector<Call> calls_;
    std::vector<Literal> found_;
};

std::string contentsOf(const Path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

/// Every literal of the program's own sources, tests and the simulated platform left out.
std::vector<Literal> programLiterals() {
    std::vector<Literal> literals;
    for (const char* folder : {"ParvexPro", "finder-extension", "libs", "platform/linux", "platform/api"}) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(test::sourcePath(folder))) {
            const Path& file = entry.path();
            const std::string relative = file.lexically_relative(test::sourcePath("")).string();
            if (text::contains(relative, "/tests/") || !(file.extension() == ".cpp" || file.extension() == ".h")) {
                continue;
            }
            std::ranges::move(LiteralScanner(contentsOf(file), relative).scan(), std::back_inserter(literals));
        }
    }
    return literals;
}

bool isLogCall(const std::string& call) {
    static const std::set<std::string> calls{"debug",   "info",  "notice", "error",  "fault",
                                             "warning", "trace", "log",    "LogLine"};
    return calls.contains(call);
}

bool isTextCall(const std::string& call) {
    return call == "localizedString" || call == "localizedFormat" || call == "localized";
}

/// The table words what a text call is given as its key; a text handed to a format as an argument is shown as it is.
bool isLookedUp(const Literal& literal) {
    return !isTextCall(literal.call) || literal.argument == 0;
}

TEST(LinuxWording, NoTextShownToAUserNamesTheOtherSystem) {
    const auto table =
        parseStringTable(contentsOf(test::sourcePath("packaging/Resources/en.lproj/Localizable.strings")));
    ASSERT_TRUE(table);
    // Words of the other system that stay, because they are no text of ours: names of its files and programs, and its
    // scripts.
    const std::set<std::string> notShown{
        "/System/Applications/System Settings.app",
        "Finder",          // the name under which its file manager answers scripts
        "DisplayServices", // the source of a brightness reading, which only the log gives
    };
    std::size_t texts = 0;
    for (const Literal& literal : programLiterals()) {
        if (isLogCall(literal.call) || notShown.contains(literal.text) ||
            literal.text.starts_with("tell application")) {
            continue;
        }
        const auto entry = isLookedUp(literal) ? table->find(literal.text) : table->end();
        const std::string& shown = entry != table->end() ? entry->second : literal.text;
        texts += isTextCall(literal.call) ? 1 : 0;
        if (const auto word = foreignWord(shown)) {
            ADD_FAILURE() << literal.place << " (" << *word << "): " << text::replacingAll(shown, "\n", "\\n");
        }
    }
    EXPECT_GT(texts, 500U) << "the scan finds the texts";
}

TEST(LinuxWording, TheScanFindsTextsAndTheirCalls) {
    const auto literals = LiteralScanner(R"(log_.debug("Mac {}", x); // "Mac"
        a(localized("on this " /* */ "Mac"), 'x', R"~(raw")~");
        constexpr std::array texts{"Finder"};
        localizedFormat(f(a, b) ? "%@" : "%@!", localizedString("Mac"), "Mac");)",
                                         "f")
                              .scan();
    ASSERT_EQ(literals.size(), 8U);
    EXPECT_EQ(literals[0].call, "debug");
    EXPECT_EQ(literals[1].text, "on this Mac");
    EXPECT_EQ(literals[1].call, "localized");
    EXPECT_EQ(literals[1].place, "f:2");
    EXPECT_EQ(literals[2].text, "raw\"");
    EXPECT_EQ(literals[2].argument, 2U);
    EXPECT_EQ(literals[3].call, "{");
    // Both formats are the key, the translated argument too; the last argument is shown untranslated.
    EXPECT_TRUE(isLookedUp(literals[4]) && isLookedUp(literals[5]) && isLookedUp(literals[6]));
    EXPECT_EQ(literals[7].argument, 2U);
    EXPECT_FALSE(isLookedUp(literals[7]));
    EXPECT_EQ(foreignWord("this Mac's vault"), "Mac");
    EXPECT_EQ(foreignWord("Finder Context Menus"), "Finder");
    EXPECT_EQ(foreignWord("Select files in Finder"), "Finder");
    EXPECT_EQ(foreignWord("Macintosh"), std::nullopt);
    EXPECT_EQ(foreignWord("Open Full Disk Access Settings..."), "Full Disk Access");
    EXPECT_EQ(foreignWord("Hyper = Command-Control-Option-Shift"), "Command");
    EXPECT_EQ(foreignWord("Optional, from the command line"), std::nullopt);
    EXPECT_EQ(foreignWord("⌃⌥←"), "⌃");
    EXPECT_EQ(foreignWord("Ctrl+⎋"), "⎋");
    EXPECT_EQ(foreignWord("Ctrl+Alt+← — Super+M"), std::nullopt);
    EXPECT_EQ(foreignWord("Show it in menu bar"), "menu bar");
    EXPECT_EQ(foreignWord("The keychain is locked."), "The keychain");
    EXPECT_EQ(foreignWord("keychainStatus"), std::nullopt);
}

} // namespace
} // namespace parvex
