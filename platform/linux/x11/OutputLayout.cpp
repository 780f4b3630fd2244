#include "platform/linux/x11/OutputLayout.h"

#include <fmt/format.h>
#include <xcb/randr.h>

namespace parvex::platform {
namespace {

std::string identityOf(const Output& output) {
    const auto& edid = output.edid;
    return edid ? fmt::format("{} {} {} {}", edid->vendorId, edid->productId, edid->serialNumber, edid->serialText)
                : output.connector;
}

void place(Output& output, const DisplayMode& mode, Point origin) {
    const Size size = output.naturalSize(mode);
    output.mode = mode;
    output.bounds = {origin.x, origin.y, size.width, size.height};
}

DisplayChanges changesOf(const Output& now, const Output& before) {
    namespace changes = displayChanges;
    if (now.edid != before.edid || now.isBuiltIn != before.isBuiltIn) {
        return changes::remove | changes::add;
    }
    if (now.isShowing() != before.isShowing()) {
        return now.isShowing() ? changes::enabled : changes::disabled;
    }
    return (now.mode != before.mode || now.bounds.size() != before.bounds.size() ? changes::setMode : 0) |
           (now.bounds.origin() != before.bounds.origin() ? changes::moved : 0);
}

} // namespace

Size Output::naturalSize(const DisplayMode& of) const {
    const Size size{static_cast<double>(of.width), static_cast<double>(of.height)};
    const bool isOnItsSide = (rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) != 0;
    return isOnItsSide ? Size{size.height, size.width} : size;
}

const Output* OutputLayout::find(DisplayId display) const {
    const auto found = std::ranges::find(outputs, display, &Output::id);
    return found != outputs.end() && found->isConnected ? &*found : nullptr;
}

DisplayId OutputLayout::mainOutput() const {
    const auto best = std::ranges::max_element(outputs, {}, [](const Output& output) {
        return std::tuple(output.isShowing(), output.isPrimary, output.bounds.origin() == Point{});
    });
    return best != outputs.end() && best->isShowing() ? sourceOf(*best).value_or(best->id) : 0;
}

std::optional<DisplayId> OutputLayout::sourceOf(const Output& output) const {
    const auto best = std::ranges::max_element(outputs, {}, [&](const Output& other) {
        const bool isAlongside = other.isShowing() && other.bounds.origin() == output.bounds.origin();
        return std::tuple(isAlongside, !other.isBuiltIn, other.isPrimary);
    });
    return output.isShowing() && best->id != output.id ? std::optional(best->id) : std::nullopt;
}

Uuid OutputLayout::uuidOf(const Output& output) const {
    std::string identity = identityOf(output);
    // Two of a make that has no serial numbers differ only in where they are plugged in.
    if (std::ranges::count(outputs, identity, identityOf) > 1) {
        identity += output.connector;
    }
    Bytes bytes;
    appendBigEndian(bytes, fnv1aHash(asBytes(identity)));
    appendBigEndian(bytes, fnv1aHash(asBytes("display " + identity)));
    Uuid uuid;
    std::ranges::copy(bytes, uuid.bytes.begin());
    return uuid;
}

DisplayChanges OutputLayout::changesSince(const OutputLayout& former) const {
    namespace changes = displayChanges;
    DisplayChanges all = mainOutput() != former.mainOutput() ? changes::setMain : 0;
    all |= rootSize != former.rootSize ? changes::desktopShapeChanged : 0;
    for (const Output& before : former.outputs) {
        all |= before.isConnected && find(before.id) == nullptr ? changes::remove : 0;
    }
    for (const Output& now : outputs) {
        const Output* before = former.find(now.id);
        if (now.isConnected && before == nullptr) {
            all |= changes::add;
        } else if (now.isConnected) {
            all |= changesOf(now, *before);
            if (const auto source = sourceOf(now); source != former.sourceOf(*before)) {
                all |= source ? changes::mirror : changes::unMirror;
            }
        }
    }
    return all;
}

void OutputLayout::setMode(DisplayId display, const DisplayMode& mode) {
    Output& changed = at(display);
    const Rect former = changed.bounds;
    place(changed, mode, former.origin());
    std::vector<DisplayId> copies;
    for (Output& other : outputs) {
        if (sourceOf(other) == display) {
            copies.push_back(other.id);
        } else if (other.id != display && other.mode) {
            other.bounds.x += other.bounds.x >= former.maxX() ? changed.bounds.width - former.width : 0;
            other.bounds.y += other.bounds.y >= former.maxY() ? changed.bounds.height - former.height : 0;
        }
    }
    for (const DisplayId copy : copies) {
        mirror(copy, display);
    }
    normalize();
}

void OutputLayout::mirror(DisplayId display, DisplayId source) {
    Output& copy = at(display);
    const Rect wanted = at(source).bounds;
    const auto fits = [&](const DisplayMode& mode) { return copy.naturalSize(mode) == wanted.size(); };
    if (!copy.mode || !fits(*copy.mode)) {
        const auto fitting = std::ranges::find_if(copy.modes, fits);
        copy.mode = fitting != copy.modes.end() ? *fitting : copy.mode.value_or(copy.modes.front());
    }
    copy.bounds = wanted;
    normalize();
}

void OutputLayout::separate(DisplayId display, const OutputLayout& former) {
    Output& copy = at(display);
    const Output& source = at(sourceOf(copy).value());
    const Output* copyBefore = former.find(display);
    const Output* sourceBefore = former.find(source.id);
    const bool isKnown =
        copyBefore != nullptr && copyBefore->mode && std::ranges::count(copy.modes, copyBefore->mode) > 0;
    place(copy, isKnown ? *copyBefore->mode : copy.modes.front(), {rootSize.width, source.bounds.y});

    if (isKnown && sourceBefore != nullptr && sourceBefore->bounds.size() == source.bounds.size()) {
        const Rect asBefore = copyBefore->bounds.offset(source.bounds.x - sourceBefore->bounds.x,
                                                        source.bounds.y - sourceBefore->bounds.y);
        if (std::ranges::none_of(outputs, [&](const Output& other) {
                return other.id != display && other.mode && other.bounds.intersects(asBefore);
            })) {
            copy.bounds = asBefore;
        }
    }
    normalize();
}

Output& OutputLayout::at(DisplayId display) {
    return *std::ranges::find(outputs, display, &Output::id);
}

void OutputLayout::normalize() {
    constexpr double farAway = std::numeric_limits<double>::max();
    Point corner{farAway, farAway};
    for (const Output& output : outputs) {
        if (output.mode) {
            corner = {std::min(corner.x, output.bounds.x), std::min(corner.y, output.bounds.y)};
        }
    }
    rootSize = {};
    for (Output& output : outputs) {
        if (output.mode) {
            output.bounds = output.bounds.offset(-corner.x, -corner.y);
            rootSize = {std::max(rootSize.width, output.bounds.maxX()),
                        std::max(rootSize.height, output.bounds.maxY())};
        }
    }
}

} // namespace parvex::platform
