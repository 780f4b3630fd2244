#include "ParvexPro/windows/ObscuringWindowCheck.h"

#include "ParvexPro/windows/ScreenLayout.h"
#include "libs/shared-core/LocalDiagnosticLog.h"

#include <fmt/format.h>

namespace parvex::windows {
namespace {

using platform::WindowDescription;
namespace layers = platform::windowLayers;

constexpr double innerMargin = 4;
constexpr double containmentMargin = 8;
constexpr double invisibleAlpha = 0.05;
constexpr Size smallWindow{200, 150};
constexpr double coverageLimit = 0.25;
constexpr double originTolerance = 5;
constexpr double sizeTolerance = 8;
constexpr Seconds diagnosticInterval = 2s;

/// A window above the target that reaches into it.
struct Overlap {
    int layer = 0;
    bool isOfSameProcess = false;
    bool isSmall = false;
    bool isContained = false;
    double coverage = 0;

    /// Tool tips, menus and small palettes do not hide a window.
    [[nodiscard]] bool hidesTarget() const {
        if (layer < layers::normal || layer >= layers::modalPanel) {
            return layer == layers::modalPanel;
        }
        if (isOfSameProcess) {
            return !isSmall && !isContained;
        }
        return layer == layers::normal || !(isSmall || (isContained && coverage < coverageLimit));
    }
};

bool isWindowOf(const ActiveWindowSnapshot& snapshot, const Rect& target, const WindowDescription& window) {
    const auto& bounds = window.bounds;
    return window.ownerProcessIdentifier == snapshot.appProcessIdentifier && window.layer == layers::normal && bounds &&
           std::abs(bounds->x - target.x) <= originTolerance && std::abs(bounds->y - target.y) <= originTolerance &&
           std::abs(bounds->width - target.width) <= sizeTolerance &&
           std::abs(bounds->height - target.height) <= sizeTolerance;
}

std::string geometryText(const Rect& rect) {
    return fmt::format("{:.0f}x{:.0f}@({:.0f},{:.0f})", rect.width, rect.height, rect.x, rect.y);
}

} // namespace

bool ObscuringWindowCheck::isTargetObscured(const ActiveWindowSnapshot& snapshot) {
    if (const auto number = snapshot.windowIdentifier) {
        const auto description = desktop_.windowList.description(*number);
        const auto target = description ? description->bounds : std::nullopt;
        if (const auto above = target ? desktop_.windowList.windowsAbove(*number) : std::nullopt) {
            return evaluateWindowsAbove(*above, snapshot, "id", *target);
        }
    }
    return isObscuredByFrame(snapshot);
}

bool ObscuringWindowCheck::isMissionControlActive() const {
    const auto windows = desktop_.windowList.onScreenWindows();
    return windows && std::ranges::any_of(desktop_.screens.all(), [&](const platform::Screen& screen) {
               // The Dock always has one window of the screen's size, and the overview adds another.
               return std::ranges::count_if(*windows, [&](const WindowDescription& window) {
                          return window.ownerName == "Dock" && window.bounds &&
                                 window.bounds->width >= screen.frame.width - 1 &&
                                 window.bounds->height >= screen.frame.height - 1;
                      }) >= 2;
           });
}

bool ObscuringWindowCheck::isObscuredByFrame(const ActiveWindowSnapshot& snapshot) {
    const auto target = ScreenLayout(desktop_.screens).flipped(snapshot.targetFrame);
    const auto windows = target ? desktop_.windowList.onScreenWindows() : std::nullopt;
    if (!windows) {
        return false;
    }
    const auto match =
        std::ranges::find_if(*windows, [&](const auto& each) { return isWindowOf(snapshot, *target, each); });
    if (match != windows->end()) {
        return evaluateWindowsAbove({windows->begin(), match}, snapshot, "frame", *target);
    }
    const auto [x, y, width, height] = snapshot.targetFrame;
    logThrottled(fmt::format("highlight obscured-check target not matched in window list pid={} frame=({}, {}, {}, {})",
                             snapshot.appProcessIdentifier, x, y, width, height));
    return false;
}

bool ObscuringWindowCheck::evaluateWindowsAbove(std::span<const WindowDescription> windows,
                                                const ActiveWindowSnapshot& snapshot, std::string_view label,
                                                const Rect& target) {
    bool isObscured = false;
    std::string lines;
    for (const auto& [owner, layer, alpha, bounds, ownerName] : windows) {
        if (!owner || owner == desktop_.ownProcessIdentifier || !layer || alpha.value_or(0) <= invisibleAlpha ||
            !bounds || !bounds->intersects(target.inset(innerMargin, innerMargin))) {
            continue;
        }
        const Overlap overlap{
            .layer = *layer,
            .isOfSameProcess = owner == snapshot.appProcessIdentifier,
            .isSmall = bounds->width < smallWindow.width || bounds->height < smallWindow.height,
            .isContained = target.inset(-containmentMargin, -containmentMargin).encloses(*bounds),
            .coverage = bounds->intersection(target).area() / std::max(target.area(), 1.0),
        };
        isObscured = isObscured || overlap.hidesTarget();
        lines +=
            fmt::format(" | pid={} layer={} {} a={:.2f} esc={:d} cov={:.2f} hit={:d}", *owner, *layer,
                        geometryText(*bounds), *alpha, !overlap.isContained, overlap.coverage, overlap.hidesTarget());
    }
    if (!lines.empty()) {
        logThrottled(fmt::format("highlight obscured-check target({}) pid={} {} → {}{}", label,
                                 snapshot.appProcessIdentifier, geometryText(target), isObscured, lines));
    }
    return isObscured;
}

void ObscuringWindowCheck::logThrottled(const std::string& message) {
    if (const Instant now = clock_.uptime(); now - lastObscuredCheckDiagnosticAt_ > diagnosticInterval) {
        lastObscuredCheckDiagnosticAt_ = now;
        log_.log(message);
    }
}

} // namespace parvex::windows
