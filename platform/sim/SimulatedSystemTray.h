#pragma once

#include "platform/api/SystemTray.h"

namespace parvex::platform {

/// A desktop without a tray that takes in windows: the application's icon is then the toolkit's own.
class SimulatedSystemTray final : public SystemTray {
public:
    [[nodiscard]] bool isPresent() const override { return false; }
    Subscription observe(std::function<void()> handler) override { return changed_.subscribe(std::move(handler)); }
    [[nodiscard]] std::unique_ptr<TrayIcon> addIcon(IconHandlers /*handlers*/) override { return nullptr; }

private:
    Signal<> changed_;
};

} // namespace parvex::platform
