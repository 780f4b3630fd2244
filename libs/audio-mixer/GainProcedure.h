#pragma once

#include <atomic>
#include <span>

namespace parvex::audio {

/// All that the main thread and the audio thread share.
struct AudioRenderContext {
    std::atomic<float> gainRef;
    static_assert(std::atomic<float>::is_always_lock_free);
};

/// Copies each input buffer to its output buffer at the gain of the `AudioRenderContext`, clipping only when it boosts,
/// and fills what is left with silence. Runs on the audio thread: no lock, no allocation, no system call.
void gainIOProc(std::span<const std::span<const float>> input, std::span<const std::span<float>> output,
                const void* clientData) noexcept;

} // namespace parvex::audio
