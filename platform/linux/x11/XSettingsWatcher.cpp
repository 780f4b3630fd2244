#include "platform/linux/x11/XSettingsWatcher.h"

namespace parvex::platform {

XSettingsWatcher::XSettingsWatcher(X11Connection& connection) : connection_(connection) {
    connection_.prefetch({"_XSETTINGS_S0", "_XSETTINGS_SETTINGS", "MANAGER"});
    selection_ = connection_.atom("_XSETTINGS_S0");
    property_ = connection_.atom("_XSETTINGS_SETTINGS");
    managerMessage_ = connection_.atom("MANAGER");
    // A manager that takes the selection says so to the root window's structure listeners.
    rootEvents_ = connection_.selectEvents(connection_.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    events_ = connection_.observeEvents([this](const xcb_generic_event_t& event) { handle(event); });
    findManager();
}

void XSettingsWatcher::handle(const xcb_generic_event_t& event) {
    if (const auto* message = eventAs<xcb_client_message_event_t>(event, XCB_CLIENT_MESSAGE)) {
        if (message->type == managerMessage_ && message->format == 32 && message->data.data32[1] == selection_) {
            findManager();
        }
    } else if (const auto* change = eventAs<xcb_property_notify_event_t>(event, XCB_PROPERTY_NOTIFY)) {
        if (change->window == manager_ && change->atom == property_) {
            read();
        }
    } else if (const auto* destroyed = eventAs<xcb_destroy_notify_event_t>(event, XCB_DESTROY_NOTIFY)) {
        if (destroyed->window == manager_) {
            findManager();
        }
    }
}

void XSettingsWatcher::findManager() {
    const auto owner =
        connection_.reply(xcb_get_selection_owner_reply, xcb_get_selection_owner(connection_.get(), selection_));
    manager_ = owner ? owner->owner : xcb_window_t{XCB_WINDOW_NONE};
    managerEvents_.reset();
    if (manager_ == XCB_WINDOW_NONE) {
        update(std::nullopt);
        return;
    }
    managerEvents_ =
        connection_.selectEvents(manager_, XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY);
    read();
}

void XSettingsWatcher::read() {
    // A window that went before its events were selected has no property either, and its successor announces itself.
    const std::string bytes = connection_.text(connection_.requestProperty(manager_, "_XSETTINGS_SETTINGS"));
    update(XSettings::parse(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
}

void XSettingsWatcher::update(std::optional<XSettings> settings) {
    if (settings != settings_) {
        settings_ = std::move(settings);
        changed_.emit();
    }
}

} // namespace parvex::platform
