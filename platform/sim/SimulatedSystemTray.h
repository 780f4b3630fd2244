#pragma once

#include "platform/api/SystemTray.h"

namespace parvex::platform {

/// A desktop whose tray that takes in windows may come late, as one that starts after the programs of a login; until
/// then the application's icon is the toolkit's own. The icons it takes in are never drawn nor placed.
class SimulatedSystemTray final : public SystemTray {
public:
    [[nodiscard]] bool isPresent() const override { return isPresent_; }
    Subscription observe(std::function<void()> handler) override { return changed_.subscribe(std::move(handler)); }
    [[nodiscard]] std::unique_ptr<TrayIcon> addIcon(IconHandlers handlers) override;

    void start();

private:
    bool isPresent_ = false;
    Signal<> changed_;
};

} // namespace parvex::platform
