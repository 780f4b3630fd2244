#include "tests/support/LogFields.h"

#include <vector>

namespace parvex::test {

namespace {

using Word = std::pair<std::string_view, std::string_view>;

std::vector<Word> fieldWordsOf(std::string_view line) {
    std::vector<Word> fields;
    while (!line.empty()) {
        const std::size_t start = line.find_first_not_of(' ');
        if (start == std::string_view::npos) {
            break;
        }
        line.remove_prefix(start);
        std::size_t end = line.find(' ');
        const std::size_t equals = line.find('=');
        if (equals < end && equals + 1 < line.size() && line[equals + 1] == '"') {
            const std::size_t closing = line.find('"', equals + 2);
            end = closing == std::string_view::npos ? line.size() : line.find(' ', closing);
        }
        const std::string_view word = line.substr(0, end);
        if (equals < word.size()) {
            fields.emplace_back(word.substr(0, equals), word.substr(equals + 1));
        }
        line.remove_prefix(std::min(end, line.size()));
    }
    return fields;
}

} // namespace

LogFields logFieldsOf(std::string_view line) {
    LogFields fields;
    for (const auto& [key, value] : fieldWordsOf(line)) {
        fields.emplace(key, value);
    }
    return fields;
}

namespace {

class FieldsMatcher {
public:
    using is_gtest_matcher = void;

    explicit FieldsMatcher(LogFields expected) : expected_(std::move(expected)) {}

    bool MatchAndExplain(const std::string& line, testing::MatchResultListener* listener) const {
        const std::vector<Word> fields = fieldWordsOf(line);
        bool matches = true;
        for (const auto& [key, value] : expected_) {
            std::vector<std::string_view> values;
            for (const auto& [fieldKey, fieldValue] : fields) {
                if (fieldKey == key) {
                    values.push_back(fieldValue);
                }
            }
            if (values.empty()) {
                *listener << "\n  no field " << key;
                matches = false;
            } else if (values.size() > 1) {
                // A nested record repeats its keys; which of them a test means is not for the matcher to guess.
                *listener << "\n  " << key << " appears " << values.size() << " times";
                matches = false;
            } else if (values.front() != value) {
                *listener << "\n  " << key << " is " << values.front();
                matches = false;
            }
        }
        return matches;
    }

    void DescribeTo(std::ostream* stream) const {
        *stream << "has the fields";
        for (const auto& [key, value] : expected_) {
            *stream << ' ' << key << '=' << value;
        }
    }

    void DescribeNegationTo(std::ostream* stream) const {
        *stream << "lacks one of";
        for (const auto& [key, value] : expected_) {
            *stream << ' ' << key << '=' << value;
        }
    }

private:
    LogFields expected_;
};

} // namespace

testing::Matcher<const std::string&> HasFields(LogFields expected) {
    return FieldsMatcher(std::move(expected));
}

} // namespace parvex::test
