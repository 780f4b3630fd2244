#include "tests/desktop/DummyXorg.h"

#include "libs/foundation/Text.h"
#include "tests/support/WaitUntil.h"

#include <fmt/format.h>

namespace parvex::test {
namespace {

constexpr std::string_view configuration = R"(
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
EndSection
Section "Module"
  Disable "glx"
EndSection
Section "Device"
  Identifier "card"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Screen"
  Identifier "screen"
  Device "card"
  DefaultDepth 24
  SubSection "Display"
    Virtual 1280 800
  EndSubSection
EndSection
{}
Section "ServerLayout"
  Identifier "layout"
  Screen "screen"
  {}
EndSection
)";

struct Mode {
    const char* name;
    std::string_view timings;
};

constexpr auto modes = std::to_array<Mode>({
    {"1280x800_60", "84 1280 1300 1320 1400 800 810 820 1000"},
    {"1280x800_120", "168 1280 1300 1320 1400 800 810 820 1000"},
    {"1600x900_60", "108 1600 1620 1640 1800 900 910 920 1000"},
});

} // namespace

DummyXorg::DummyXorg() : DummyXorg(Options{}) {}

DummyXorg::DummyXorg(const Options& options) {
    const Path file = folder_.write("xorg.conf", fmt::format(configuration, options.sections, options.layoutLines));
    // The server writes its banner to the same file, so the display's number gets one of its own.
    const Path numberFile = folder_.write("display");
    server_.emplace(std::vector<std::string>{"sh",
                                             "-c",
                                             R"(exec "$@" 3>"$0")",
                                             numberFile,
                                             "Xorg",
                                             "-displayfd",
                                             "3",
                                             "-config",
                                             file,
                                             "-configdir",
                                             folder_.makeFolder("none"),
                                             "-logfile",
                                             folder_ / "server.log",
                                             "-dpi",
                                             "96",
                                             "-noreset",
                                             "-nolisten",
                                             "tcp",
                                             "-novtswitch",
                                             "-sharevts"},
                    ChildProcess::Options{.logFile = folder_ / "output.log"});
    const auto isReady = [&] { return readFile(numberFile).ends_with('\n'); };
    if (!waitUntil([&] { return isReady() || !server_->isRunning(); }) || !isReady()) {
        throw std::runtime_error("Xorg did not start: " + server_->log());
    }
    display_ = fmt::format(":{}", text::trimmed(readFile(numberFile)));

    for (const auto& [name, timings] : modes) {
        std::vector<std::string> arguments{"--newmode", name};
        for (const std::string_view number : text::split(timings, ' ', text::EmptyPieces::drop)) {
            arguments.emplace_back(number);
        }
        xrandr(arguments);
    }
    plugIn("DUMMY0", 0);
    // A server that looks for no devices numbers its keys in the old way, which no desktop has any more.
    // Keyboards that the test has configured keep their own layouts.
    if (!text::contains(options.sections, "XkbLayout")) {
        run({"setxkbmap", "-rules", "evdev", "-model", "pc105", "-layout", "us"});
    }
}

std::string DummyXorg::xrandr(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xrandr");
    return run(arguments);
}

std::string DummyXorg::run(const std::vector<std::string>& arguments) const {
    ChildProcess program(arguments, {.environment = {{"DISPLAY", display_}}, .logFile = folder_ / "run.log"});
    if (program.wait() != 0) {
        throw std::runtime_error(fmt::format("\"{}\" failed: {}", text::joined(arguments, " "), program.log()));
    }
    return program.log();
}

void DummyXorg::plugIn(const std::string& output, int x, int y) const {
    for (const Mode& mode : modes) {
        xrandr({"--addmode", output, mode.name});
    }
    xrandr({"--output", output, "--set", "non-desktop", "0", "--mode", modes.front().name, "--pos",
            fmt::format("{}x{}", x, y)});
    // The driver calls an output connected once it has shown a mode, but only when it is asked again.
    xrandr({"--query"});
}

void DummyXorg::unplug(const std::string& output) const {
    xrandr({"--output", output, "--set", "non-desktop", "1"});
}

} // namespace parvex::test
