#include "platform/linux/x11/Outputs.h"

#include "libs/foundation/Numbers.h"

#include <xcb/randr.h>

namespace parvex::platform {
namespace {

using Resources = xcb_randr_get_screen_resources_current_reply_t;

constexpr std::uint32_t leastMinorVersion = 3;
constexpr auto builtInConnectors = std::to_array<std::string_view>({"eDP", "LVDS", "DSI"});
constexpr double fixedPointOne = 65'536;

DisplayMode modeOf(const xcb_randr_mode_info_t& info) {
    const bool isInterlaced = (info.mode_flags & XCB_RANDR_MODE_FLAG_INTERLACE) != 0;
    const bool isDoubleScan = (info.mode_flags & XCB_RANDR_MODE_FLAG_DOUBLE_SCAN) != 0;
    const double dots = 1.0 * info.htotal * info.vtotal * (isDoubleScan ? 2 : 1) / (isInterlaced ? 2 : 1);
    return {.id = info.id,
            .width = info.width,
            .height = info.height,
            .pixelWidth = info.width,
            .pixelHeight = info.height,
            .refreshRate = dots > 0 ? info.dot_clock / dots : 0,
            .ioFlags = info.mode_flags};
}

std::optional<DisplayMode> findMode(const Resources& resources, xcb_randr_mode_t id) {
    const std::span modes(xcb_randr_get_screen_resources_current_modes(&resources), resources.num_modes);
    const auto found = std::ranges::find(modes, id, &xcb_randr_mode_info_t::id);
    return found != modes.end() ? std::optional(modeOf(*found)) : std::nullopt;
}

Bytes outputProperty(X11Connection& connection, xcb_randr_output_t output, std::string_view name) {
    const auto reply = connection.reply(xcb_randr_get_output_property_reply,
                                        xcb_randr_get_output_property(connection.get(), output, connection.atom(name),
                                                                      XCB_ATOM_ANY, 0, Edid::blockSize / 4, 0, 0));
    return reply ? toBytes(ByteView(xcb_randr_get_output_property_data(reply.get()),
                                    xcb_randr_get_output_property_data_length(reply.get())))
                 : Bytes();
}

bool isBuiltIn(X11Connection& connection, const Output& output) {
    const xcb_atom_t panel = connection.atom("Panel");
    return std::ranges::any_of(builtInConnectors, [&](auto prefix) { return output.connector.starts_with(prefix); }) ||
           std::ranges::equal(outputProperty(connection, output.id, "ConnectorType"),
                              ByteView(reinterpret_cast<const std::uint8_t*>(&panel), sizeof(panel)));
}

void readController(X11Connection& connection, const Resources& resources, Output& output) {
    const auto info = connection.reply(xcb_randr_get_crtc_info_reply,
                                       xcb_randr_get_crtc_info(connection.get(), output.controller, XCB_CURRENT_TIME));
    if (info) {
        output.mode = findMode(resources, info->mode);
        output.rotation = info->rotation;
        output.bounds = {1.0 * info->x, 1.0 * info->y, 1.0 * info->width, 1.0 * info->height};
    }
}

std::optional<Output> readOutput(X11Connection& connection, const Resources& resources, xcb_randr_output_t id) {
    const auto info = connection.reply(xcb_randr_get_output_info_reply,
                                       xcb_randr_get_output_info(connection.get(), id, XCB_CURRENT_TIME));
    if (!info || (info->connection == XCB_RANDR_CONNECTION_DISCONNECTED && info->crtc == XCB_NONE)) {
        return std::nullopt;
    }
    const std::span controllers(xcb_randr_get_output_info_crtcs(info.get()), info->num_crtcs);
    Output output{
        .id = id,
        .connector = std::string(asText({xcb_randr_get_output_info_name(info.get()), info->name_len})),
        .edid = Edid::parse(outputProperty(connection, id, "EDID")),
        .isConnected = info->connection != XCB_RANDR_CONNECTION_DISCONNECTED,
        .possibleControllers = {controllers.begin(), controllers.end()},
        .controller = info->crtc,
    };
    output.isBuiltIn = isBuiltIn(connection, output);
    for (const xcb_randr_mode_t modeId : std::span(xcb_randr_get_output_info_modes(info.get()), info->num_modes)) {
        if (const auto mode = findMode(resources, modeId)) {
            output.modes.push_back(*mode);
        }
    }
    if (output.controller != XCB_NONE) {
        readController(connection, resources, output);
    }
    return output;
}

OutputLayout readLayout(X11Connection& connection) {
    xcb_connection_t* server = connection.get();
    // The "current" resources are those that the server knows; the others probe the hardware, which can flicker.
    const auto resources = connection.reply(xcb_randr_get_screen_resources_current_reply,
                                            xcb_randr_get_screen_resources_current(server, connection.root()));
    const auto primary =
        connection.reply(xcb_randr_get_output_primary_reply, xcb_randr_get_output_primary(server, connection.root()));
    const auto root = connection.reply(xcb_get_geometry_reply, xcb_get_geometry(server, connection.root()));
    if (!resources || !primary || !root) {
        return {};
    }
    OutputLayout layout;
    layout.rootSize = {1.0 * root->width, 1.0 * root->height};
    for (const xcb_randr_output_t id :
         std::span(xcb_randr_get_screen_resources_current_outputs(resources.get()), resources->num_outputs)) {
        if (auto output = readOutput(connection, *resources, id)) {
            output->isPrimary = id == primary->output;
            layout.outputs.push_back(std::move(*output));
        }
    }
    return layout;
}

/// False when an output that is to be lit finds none free.
bool assignControllers(OutputLayout& layout) {
    for (Output& output : layout.outputs) {
        if (output.mode && output.controller == XCB_NONE) {
            const auto free = std::ranges::find_if(output.possibleControllers, [&](std::uint32_t controller) {
                return std::ranges::count(layout.outputs, controller, &Output::controller) == 0;
            });
            if (free == output.possibleControllers.end()) {
                return false;
            }
            output.controller = *free;
        }
    }
    return true;
}

/// A driver that cannot scale refuses this, and then shows as much as the mode holds.
void requestScale(X11Connection& connection, const Output& output) {
    const Size natural = output.naturalSize(*output.mode);
    const xcb_render_transform_t transform{.matrix11 = rounded(output.bounds.width / natural.width * fixedPointOne),
                                           .matrix22 = rounded(output.bounds.height / natural.height * fixedPointOne),
                                           .matrix33 = rounded(fixedPointOne)};
    const std::string_view filter = natural == output.bounds.size() ? "nearest" : "bilinear";
    xcb_randr_set_crtc_transform(connection.get(), output.controller, transform,
                                 static_cast<std::uint16_t>(filter.size()), filter.data(), 0, nullptr);
}

} // namespace

Outputs::Outputs(X11Connection& connection, Queue& mainQueue) : connection_(connection), mainQueue_(mainQueue) {
    const auto extension = connection.extension(xcb_randr_id);
    const auto version = extension ? connection.reply(xcb_randr_query_version_reply,
                                                      xcb_randr_query_version(connection.get(), 1, leastMinorVersion))
                                   : nullptr;
    isAvailable_ = version && version->minor_version >= leastMinorVersion;
    if (!isAvailable_) {
        return;
    }
    xcb_randr_select_input(connection.get(), connection.root(),
                           XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE | XCB_RANDR_NOTIFY_MASK_CRTC_CHANGE |
                               XCB_RANDR_NOTIFY_MASK_OUTPUT_CHANGE | XCB_RANDR_NOTIFY_MASK_OUTPUT_PROPERTY);
    events_ = connection.observeEvents([this, first = extension->first_event](const xcb_generic_event_t& event) {
        if (event.response_type == first + XCB_RANDR_SCREEN_CHANGE_NOTIFY ||
            event.response_type == first + XCB_RANDR_NOTIFY) {
            didChange();
        }
    });
    loss_ = connection.observeLoss([this] { didChange(); });
    announced_ = layout();
}

const OutputLayout& Outputs::layout() {
    if (!layout_) {
        layout_ = isAvailable_ ? readLayout(connection_) : OutputLayout();
    }
    return *layout_;
}

bool Outputs::apply(const OutputLayout& wanted) {
    OutputLayout complete = wanted;
    if (!assignControllers(complete)) {
        return false;
    }
    const OutputLayout former = layout();
    xcb_grab_server(connection_.get());
    const bool hasSucceeded = write(former, complete);
    if (!hasSucceeded) {
        std::ignore = write(readLayout(connection_), former);
    }
    xcb_ungrab_server(connection_.get());
    connection_.flush();
    didChange();
    return hasSucceeded;
}

Subscription Outputs::observe(std::function<void(const DisplayChanges&)> handler) {
    return changed_.subscribe(std::move(handler));
}

void Outputs::didChange() {
    layout_.reset();
    announcement_ = mainQueue_.after(0s, [this] {
        const OutputLayout former = std::exchange(announced_, layout());
        if (const DisplayChanges changes = announced_.changesSince(former)) {
            changed_.emit(changes);
        }
    });
}

bool Outputs::write(const OutputLayout& from, const OutputLayout& to) {
    // Every picture must lie within the root window at every step.
    if (!setRootSize(
            {std::max(from.rootSize.width, to.rootSize.width), std::max(from.rootSize.height, to.rootSize.height)})) {
        return false;
    }
    for (Output output : to.outputs) {
        const auto before = std::ranges::find(from.outputs, output.id, &Output::id);
        if (before == from.outputs.end() || (before->mode == output.mode && before->bounds == output.bounds)) {
            continue;
        }
        output.controller = output.mode ? output.controller : before->controller;
        if (!setController(output)) {
            return false;
        }
    }
    return setRootSize(to.rootSize);
}

bool Outputs::setRootSize(Size size) {
    // Programs work out the resolution from the size in millimetres, so that keeps its proportion.
    const xcb_screen_t& screen = connection_.screen();
    const double millimetresAPixel = 1.0 * screen.height_in_millimeters / screen.height_in_pixels;
    return connection_.succeeded(xcb_randr_set_screen_size_checked(
        connection_.get(), connection_.root(), rounded<std::uint16_t>(size.width), rounded<std::uint16_t>(size.height),
        rounded<std::uint32_t>(size.width * millimetresAPixel),
        rounded<std::uint32_t>(size.height * millimetresAPixel)));
}

bool Outputs::setController(const Output& output) {
    if (output.mode) {
        requestScale(connection_, output);
    }
    const auto answer = connection_.reply(
        xcb_randr_set_crtc_config_reply,
        xcb_randr_set_crtc_config(connection_.get(), output.controller, XCB_CURRENT_TIME, XCB_CURRENT_TIME,
                                  rounded<std::int16_t>(output.bounds.x), rounded<std::int16_t>(output.bounds.y),
                                  output.mode ? output.mode->id : 0, output.rotation, output.mode ? 1 : 0, &output.id));
    return answer && answer->status == XCB_RANDR_SET_CONFIG_SUCCESS;
}

} // namespace parvex::platform
