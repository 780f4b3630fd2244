#pragma once

#include "platform/api/Applications.h"
#include "platform/api/HotKeys.h"
#include "platform/api/Overlays.h"
#include "platform/api/Screens.h"
#include "platform/api/WindowList.h"

// The window services of a desktop that lets no program see another's windows or hear its keys.

namespace parvex::platform {

class UnavailableScreens final : public Screens {
public:
    [[nodiscard]] std::vector<Screen> all() const override { return {}; }
};

class UnavailableApplications final : public Applications {
public:
    [[nodiscard]] std::vector<Application> all() const override { return {}; }
    [[nodiscard]] std::optional<Application> frontmost() const override { return std::nullopt; }
    [[nodiscard]] bool isRunning(int) const override { return false; }
    void activate(int) override {}
    bool hide(int) override { return false; }
};

class UnavailableWindows final : public Windows {
public:
    [[nodiscard]] WindowLookup windowOfApplication(int, WindowRole) const override {
        return {.status = WindowLookup::cannotComplete};
    }
    [[nodiscard]] std::vector<Window> windowsOfApplication(int) const override { return {}; }
    [[nodiscard]] std::optional<Rect> windowFrame(Window) const override { return std::nullopt; }
    [[nodiscard]] std::optional<WindowNumber> windowNumber(Window) const override { return std::nullopt; }
    [[nodiscard]] std::optional<WindowKind> windowKind(Window) const override { return std::nullopt; }
    [[nodiscard]] bool isWindowMinimized(Window) const override { return false; }
    bool setSize(Window, Size) override { return false; }
    bool setPosition(Window, Point) override { return false; }
    void unminimize(Window) override {}
    void focus(Window) override {}
    void raise(Window) override {}
    Subscription observeApplication(int, EventHandler) override { return {}; }
    Subscription observeWindow(Window, EventHandler) override { return {}; }
};

class UnavailableWindowList final : public WindowList {
public:
    [[nodiscard]] std::optional<WindowDescription> description(WindowNumber) const override { return std::nullopt; }
    [[nodiscard]] std::optional<Descriptions> windowsAbove(WindowNumber) const override { return std::nullopt; }
    [[nodiscard]] std::optional<Descriptions> onScreenWindows() const override { return std::nullopt; }
};

class UnavailableHotKeys final : public HotKeys {
public:
    Subscription registerHotKey(KeyCode, ModifierFlags, HotKeyIdentifier) override { return {}; }
    Subscription observePresses(std::function<void(const HotKeyIdentifier&)>) override { return {}; }
    Subscription observeFreedKeys(std::function<void()>) override { return {}; }
    [[nodiscard]] ModifierFlags heldModifiers() const override { return 0; }
    [[nodiscard]] bool isKeyDown(KeyCode) const override { return false; }
};

class UnavailableOverlays final : public Overlays {
public:
    [[nodiscard]] std::unique_ptr<Overlay> makeOverlay() override { return std::make_unique<NeverShown>(); }

private:
    class NeverShown final : public Overlay {
    public:
        void draw(const Rect&, const std::optional<Outline>&) override {}
        void setFrameOrigin(Point) override {}
        void show() override {}
        void hide() override {}
        [[nodiscard]] bool isVisible() const override { return false; }
    };
};

} // namespace parvex::platform
