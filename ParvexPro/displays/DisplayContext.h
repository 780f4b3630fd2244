#pragma once

#include "libs/display-features/DisplayManager.h"
#include "libs/shared-core/LocalDiagnosticLog.h"
#include "libs/system-integration/SystemCapabilities.h"
#include "platform/api/SystemLog.h"

namespace parvex::displays {

/// What the status menu shows of the displays.
struct DisplayState {
    Published<bool> enabled{true};
    Published<bool> startAtLogin;
    Published<std::string> status;
    Published<std::string> detailStatus;
    Published<bool> isBlackedOut;
    Published<bool> isMirroringBuiltInToExternal;
    Published<bool> isTemporaryDisplayDimmed;
    Published<double> softwareBrightness{1.0};
    Published<double> softwareContrast{1.0};

    /// Sets both status lines. The first is a key of the string table; the second is shown as it is.
    void show(std::string_view statusKey, std::string detail);
};

/// Writes a line to the diagnostic log and, as a private value, to the system's. Bug reports quote these lines, so
/// their words and keys are fixed, and stay English.
class DisplayLog {
public:
    DisplayLog(LocalDiagnosticLog& diagnosticLog, platform::Logger logger)
        : diagnosticLog_(diagnosticLog), logger_(std::move(logger)) {}

    template <class... Values>
    void operator()(fmt::format_string<Values...> format, Values&&... values) const {
        write(fmt::vformat(format, fmt::make_format_args(values...)));
    }

private:
    void write(std::string_view line) const;

    LocalDiagnosticLog& diagnosticLog_;
    platform::Logger logger_;
};

/// What all the collaborators of the `BlackoutController` work with. They are for the main thread only.
struct DisplayContext {
    platform::Scheduler& scheduler;
    DisplayManager displays;
    DisplayBrightnessControlling& brightness;
    DisplayLog log;
    DisplayState state;
};

/// Whether the built-in display only repeats a picture that an external one shows, as the copy or as the source.
[[nodiscard]] bool shouldBlackoutBuiltIn(const DisplaySnapshot& snapshot);

/// Whether a backlight was read, and is too dark to work by.
[[nodiscard]] bool isDark(const BrightnessReadResult& read);

/// What a backlight is given when it is brought back and nothing better is known.
inline constexpr float restoreBrightness = 0.5F;

} // namespace parvex::displays
