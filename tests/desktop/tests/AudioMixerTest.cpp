#include "libs/foundation/Text.h"
#include "tests/desktop/PrivateDesktop.h"

#include <cmath>
#include <csignal>
#include <fstream>

#include <gmock/gmock.h>

namespace parvex::test {

namespace {

constexpr float fullLevel = 0.5F;

/// Two players on a real PipeWire. Each holds a steady level on a channel of its own, so that one recording of the
/// output tells how loud each is: "paplay" speaks PulseAudio on the left, and "pw-play" is native on the right. Each
/// is a link to another program ("pacat", "pw-cat"), under whose name its volume is kept, and names itself on its
/// stream.
class AudioMixerOnTheDesktop : public testing::Test {
protected:
    void startAudio() {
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
        useOutput("speakers");
        playLeft();
        rightPlayer = &playRight();
        desktop.waitUntil("both players", [&] {
            keepPlaying();
            const std::string streams = desktop.run({"pactl", "list", "sink-inputs"});
            return streams.find("application.process.id = \"999999999\"") != std::string::npos &&
                   streams.find("application.name = \"pw-play\"") != std::string::npos;
        });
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
        leftPlayer = &desktop.launch(
            {"paplay", "--latency-msec=50", "--property=application.process.id=999999999", steadyLevel("left.wav", 0)});
    }

    void useOutput(const std::string& name) {
        desktop.run({"pactl", "load-module", "module-null-sink", "sink_name=" + name,
                     "sink_properties=device.description=" + name});
        desktop.waitUntil("the new default output", [&] {
            return desktop.launch({"pactl", "set-default-sink", name}).wait() == 0 &&
                   text::trimmed(desktop.run({"pactl", "get-default-sink"})) == name;
        });
        recording = desktop.home() / (name + std::to_string(++recordingCount));
        recordedOutput = name;
        record();
        desktop.waitUntil("the recording", [&] {
            keepPlaying();
            std::error_code unknown;
            return std::filesystem::file_size(recording, unknown) > 0 && !unknown;
        });
    }

    void record() {
        recorder = &desktop.launch({"parec", "-d", recordedOutput + ".monitor", "--latency-msec=20",
                                    "--format=float32le", "--channels=2", "--raw", recording});
    }

    /// Five minutes of 8-bit stereo at 8 kHz.
    Path steadyLevel(const std::string& name, int channel) {
        constexpr std::uint32_t rate = 8'000;
        constexpr std::uint32_t size = 300 * rate * 2;
        constexpr std::uint32_t header[] = {0x46464952, size + 36, 0x45564157, 0x20746d66, 16,  0x00020001,
                                            rate,       rate * 2,  0x00080002, 0x61746164, size};
        std::string samples(size, '\x80');
        for (std::size_t index = channel; index < size; index += 2) {
            samples[index] = '\xC0';
        }
        std::ofstream(desktop.home() / name).write(reinterpret_cast<const char*>(header), sizeof header) << samples;
        return desktop.home() / name;
    }

    /// Waits until a stretch that was recorded after this call has these levels throughout.
    void expectLevels(float left, float right) {
        std::array<std::array<float, 2>, 2'048> frames{};
        const auto recordedBytes = [&] {
            return std::max<std::streamoff>(std::ifstream(recording, std::ios::ate).tellg(), 0) / 8 * 8;
        };
        const std::streamoff start = recordedBytes();
        desktop.waitUntil(fmt::format("the levels {} and {}", left, right), [&] {
            keepPlaying();
            const std::streamoff offset = recordedBytes() - static_cast<std::streamoff>(sizeof frames);
            return offset >= start &&
                   std::ifstream(recording).seekg(offset).read(reinterpret_cast<char*>(frames.data()), sizeof frames) &&
                   std::ranges::all_of(frames, [&](const auto& frame) {
                       return std::abs(frame[0] - left) < 0.002F && std::abs(frame[1] - right) < 0.002F;
                   });
        });
    }

    ChildProcess& launchWithMixerOn() {
        ChildProcess& application = desktop.launchApplication();
        desktop.chooseFromStatusMenu({"Audio Mixer", "Enabled"});
        desktop.chooseFromStatusMenu({"Audio Mixer"});
        return application;
    }

    /// Points at the player's row, which then takes the keys.
    void pressInRow(std::string_view player, const std::string& key, int times = 1) {
        const Control row = desktop.waitForControl(player, Control::Place::menu);
        desktop.xdotool({"mousemove", std::to_string(row.x + 4), std::to_string(row.y + 4), "mousemove_relative", "1",
                         "1", "key", "--repeat", std::to_string(times), key});
    }

    PrivateDesktop desktop;
    ChildProcess* server = nullptr;
    ChildProcess* sessionManager = nullptr;
    ChildProcess* pulse = nullptr;
    ChildProcess* leftPlayer = nullptr; ///< nothing while the test has ended it
    ChildProcess* rightPlayer = nullptr;
    ChildProcess* recorder = nullptr;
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
            return std::ranges::none_of(desktop.controls(),
                                        [](const Control& control) { return control.name == "paplay"; });
        });
        playLeft();
        expectLevels(fullLevel * 0.75F, fullLevel);
    }
}

} // namespace

} // namespace parvex::test
