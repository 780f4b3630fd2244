#include "platform/sim/SimulatedSystemTray.h"

namespace parvex::platform {
namespace {

class SimulatedTrayIcon final : public TrayIcon {
public:
    Rect frame() override { return {}; }
    void redraw() override {}
};

} // namespace

std::unique_ptr<TrayIcon> SimulatedSystemTray::addIcon(IconHandlers /*handlers*/) {
    return isPresent_ ? std::make_unique<SimulatedTrayIcon>() : nullptr;
}

void SimulatedSystemTray::start() {
    isPresent_ = true;
    changed_.emit();
}

} // namespace parvex::platform
