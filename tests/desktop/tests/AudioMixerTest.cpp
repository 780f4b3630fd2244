#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <cmath>
#include <csignal>
#include <fstream>
#include <iostream>
#include <ranges>
#include <thread>

#include <gmock/gmock.h>

namespace parvex::test {

namespace {

using testing::Contains;
using testing::Field;
using testing::Not;

constexpr float fullLevel = 0.5F;
/// The output that the session manager makes while there is no other.
constexpr const char* dummyOutput = "auto_null";

/// Where the sound goes before the mixer is started.
enum class Outputs {
    chosen,    ///< "speakers", made the default by the user
    unchosen,  ///< "speakers", left for the session manager to choose
    dummyOnly, ///< nothing but the session manager's stand-in
    duplex,    ///< "speakers" that also record, made the default by the user
};

/// Two players on a real PipeWire. Each holds a steady level on a channel of its own, so that one recording of the
/// output tells how loud each is: "paplay" speaks PulseAudio on the left, and "pw-play" is native on the right. Each
/// is a link to another program ("pacat", "pw-cat"), under whose name its volume is kept, and names itself on its
/// stream.
class AudioMixerOnTheDesktop : public testing::Test {
protected:
    void startAudio(Outputs outputs = Outputs::chosen) {
        // The PulseAudio side of a server that was killed may still hold its socket for a moment, and may leave it
        // behind, which keeps the next one from starting.
        for (ChildProcess* former : {pulse, sessionManager}) {
            if (former != nullptr) {
                former->signal(SIGTERM);
                former->wait();
            }
        }
        // PulseAudio clients make the folder of its socket when they look for it, and the server gives up when that
        // happens between its own look and its own making: the folder is there before either starts.
        const Path pulseFolder = Path(*desktop.environment().at("XDG_RUNTIME_DIR")) / "pulse";
        std::filesystem::create_directory(pulseFolder);
        std::filesystem::permissions(pulseFolder, std::filesystem::perms::owner_all);
        std::filesystem::remove(pulseFolder / "native");
        // Whatever played or recorded went with the former server.
        leftPlayer = rightPlayer = recorder = nullptr;
        server = &desktop.launch({"pipewire"});
        // Only while the session manager is not yet there: a PipeWire client that ends before the session manager
        // has answered for its view of the table of defaults leaves that table telling nobody of its changes, this
        // application included.
        desktop.waitUntil("PipeWire", [&] { return desktop.launch({"pw-cli", "info", "0"}).wait() == 0; });
        sessionManager = &desktop.launch({"wireplumber"});
        pulse = &desktop.launch({"pipewire-pulse"});
        desktop.waitUntil("its PulseAudio side", [&] { return desktop.launch({"pactl", "info"}).wait() == 0; });
        if (outputs == Outputs::dummyOnly) {
            desktop.waitUntil("the stand-in output", [&] { return defaultOutput() == dummyOutput; });
            recordFrom(dummyOutput);
        } else {
            speakersModule = useOutput("speakers", outputs == Outputs::unchosen ? Choice::left : Choice::made,
                                       outputs == Outputs::duplex ? "Audio/Duplex" : "Audio/Sink");
        }
        playLeft();
        rightPlayer = &playRight();
        desktop.waitUntil("both players", [&] {
            keepPlaying();
            const auto streams = desktop.runIfConnected({"pactl", "list", "sink-inputs"});
            return streams && text::contains(*streams, "application.process.id = \"999999999\"") &&
                   text::contains(*streams, "application.name = \"pw-play\"");
        });
    }

    /// Nothing while `pactl` cannot connect.
    std::optional<std::string> defaultOutput() {
        const auto output = desktop.runIfConnected({"pactl", "get-default-sink"});
        return output ? std::optional(std::string(text::trimmed(*output))) : std::nullopt;
    }

    /// On a busy machine a player or the recorder may give up connecting, even after a while: each is started again
    /// unless the test ended it.
    void keepPlaying() {
        if (leftPlayer != nullptr && !leftPlayer->isRunning()) {
            playLeft();
        }
        if (rightPlayer != nullptr && !rightPlayer->isRunning()) {
            rightPlayer = &playRight();
        }
        if (recorder != nullptr && !recorder->isRunning()) {
            record();
        }
    }

    ChildProcess& playRight() { return desktop.launch({"pw-play", steadyLevel("right.wav", 1)}); }

    /// Always under one process number, so that another run looks like the same player's next stream.
    void playLeft() {
        std::vector<std::string> arguments = {"paplay", "--latency-msec=50",
                                              "--property=application.process.id=999999999"};
        if (leftOutput) {
            arguments.push_back("--device=" + *leftOutput);
        }
        arguments.push_back(steadyLevel("left.wav", 0));
        leftPlayer = &desktop.launch(arguments);
    }

    /// What the user did with `pactl move-sink-input`, once the player plays there, itself or through the mixer.
    void moveLeftPlayer(const std::string& output) {
        const std::string streams = desktop.runConnected({"pactl", "list", "sink-inputs"});
        const std::string_view stream = entryOf(streams, "Sink Input #", "application.process.id = \"999999999\"");
        desktop.changeUntilSeen(fmt::format("the move to {}", output),
                                {"pactl", "move-sink-input", std::string(stream.substr(0, stream.find('\n'))), output},
                                [&] { return leftPlayerOutput() == output; });
    }

    /// Where the left player is heard: the output that its stream or, while the mixer taps it, the tap's plays on.
    /// The table of defaults is not read for it: a client that leaves before the session manager has answered for
    /// its view of the table may leave that table telling nobody of its changes. Nothing while `pactl` cannot connect.
    std::optional<std::string> leftPlayerOutput() {
        const auto streams = desktop.runIfConnected({"pactl", "list", "sink-inputs"});
        const auto sinks = desktop.runIfConnected({"pactl", "list", "short", "sinks"});
        if (!streams || !sinks) {
            return std::nullopt;
        }
        const auto outputOf = [&](std::string_view stream) {
            const std::string number = fieldOf(stream, "Sink");
            for (const std::string_view line : text::split(*sinks, '\n', text::EmptyPieces::drop)) {
                const auto columns = text::split(line, '\t', text::EmptyPieces::keep);
                if (columns.size() > 1 && columns[0] == number) {
                    return std::string(columns[1]);
                }
            }
            return std::string();
        };
        const std::string output =
            outputOf(entryOf(*streams, "Sink Input #", "application.process.id = \"999999999\""));
        if (!output.starts_with("parvex-tap.")) {
            return output;
        }
        return outputOf(entryOf(*streams, "Sink Input #", fmt::format("node.name = \"{}.playback\"", output)));
    }

    /// The entry of a `pactl list` that holds the marker, from after its header on.
    static std::string_view entryOf(std::string_view listing, std::string_view header, std::string_view marker) {
        const auto found = listing.find(marker);
        const auto start = listing.rfind(header, found);
        if (found == std::string_view::npos || start == std::string_view::npos) {
            return {};
        }
        const std::string_view entry = listing.substr(start + header.size());
        return entry.substr(0, entry.find(header));
    }

    /// `Sink: 55` gives "55".
    static std::string fieldOf(std::string_view entry, std::string_view name) {
        const std::string opening = fmt::format("\n\t{}: ", name);
        const auto start = entry.find(opening);
        if (start == std::string_view::npos) {
            return {};
        }
        const std::string_view value = entry.substr(start + opening.size());
        return std::string(value.substr(0, value.find('\n')));
    }

    enum class Choice { made, left };

    /// Gives the module, which ends the output when it is unloaded.
    std::string addOutput(const std::string& name, const std::string& mediaClass = "Audio/Sink") {
        return std::string(text::trimmed(
            desktop.runConnected({"pactl", "load-module", "module-null-sink", "sink_name=" + name,
                                  "sink_properties=device.description=" + name + " media.class=" + mediaClass})));
    }

    std::string useOutput(const std::string& name, Choice choice = Choice::made,
                          const std::string& mediaClass = "Audio/Sink") {
        std::string module = addOutput(name, mediaClass);
        const auto isDefault = [&] { return defaultOutput() == name; };
        if (choice == Choice::made) {
            desktop.changeUntilSeen("the new default output", {"pactl", "set-default-sink", name}, isDefault);
        } else {
            desktop.waitUntil("the new default output", isDefault);
        }
        recordFrom(name);
        return module;
    }

    void recordFrom(const std::string& name) {
        recordedOutput = name;
        record();
        desktop.waitUntil("the recording", [&] {
            keepPlaying();
            std::error_code unknown;
            return std::filesystem::file_size(recording, unknown) > 0 && !unknown;
        });
    }

    /// Into a file of its own each time, so that a recorder started again, which begins at the start of its file,
    /// is not taken for one that has not yet recorded as far as the last.
    void record() {
        recording = desktop.home() / fmt::format("{}-{}.raw", recordedOutput, ++recordingCount);
        recorder = &desktop.launch({"parec", "-d", recordedOutput + ".monitor", "--latency-msec=20",
                                    "--format=float32le", "--channels=2", "--raw", recording});
    }

    /// Five minutes of 8-bit stereo at 8 kHz, loud on that channel only, or on neither.
    Path steadyLevel(const std::string& name, std::optional<std::size_t> channel) {
        constexpr std::uint32_t rate = 8'000;
        constexpr std::uint32_t size = 300 * rate * 2;
        constexpr std::uint32_t header[] = {0x46464952, size + 36, 0x45564157, 0x20746d66, 16,  0x00020001,
                                            rate,       rate * 2,  0x00080002, 0x61746164, size};
        std::string samples(size, '\x80');
        for (std::size_t index = channel.value_or(size); index < size; index += 2) {
            samples[index] = '\xC0';
        }
        std::ofstream(desktop.home() / name).write(reinterpret_cast<const char*>(header), sizeof header) << samples;
        return desktop.home() / name;
    }

    using Stretch = std::array<std::array<float, 2>, 2'048>;

    std::streamoff recordedBytes() const {
        return std::max<std::streamoff>(std::ifstream(recording, std::ios::ate).tellg(), 0) / 8 * 8;
    }

    /// The newest stretch of the recording, once there is one that began after `start`.
    std::optional<Stretch> newestStretch(std::streamoff start = 0) const {
        Stretch frames{};
        const std::streamoff offset = recordedBytes() - static_cast<std::streamoff>(sizeof frames);
        if (offset < start ||
            !std::ifstream(recording).seekg(offset).read(reinterpret_cast<char*>(frames.data()), sizeof frames)) {
            return std::nullopt;
        }
        return frames;
    }

    /// Waits until a stretch that was recorded after this call has these levels throughout.
    void expectLevels(float left, float right) {
        const Path startedIn = recording;
        const std::streamoff start = recordedBytes();
        std::array<float, 2> heard{};
        const auto isHeard = [&](const Stretch& frames, std::size_t channel, float level) {
            heard[channel] = std::ranges::max(
                frames | std::views::transform([&](const auto& frame) { return std::abs(frame[channel]); }));
            return std::ranges::all_of(frames,
                                       [&](const auto& frame) { return std::abs(frame[channel] - level) < 0.002F; });
        };
        try {
            desktop.waitUntil(fmt::format("the levels {} and {}", left, right), [&] {
                keepPlaying();
                const auto frames = newestStretch(recording == startedIn ? start : 0);
                return frames && (isHeard(*frames, 0, left) & isHeard(*frames, 1, right));
            });
        } catch (const std::runtime_error& error) {
            // Once it has failed, a look at the table can do no harm.
            ChildProcess table({"pw-metadata", "--name", "default"},
                               {.environment = desktop.environment(), .logFile = desktop.home() / "table.log"});
            table.wait();
            throw std::runtime_error(
                fmt::format("{}\nThe last stretch peaked at {} and {}; the left player plays on \"{}\".\n{}",
                            error.what(), heard[0], heard[1], leftPlayerOutput().value_or("?"), table.log()));
        }
    }

    /// What the mixer costs the audio system while nothing changes: the events that the server tells of, and the
    /// descriptors that the application holds, over a few seconds; and the level of each player then.
    struct Unrest {
        std::size_t events = 0;
        std::size_t descriptors = 0;
        std::size_t eventDescriptors = 0;
    };

    Unrest unrestOf(ChildProcess& application) {
        // Counted once the listener has told of an event, when it surely listens: a client of ours that comes and
        // goes is one. One that could not connect is started again.
        ChildProcess* listener = nullptr;
        desktop.waitUntil("the listener of events", [&] {
            if (listener == nullptr || !listener->isRunning()) {
                listener = &desktop.launch({"stdbuf", "-oL", "pactl", "subscribe"});
            }
            desktop.runIfConnected({"pactl", "info"});
            return !listener->log().empty() && !listener->log().starts_with("Connection failure: ");
        });
        const auto told = [&] { return static_cast<std::size_t>(std::ranges::count(listener->log(), '\n')); };
        const std::size_t before = told();
        std::this_thread::sleep_for(3s);
        Unrest unrest{.events = told() - before};
        listener->signal(SIGTERM);
        std::error_code gone;
        for (const auto& entry :
             std::filesystem::directory_iterator(fmt::format("/proc/{}/fd", application.identifier()), gone)) {
            ++unrest.descriptors;
            unrest.eventDescriptors += std::filesystem::read_symlink(entry, gone) == "anon_inode:[eventfd]";
        }
        std::array<double, 2> rms{};
        if (const auto frames = newestStretch()) {
            for (std::size_t channel = 0; channel < rms.size(); ++channel) {
                for (const auto& frame : *frames) {
                    rms[channel] += double(frame[channel]) * frame[channel];
                }
                rms[channel] = std::sqrt(rms[channel] / double(frames->size()));
            }
        }
        std::cout << fmt::format("[ figures  ] {} events in 3 s, {} descriptors, {} of them eventfds; RMS {:.4f} and "
                                 "{:.4f} on {}\n",
                                 unrest.events, unrest.descriptors, unrest.eventDescriptors, rms[0], rms[1],
                                 recordedOutput);
        return unrest;
    }

    /// Quiet: only what a player's restart or the session manager's own bookkeeping tells, where a mixer that fought
    /// the session manager over the default output told thousands, and its descriptors grew by the second.
    void expectQuiet(ChildProcess& application) {
        const Unrest first = unrestOf(application);
        const Unrest second = unrestOf(application);
        EXPECT_LT(second.events, 40U);
        EXPECT_LE(second.descriptors, first.descriptors);
        EXPECT_LT(second.eventDescriptors, 64U);
    }

    /// Each is an output of the mixer's own.
    std::ptrdiff_t loopbackCount() {
        const std::string sinks = desktop.runConnected({"pactl", "list", "short", "sinks"});
        return std::ranges::count_if(text::split(sinks, '\n', text::EmptyPieces::drop),
                                     [](std::string_view sink) { return text::contains(sink, "parvex-tap."); });
    }

    ChildProcess& launchWithMixerOn() {
        ChildProcess& application = desktop.launchApplication();
        desktop.chooseFromStatusMenu({"Audio Mixer", "Enabled"});
        desktop.chooseFromStatusMenu({"Audio Mixer"});
        return application;
    }

    /// The rows of the shown submenu keep their places: what came and went shows in order at its next opening.
    bool reopenedMixerShows(const std::function<bool(const std::vector<Control>&)>& condition) {
        desktop.xdotool({"key", "Escape", "Escape"});
        desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
        desktop.chooseFromStatusMenu({"Audio Mixer"});
        desktop.waitForControl("Audio Mixer Settings...", Control::Place::menu);
        return condition(desktop.controls());
    }

    /// Points at the player's row, which then takes the keys.
    void pressInRow(std::string_view player, const std::string& key, int times = 1) {
        const Control row = desktop.waitForControl(player, Control::Place::menu);
        desktop.xdotool({"mousemove", std::to_string(row.x + 4), std::to_string(row.y + 4), "mousemove_relative", "1",
                         "1", "key", "--repeat", std::to_string(times), key});
    }

    /// Another app, which plays silence under its own name: a copy of the left player's program, so that it is a
    /// program of its own.
    ChildProcess& playSilentlyAs(const std::string& name) {
        const Path program = desktop.home() / name;
        if (!std::filesystem::exists(program)) {
            std::filesystem::copy_file(std::string(text::trimmed(desktop.run({"sh", "-c", "command -v pacat"}))),
                                       program);
        }
        return desktop.launch({program, "--latency-msec=50", steadyLevel("silence.wav", std::nullopt)});
    }

    /// The Mute or Unmute button in the row of that player.
    Control muteButtonOf(std::string_view player) {
        const Control row = desktop.waitForControl(player, Control::Place::menu);
        for (const Control& control : desktop.controls()) {
            const int middle = control.y + control.height / 2;
            if (control.place == Control::Place::menu && (control.name == "Mute" || control.name == "Unmute") &&
                middle >= row.y && middle < row.y + row.height) {
                return control;
            }
        }
        throw std::runtime_error(fmt::format("No Mute button in the row of {}", player));
    }

    PrivateDesktop desktop;
    ChildProcess* server = nullptr;
    ChildProcess* sessionManager = nullptr;
    ChildProcess* pulse = nullptr;
    ChildProcess* leftPlayer = nullptr; ///< nothing while the test has ended it
    ChildProcess* rightPlayer = nullptr;
    ChildProcess* recorder = nullptr;
    std::optional<std::string> leftOutput; ///< where the left player asks to play, other than the default output
    std::string speakersModule;
    std::string recordedOutput;
    Path recording;
    int recordingCount = 0;
};

TEST_F(AudioMixerOnTheDesktop, OnePlayerIsTurnedDownOrMutedAndBothPlayOnAfterAKill) {
    startAudio();
    expectLevels(fullLevel, fullLevel);
    const Path rules = desktop.home() / ".local/share/TollickPro/AudioMixer/rules.json";
    std::filesystem::create_directories(rules.parent_path());
    std::ofstream(rules) << R"({"schemaVersion": 1, "rules": [{"bundleIdentifier": "pacat", "volume": 0.75}]})";
    ChildProcess& application = launchWithMixerOn();
    desktop.waitForControl("Output: speakers", Control::Place::menu);
    expectLevels(fullLevel * 0.75F, fullLevel);

    pressInRow("paplay", "Left", 5);
    expectLevels(fullLevel / 4, fullLevel);
    pressInRow("pw-play", "space");
    expectLevels(fullLevel / 4, 0);
    pressInRow("pw-play", "space");
    expectLevels(fullLevel / 4, fullLevel);

    // The application hears of the old stream's end and of the next one, under the same id, in one go.
    application.signal(SIGSTOP);
    std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
    expectLevels(0, fullLevel);
    playLeft();
    expectLevels(fullLevel, fullLevel);
    application.signal(SIGCONT);
    expectLevels(fullLevel / 4, fullLevel);

    useOutput("headphones");
    expectLevels(fullLevel / 4, fullLevel);

    application.signal(SIGKILL);
    expectLevels(fullLevel, fullLevel);
    ChildProcess& second = desktop.launchApplication();
    expectLevels(fullLevel / 4, fullLevel);
    second.signal(SIGTERM);
    EXPECT_EQ(second.wait(), 0) << desktop.output();
    expectLevels(fullLevel, fullLevel);
}

TEST_F(AudioMixerOnTheDesktop, AServerThatComesLateOrGoesIsFollowed) {
    ChildProcess& application = launchWithMixerOn();
    desktop.waitForControl("No output device", Control::Place::menu);
    startAudio();
    desktop.waitForControl("pw-play", Control::Place::menu);
    pressInRow("paplay", "space");
    expectLevels(0, fullLevel);

    server->signal(SIGKILL);
    desktop.waitForControl("No output device", Control::Place::menu);
    EXPECT_TRUE(application.isRunning());
    startAudio();
    desktop.waitForControl("Output: speakers", Control::Place::menu);
    // The players may come back before or after the mixer has found the new server. One that comes after is tapped
    // at the next reconcile, which the next opening of the menu runs once the mixer has seen the player.
    desktop.waitForControl("paplay", Control::Place::menu);
    reopenedMixerShows([](const std::vector<Control>&) { return true; });
    desktop.xdotool({"key", "Escape", "Escape"});
    desktop.waitUntil("the menu to close", [&] { return !desktop.isMenuOpen(); });
    expectLevels(0, fullLevel);
}

TEST_F(AudioMixerOnTheDesktop, APlayerThatComesBackIsHeardAtItsVolumeAgain) {
    startAudio();
    const Path rules = desktop.home() / ".local/share/TollickPro/AudioMixer/rules.json";
    std::filesystem::create_directories(rules.parent_path());
    std::ofstream(rules) << R"({"schemaVersion": 1, "rules": [{"bundleIdentifier": "pacat", "volume": 0.75}]})";
    launchWithMixerOn();
    expectLevels(fullLevel * 0.75F, fullLevel);
    for (int round = 0; round < 4; ++round) {
        std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
        expectLevels(0, fullLevel);
        desktop.waitUntil("the player's row to go", [&] {
            return reopenedMixerShows([](const std::vector<Control>& controls) {
                return std::ranges::none_of(controls, [](const Control& control) { return control.name == "paplay"; });
            });
        });
        playLeft();
        expectLevels(fullLevel * 0.75F, fullLevel);
    }
}

// A session manager that starts anew configures the streams of every client, the mixer's taps among them, and waits for
// each client's answer. The mixer, held up meanwhile, then hears of the session manager's new table of defaults in the
// same breath, and binds it, which waits for the session manager's answer in turn. The server still answers its other
// clients once the mixer runs on: a PulseAudio client, which binds that table too.
TEST_F(AudioMixerOnTheDesktop, AMixerHeldUpWhileTheSessionManagerStartsAgainLeavesTheServerAnswering) {
    constexpr auto heldStopped = 3s;
    startAudio();
    const Path rules = desktop.home() / ".local/share/TollickPro/AudioMixer/rules.json";
    std::filesystem::create_directories(rules.parent_path());
    std::ofstream(rules) << R"({"schemaVersion": 1, "rules": [{"bundleIdentifier": "pw-cat", "volume": 0.5}]})";
    ChildProcess& application = launchWithMixerOn();
    expectLevels(fullLevel, fullLevel / 2);

    // Only the mixer and the native player keep streams: PipeWire's PulseAudio side makes those of its clients on the
    // connections that bind the table, so that they could wait for the session manager so too.
    std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
    std::exchange(recorder, nullptr)->signal(SIGKILL);
    desktop.waitUntil("the PulseAudio streams to go", [&] {
        ChildProcess& listing = desktop.launch({"pw-cli", "ls", "Node"});
        return listing.wait() == 0 && !text::contains(listing.log(), R"(client.api = "pipewire-pulse")");
    });
    application.signal(SIGSTOP);
    sessionManager->signal(SIGTERM);
    sessionManager->wait();
    sessionManager = &desktop.launch({"wireplumber"});
    // Long enough for the session manager to have come to the mixer's taps, as it does at once on a quiet machine.
    std::this_thread::sleep_for(heldStopped);
    application.signal(SIGCONT);
    desktop.waitUntil("PipeWire's PulseAudio side",
                      [&] { return desktop.runIfConnected({"pactl", "info"}).has_value(); });
}

TEST_F(AudioMixerOnTheDesktop, ARecorderOfAControlledProgramIsNoAppUntilItPlays) {
    startAudio();
    const Path rules = desktop.home() / ".local/share/TollickPro/AudioMixer/rules.json";
    std::filesystem::create_directories(rules.parent_path());
    std::ofstream(rules) << R"({"schemaVersion": 1, "rules": [
        {"bundleIdentifier": "pacat", "displayName": "paplay", "volume": 2},
        {"bundleIdentifier": "pw-cat", "displayName": "pw-play", "volume": 0.5}]})";
    // Only recorders run the players' programs: that of the output, one under the left player's process number, and
    // a native one, which names itself on its client only.
    std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
    std::exchange(rightPlayer, nullptr)->signal(SIGKILL);
    const std::vector<std::vector<std::string>> commands = {
        {"parec", "--property=application.process.id=999999999", "-d", recordedOutput + ".monitor", "--raw",
         "/dev/null"},
        {"pw-record", "--target", recordedOutput, desktop.home() / "native.wav"},
    };
    std::vector<ChildProcess*> recorders(commands.size());
    desktop.waitUntil("the other recorders", [&] {
        // Each is started again until it is there, as the players are.
        for (std::size_t index = 0; index < commands.size(); ++index) {
            if (recorders[index] == nullptr || !recorders[index]->isRunning()) {
                recorders[index] = &desktop.launch(commands[index]);
            }
        }
        const auto streams = desktop.runIfConnected({"pactl", "list", "source-outputs"});
        return streams && text::contains(*streams, "application.process.id = \"999999999\"") &&
               text::contains(*streams, "application.name = \"pw-record\"");
    });
    launchWithMixerOn();
    desktop.waitForControl("Recently Controlled", Control::Place::menu);
    desktop.waitForControl("paplay", Control::Place::menu);
    desktop.waitForControl("pw-play", Control::Place::menu);
    EXPECT_THAT(desktop.controls(), Not(Contains(Field(&Control::name, "parec"))));
    EXPECT_THAT(desktop.controls(), Not(Contains(Field(&Control::name, "pw-record"))));
    EXPECT_EQ(loopbackCount(), 0);

    // The one under the left player's number plays too now, and so does a native player: each is what is heard, and
    // the next change of its level taps it.
    playLeft();
    rightPlayer = &playRight();
    desktop.waitUntil("the players' rows to play", [&] {
        keepPlaying();
        return reopenedMixerShows([](const std::vector<Control>& controls) {
            return std::ranges::none_of(controls,
                                        [](const Control& control) { return control.name == "Recently Controlled"; });
        });
    });
    for (const char* player : {"paplay", "pw-play"}) {
        pressInRow(player, "Left");
        pressInRow(player, "Right");
    }
    expectLevels(1, fullLevel / 2);
    EXPECT_EQ(loopbackCount(), 2);
}

TEST_F(AudioMixerOnTheDesktop, AClickMutesTheAppUnderThePointerThoughPlayersStartAndStop) {
    startAudio();
    launchWithMixerOn();
    // The pointer rests on the player's Mute button while players start or stop, and clicks once the menu has heard.
    const auto clickMuteOfWhile = [&](std::string_view player, const std::function<void()>& change) {
        const Control button = muteButtonOf(player);
        desktop.xdotool(
            {"mousemove", std::to_string(button.x + button.width / 2), std::to_string(button.y + button.height / 2)});
        change();
        desktop.xdotool({"click", "1"});
    };
    const auto start = [&](const std::string& player) {
        ChildProcess* started = nullptr;
        desktop.waitUntil(fmt::format("the row of {}", player), [&] {
            keepPlaying();
            if (started == nullptr || !started->isRunning()) {
                started = &playSilentlyAs(player);
            }
            return std::ranges::any_of(desktop.controls(),
                                       [&](const Control& control) { return control.name == player; });
        });
        return started;
    };

    // One whose row comes first in order.
    ChildProcess* apple = nullptr;
    clickMuteOfWhile("pw-play", [&] { apple = start("apple-player"); });
    expectLevels(fullLevel, 0);

    // At the next opening it comes first. It stops, above the pointer, and one whose row comes last starts.
    EXPECT_TRUE(reopenedMixerShows([](const std::vector<Control>& controls) {
        const auto placeOf = [&](std::string_view name) {
            const auto found = std::ranges::find(controls, name, &Control::name);
            return found != controls.end() ? found->y : std::numeric_limits<int>::max();
        };
        return placeOf("apple-player") < placeOf("paplay") && placeOf("paplay") < placeOf("pw-play");
    }));
    clickMuteOfWhile("paplay", [&] {
        apple->signal(SIGKILL);
        desktop.waitUntil("the player to stop", [&] {
            const auto streams = desktop.runIfConnected({"pactl", "list", "sink-inputs"});
            return streams && !text::contains(*streams, "application.name = \"apple-player\"");
        });
        start("zebra-player");
    });
    expectLevels(0, 0);
}

/// 150 % on the left player, wherever the session manager sends the sound.
class AudioMixerWithoutAChosenOutput : public AudioMixerOnTheDesktop, public testing::WithParamInterface<Outputs> {
protected:
    ChildProcess& launchWithLeftLouder() {
        const Path rules = desktop.home() / ".local/share/TollickPro/AudioMixer/rules.json";
        std::filesystem::create_directories(rules.parent_path());
        std::ofstream(rules) << R"({"schemaVersion": 1, "rules": [{"bundleIdentifier": "pacat", "volume": 1.5}]})";
        return launchWithMixerOn();
    }
};

TEST_P(AudioMixerWithoutAChosenOutput, PlaysThroughTheOutputThatTheSessionManagerChoseAndStaysQuiet) {
    startAudio(GetParam());
    const std::string output(text::trimmed(desktop.runConnected({"pactl", "get-default-sink"})));
    expectLevels(fullLevel, fullLevel);
    ChildProcess& application = launchWithLeftLouder();
    const Control row = desktop.waitForControl("paplay", Control::Place::menu);
    if (GetParam() == Outputs::dummyOnly) {
        // Its level and Mute would move and do nothing, so they are greyed, and the menu says why.
        EXPECT_FALSE(row.isEnabled);
        desktop.waitForControl("Levels need an output device.", Control::Place::menu);
    }
    expectQuiet(application);
    EXPECT_EQ(text::trimmed(desktop.runConnected({"pactl", "get-default-sink"})), output);
    // The stand-in is no output to play through: the player is heard as it plays until a real one comes.
    expectLevels(GetParam() == Outputs::dummyOnly ? fullLevel : fullLevel * 1.5F, fullLevel);
}

INSTANTIATE_TEST_SUITE_P(Outputs, AudioMixerWithoutAChosenOutput,
                         testing::Values(Outputs::dummyOnly, Outputs::unchosen, Outputs::duplex), [](const auto& info) {
                             switch (info.param) {
                             case Outputs::dummyOnly: return "DummyOnly";
                             case Outputs::duplex: return "Duplex";
                             default: return "Unchosen";
                             }
                         });

TEST_F(AudioMixerWithoutAChosenOutput, WaitsOnTheStandInForTheOutputToComeBackAndStaysQuiet) {
    startAudio();
    ChildProcess& application = launchWithLeftLouder();
    expectLevels(fullLevel * 1.5F, fullLevel);

    // The session manager puts its stand-in in place once the mixer has let go of the player.
    desktop.runConnected({"pactl", "unload-module", speakersModule});
    desktop.waitUntil("the stand-in output", [&] { return defaultOutput() == dummyOutput; });
    recordFrom(dummyOutput);
    expectQuiet(application);
    expectLevels(fullLevel, fullLevel);
    speakersModule = useOutput("speakers");
    expectQuiet(application);
    expectLevels(fullLevel * 1.5F, fullLevel);
}

TEST_F(AudioMixerWithoutAChosenOutput, APlayerSentToAnotherOutputIsHeardThereAtItsVolume) {
    startAudio();
    addOutput("headphones");
    leftOutput = "headphones";
    std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
    playLeft();
    recordFrom("headphones");
    expectLevels(fullLevel, 0);
    ChildProcess& application = launchWithLeftLouder();
    expectLevels(fullLevel * 1.5F, 0);
    expectQuiet(application);

    moveLeftPlayer("speakers");
    recordFrom("speakers");
    expectLevels(fullLevel * 1.5F, fullLevel);
    // Where the user sent it last, it stays.
    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0) << desktop.output();
    expectLevels(fullLevel, fullLevel);
}

TEST_F(AudioMixerWithoutAChosenOutput, APlayerMovedAmongOutputsIsHeardInEachAndLeavesNothingBehind) {
    startAudio();
    addOutput("headphones");
    addOutput("television");
    ChildProcess& application = launchWithLeftLouder();
    expectLevels(fullLevel * 1.5F, fullLevel);
    for (int round = 0; round < 2; ++round) {
        for (const std::string output : {"headphones", "television", "speakers"}) {
            moveLeftPlayer(output);
            recordFrom(output);
            expectLevels(fullLevel * 1.5F, output == "speakers" ? fullLevel : 0);
        }
    }
    // That of the default output, and that of the one where the player is.
    EXPECT_LE(loopbackCount(), 2);
    expectQuiet(application);

    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0) << desktop.output();
    expectLevels(fullLevel, fullLevel);
    EXPECT_EQ(loopbackCount(), 0);
    const std::string objects = desktop.run({"pw-dump"});
    EXPECT_FALSE(text::contains(objects, "parvex-tap.")) << objects;
}

TEST_F(AudioMixerWithoutAChosenOutput, APlayerWhoseOutputGoesIsHeardOnTheDefaultOneAndTheMixerStaysQuiet) {
    startAudio();
    std::string headphones = addOutput("headphones");
    moveLeftPlayer("headphones");
    recordFrom("headphones");
    expectLevels(fullLevel, 0);
    // Started again, it is sent there by the session manager, which remembers that output for it.
    std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
    playLeft();
    expectLevels(fullLevel, 0);
    ChildProcess& application = launchWithLeftLouder();
    expectLevels(fullLevel * 1.5F, 0);

    // Unplugged.
    desktop.runConnected({"pactl", "unload-module", headphones});
    recordFrom("speakers");
    expectLevels(fullLevel * 1.5F, fullLevel);
    expectQuiet(application);
    // Plugged in again, they are another output, where the player was not sent.
    headphones = addOutput("headphones");
    expectQuiet(application);
    expectLevels(fullLevel * 1.5F, fullLevel);
    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0) << desktop.output();
    expectLevels(fullLevel, fullLevel);
    EXPECT_EQ(loopbackCount(), 0);
}

TEST_F(AudioMixerWithoutAChosenOutput, APlayerThatTheSessionManagerSendsWhereTheUserSentItLastIsSentThereStill) {
    startAudio();
    addOutput("headphones");
    moveLeftPlayer("headphones");
    recordFrom("headphones");
    // Heard there, the session manager has taken note of the move.
    expectLevels(fullLevel, 0);
    const auto restartLeftPlayer = [&] {
        std::exchange(leftPlayer, nullptr)->signal(SIGKILL);
        expectLevels(0, 0);
        playLeft();
    };
    restartLeftPlayer();
    expectLevels(fullLevel, 0);

    ChildProcess& application = launchWithLeftLouder();
    expectLevels(fullLevel * 1.5F, 0);
    restartLeftPlayer();
    expectLevels(fullLevel * 1.5F, 0);
    application.signal(SIGTERM);
    EXPECT_EQ(application.wait(), 0) << desktop.output();
    expectLevels(fullLevel, 0);
    restartLeftPlayer();
    expectLevels(fullLevel, 0);
}

} // namespace

} // namespace parvex::test
