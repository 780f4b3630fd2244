#pragma once

#include "platform/api/KeyboardBacklight.h"
#include "platform/linux/SystemBus.h"

namespace parvex::platform {

/// The one keyboard backlight that UPower knows. It is unavailable until UPower has answered, and while UPower is away.
class LinuxKeyboardBacklight final : public KeyboardBacklight {
public:
    explicit LinuxKeyboardBacklight(Scheduler& scheduler);

    [[nodiscard]] bool isAvailable() const override { return maximum_ > 0; }
    [[nodiscard]] std::vector<KeyboardId> keyboards() const override;
    [[nodiscard]] Reading read(KeyboardId keyboard) const override;
    bool write(KeyboardId keyboard, float level) override;

private:
    void readMaximum();

    int maximum_ = 0;
    SystemBus bus_;
};

} // namespace parvex::platform
