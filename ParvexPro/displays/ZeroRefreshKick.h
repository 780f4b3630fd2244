#pragma once

#include <optional>

namespace parvex::displays {

/// Decides when a waking panel is flashed before it is darkened: it may glow while it claims to be at zero, and then
/// ignores another zero. Once a wake is enough unless the panel has started over since.
class ZeroRefreshKick {
public:
    static constexpr int maxZeroRefreshKickAttemptsPerWake = 6;

    /// Allows one more kick, if one was tried at all.
    void rearmZeroRefreshKick();
    /// A faint glow after a kick shows that it did not hold.
    void noteBrightness(std::optional<float> level);

    [[nodiscard]] bool isDue() const;
    void noteAttempt(bool succeeded);

    [[nodiscard]] bool wasUsed() const { return wasUsed_; }
    [[nodiscard]] bool isRearmRequired() const { return isRearmRequired_; }
    [[nodiscard]] int attempts() const { return attempts_; }
    [[nodiscard]] int rearmCount() const { return rearmCount_; }

private:
    bool wasUsed_ = false;
    bool isRearmRequired_ = false;
    int attempts_ = 0;
    int rearmCount_ = 0;
};

} // namespace parvex::displays
