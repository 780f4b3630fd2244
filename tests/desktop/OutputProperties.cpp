#include "tests/desktop/OutputProperties.h"

#include <xcb/randr.h>

namespace parvex::test {

OutputProperties::OutputProperties(const DummyXorg& server)
    : connection_(platform::X11Connection::open(runLoop_, server.display())) {}

void OutputProperties::makeBuiltIn(std::size_t output) {
    setNumber(output, "ConnectorType", XCB_ATOM_ATOM, connection_->atom("Panel"));
}

void OutputProperties::addBacklight(std::size_t output, int value) {
    const std::array range{0, brightestBacklight};
    xcb_randr_configure_output_property(connection_->get(), identifierOf(output), connection_->atom("Backlight"), 0, 1,
                                        range.size(), range.data());
    setNumber(output, "Backlight", XCB_ATOM_INTEGER, value);
}

int OutputProperties::backlight(std::size_t output) {
    const auto property =
        connection_->reply(xcb_randr_get_output_property_reply,
                           xcb_randr_get_output_property(connection_->get(), identifierOf(output),
                                                         connection_->atom("Backlight"), XCB_ATOM_INTEGER, 0, 1, 0, 0));
    return *reinterpret_cast<const std::int32_t*>(xcb_randr_get_output_property_data(property.get()));
}

void OutputProperties::setEdid(std::size_t output, ByteView edid) {
    connection_->succeeded(xcb_randr_change_output_property_checked(
        connection_->get(), identifierOf(output), connection_->atom("EDID"), XCB_ATOM_INTEGER, 8, XCB_PROP_MODE_REPLACE,
        static_cast<std::uint32_t>(edid.size()), edid.data()));
}

std::vector<std::uint16_t> OutputProperties::gammaRamp(std::size_t output) {
    const auto info = connection_->reply(xcb_randr_get_output_info_reply,
                                         xcb_randr_get_output_info(connection_->get(), identifierOf(output), 0));
    const auto ramps =
        connection_->reply(xcb_randr_get_crtc_gamma_reply, xcb_randr_get_crtc_gamma(connection_->get(), info->crtc));
    const std::uint16_t* red = xcb_randr_get_crtc_gamma_red(ramps.get());
    return {red, red + ramps->size};
}

std::uint32_t OutputProperties::identifierOf(std::size_t output) {
    const auto resources =
        connection_->reply(xcb_randr_get_screen_resources_current_reply,
                           xcb_randr_get_screen_resources_current(connection_->get(), connection_->root()));
    return xcb_randr_get_screen_resources_current_outputs(resources.get())[output];
}

void OutputProperties::setNumber(std::size_t output, std::string_view name, xcb_atom_t type, std::uint32_t value) {
    connection_->succeeded(xcb_randr_change_output_property_checked(
        connection_->get(), identifierOf(output), connection_->atom(name), type, 32, XCB_PROP_MODE_REPLACE, 1, &value));
}

} // namespace parvex::test
