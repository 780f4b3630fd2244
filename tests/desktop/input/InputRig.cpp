#include "tests/desktop/input/InputRig.h"

#include "libs/foundation/Text.h"

namespace parvex::test {
namespace {

struct DeviceSection {
    std::string_view name;
    std::string_view type;
    std::string_view role;
    std::string_view layout = "us";
};

constexpr auto deviceSections = std::to_array<DeviceSection>({
    {"keyboard", "Keyboard", "CoreKeyboard"},
    {"germanKeyboard", "Keyboard", "SendCoreEvents", "de"},
    {"mouseA", "Pointer", "CorePointer"},
    {"mouseB", "Pointer", "SendCoreEvents"},
});

DummyXorg::Options serverOptions(const TemporaryFolder& sockets) {
    constexpr std::string_view section = R"(
Section "InputDevice"
  Identifier "{}"
  Driver "inputtest"
  Option "SocketPath" "{}"
  Option "DeviceType" "{}"
  Option "PointerButtonCount" "12"
  Option "XkbRules" "evdev"
  Option "XkbLayout" "{}"
EndSection
)";
    DummyXorg::Options options;
    for (const auto& [name, type, role, layout] : deviceSections) {
        options.sections += fmt::format(section, name, (sockets / name).string(), type, layout);
        options.layoutLines += fmt::format("InputDevice \"{}\" \"{}\"\n", name, role);
    }
    return options;
}

} // namespace

InputRig::InputRig() : server_(serverOptions(sockets_)) {}

std::string InputRig::xinput(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "xinput");
    return server_.run(arguments);
}

bool InputRig::isGrabbed(std::string_view device) const {
    const std::string list = xinput({"list", "--short"});
    return std::ranges::any_of(text::split(list, '\n', text::EmptyPieces::drop), [&](std::string_view line) {
        return text::contains(line, device) && text::contains(line, "floating");
    });
}

} // namespace parvex::test
