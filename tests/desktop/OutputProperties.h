#pragma once

#include "libs/foundation/Bytes.h"
#include "platform/linux/x11/X11Connection.h"
#include "platform/sim/SimulatedSystemLog.h"
#include "tests/desktop/DummyXorg.h"

namespace parvex::test {

/// Gives the outputs of a `DummyXorg` the properties that a real driver would. Outputs are counted from 0.
class OutputProperties {
public:
    static constexpr int brightestBacklight = 1000;

    explicit OutputProperties(const DummyXorg& server);

    void makeBuiltIn(std::size_t output);
    void addBacklight(std::size_t output, int value);
    [[nodiscard]] int backlight(std::size_t output);
    void setEdid(std::size_t output, ByteView edid);
    /// The red one.
    [[nodiscard]] std::vector<std::uint16_t> gammaRamp(std::size_t output);

private:
    [[nodiscard]] std::uint32_t identifierOf(std::size_t output);
    void setNumber(std::size_t output, std::string_view name, xcb_atom_t type, std::uint32_t value);

    platform::SimulatedSystemLog log_;
    platform::RunLoop runLoop_{log_};
    std::unique_ptr<platform::X11Connection> connection_;
};

} // namespace parvex::test
