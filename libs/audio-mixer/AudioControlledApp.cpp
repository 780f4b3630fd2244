#include "libs/audio-mixer/AudioControlledApp.h"

#include "libs/foundation/Text.h"

#include <fmt/format.h>

namespace parvex::audio {

namespace {

using Case = AudioMixerEngineError::Case;

/// The number, and its four bytes as the characters that such numbers are often made of.
std::string statusText(std::int32_t status) {
    Bytes bytes;
    appendBigEndian(bytes, static_cast<std::uint32_t>(status));
    return fmt::format("OSStatus {} ('{}')", status, text::fromScalars(std::u32string(bytes.begin(), bytes.end())));
}

std::string describe(Case kind, std::int32_t status) {
    switch (kind) {
    case Case::createTapFailed: return "create process tap failed: " + statusText(status);
    case Case::createAggregateFailed: return "create aggregate device failed: " + statusText(status);
    case Case::ioProcFailed: return "create IOProc failed: " + statusText(status);
    case Case::startFailed: return "start device failed: " + statusText(status);
    case Case::missingTapFormat: break;
    }
    return "could not read tap format";
}

auto attempt(Case failure, const auto& step) {
    try {
        return step();
    } catch (const platform::AudioError& error) {
        throw AudioMixerEngineError(failure, error.status);
    }
}

} // namespace

AudioMixerEngineError::AudioMixerEngineError(Case kind, std::int32_t status)
    : Error(describe(kind, status)), kind(kind), status(status) {}

std::string AudioMixerEngineError::description() const {
    return describe(kind, status);
}

AudioProcessTap makeProcessTap(platform::AudioSystem& audio, std::span<const platform::AudioObjectID> processes) {
    auto handle = attempt(Case::createTapFailed, [&] { return audio.createTap(processes, "TollickProAudioMixer"); });
    const auto format = handle->format();
    if (!format) {
        throw AudioMixerEngineError(Case::missingTapFormat);
    }
    return {std::move(handle), *format};
}

void AudioControlledApp::startControlling(platform::AudioSystem& audio, const std::string& outputDeviceUID) {
    const platform::AudioSystem::AggregateDescription description{
        .uid = "com.vellomarco.TollickPro.AudioMixer." + appID_.storageKey() + "." + Uuid::random().text(),
        .name = "Tollick Pro Audio Mixer",
        .outputDeviceUID = outputDeviceUID,
    };
    ScopeExit rollBack([this] { tearDown(); });
    aggregate_ =
        attempt(Case::createAggregateFailed, [&] { return audio.createAggregateDevice(description, *tap_.handle); });
    ioProcedure_ = attempt(Case::ioProcFailed, [&] { return aggregate_->createIOProcedure(gainIOProc, &context_); });
    started_ = attempt(Case::startFailed, [&] { return ioProcedure_->start(); });
    rollBack.dismiss();
}

void AudioControlledApp::tearDown() {
    started_.reset();
    ioProcedure_.reset();
    aggregate_.reset();
    tap_.handle.reset();
}

} // namespace parvex::audio
