#pragma once

#include "ParvexPro/displays/KeyCatcherWindows.h"

#include <QWidget>

namespace parvex::displays {

/// The key catcher's windows, as widgets.
class TemporaryDimKeyCatcherWindows final : public KeyCatcherWindows {
public:
    explicit TemporaryDimKeyCatcherWindows(const platform::Keyboard& keyboard) : keyboard_(keyboard) {}

    std::size_t show(const std::vector<Rect>& displayBounds,
                     std::function<void(platform::KeyCode)> onKeyPress) override;
    void lower() override;
    void hide() override { windows_.clear(); }
    Subscription monitorLocalKeys(std::function<void()> onKeyPress) override;

private:
    const platform::Keyboard& keyboard_;
    std::vector<std::unique_ptr<QWidget>> windows_;
};

} // namespace parvex::displays
