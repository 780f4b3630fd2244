#pragma once

#include "libs/foundation/Lifetime.h"

#include <concepts>
#include <string>
#include <type_traits>

#include <fmt/format.h>

namespace parvex::platform {

enum class LogLevel { debug, info, notice, warning, error };

struct LogEntry {
    LogLevel level = LogLevel::notice;
    std::string subsystem;
    std::string category;
    std::string message;        ///< with "<private>" in place of every private value
    std::string privateMessage; ///< whole; a real log never writes it
};

/// Any thread.
class SystemLog : public Interface {
public:
    virtual void write(const LogEntry& entry) = 0;
};

/// Marks a path, user data or an error text in a log line: `log.error("move failed path={}", Private{path})`.
struct Private {
    explicit Private(std::string_view value) : text(value) {}
    std::string text;
};

/// Marks a text that any reader of the log may see: an identifier (of a request, an action, a bundle) or a word
/// fixed in the code. Never a path, a name, a title or an error text, which are `Private`.
struct Public {
    explicit Public(std::string_view value) : text(value) {}
    std::string text;
};

/// What a line above the debug level takes: numbers, truth values and marked texts. A plain text does not compile
/// there, so that no path or name reaches the log unmarked.
template <class Value>
concept LoggedAboveDebug =
    std::same_as<Value, Private> || std::same_as<Value, Public> || std::same_as<Value, bool> ||
    (std::is_arithmetic_v<Value> && !std::same_as<Value, char> && !std::same_as<Value, signed char> &&
     !std::same_as<Value, unsigned char> && !std::same_as<Value, char8_t> && !std::same_as<Value, char16_t> &&
     !std::same_as<Value, char32_t> && !std::same_as<Value, wchar_t>);

/// A format string written in the code, checked when compiling. One made while running, as `fmt::runtime` hands
/// over, does not compile: it could hold a path or a name, and no marking would keep that out of the log.
template <class... Values>
class FixedFormat {
public:
    template <class Text>
        requires std::convertible_to<const Text&, std::string_view>
    consteval FixedFormat(const Text& text) : format_(text) {} // NOLINT(google-explicit-constructor)

    [[nodiscard]] fmt::string_view get() const { return format_; }

private:
    fmt::format_string<Values...> format_;
};

/// One category of the system log. Cheap to copy.
class Logger {
public:
    Logger(SystemLog& log, std::string subsystem, std::string category)
        : log_(&log), subsystem_(std::move(subsystem)), category_(std::move(category)) {}

    /// A format string written in the code, in which a `Private` or a `Public` counts as a text.
    template <class... Values>
    using Format = FixedFormat<
        std::conditional_t<std::same_as<Values, Private> || std::same_as<Values, Public>, std::string_view, Values>...>;

    /// Debug lines are not kept, and take any value.
    template <class... Values>
    void debug(Format<Values...> format, const Values&... values) const {
        write(LogLevel::debug, format, values...);
    }

    template <LoggedAboveDebug... Values>
    void info(Format<Values...> format, const Values&... values) const {
        write(LogLevel::info, format, values...);
    }

    /// The default level.
    template <LoggedAboveDebug... Values>
    void notice(Format<Values...> format, const Values&... values) const {
        write(LogLevel::notice, format, values...);
    }

    template <LoggedAboveDebug... Values>
    void warning(Format<Values...> format, const Values&... values) const {
        write(LogLevel::warning, format, values...);
    }

    template <LoggedAboveDebug... Values>
    void error(Format<Values...> format, const Values&... values) const {
        write(LogLevel::error, format, values...);
    }

private:
    static std::string_view concealed(const Private&) { return "<private>"; }
    static std::string_view revealed(const Private& value) { return value.text; }
    static std::string_view concealed(const Public& value) { return value.text; }
    static std::string_view revealed(const Public& value) { return value.text; }
    static const auto& concealed(const auto& value) { return value; }
    static const auto& revealed(const auto& value) { return value; }

    template <class... Values>
    void write(LogLevel level, const Format<Values...>& fixed, const Values&... values) const {
        const fmt::string_view format = fixed.get();
        log_->write({level, subsystem_, category_, fmt::format(fmt::runtime(format), concealed(values)...),
                     fmt::format(fmt::runtime(format), revealed(values)...)});
    }

    SystemLog* log_;
    std::string subsystem_;
    std::string category_;
};

} // namespace parvex::platform
