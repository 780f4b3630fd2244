#pragma once

#include "ParvexPro/input/InputEventThread.h"
#include "ParvexPro/input/InputServices.h"
#include "ParvexPro/input/PointerDeviceDescriptor.h"
#include "tests/support/SimulatedMachine.h"

#include <gmock/gmock.h>

namespace parvex::input {

inline const platform::HidDeviceInfo officeMouse{"Office Mouse", 123, 456, "Acme", "USB", 789};
inline const platform::HidDeviceInfo travelMouse{"travel mouse", 123, 457, {}, "Bluetooth"};
inline const platform::HidDeviceInfo trackpad{.product = "Built-in Trackpad", .transport = "spi"};

inline std::string idOf(const platform::HidDeviceInfo& device) {
    return descriptorForDevice(device).id;
}

class InputFixture : public testing::Test {
protected:
    void move(platform::SenderID sender) {
        machine.inputEvents.send({.type = platform::InputEvent::Type::pointerMoved, .senderID = sender});
        machine.scheduler.runUntilIdle();
    }

    void storeJson(std::string_view key, std::string_view json) { services.defaults.set(key, toBytes(json)); }

    test::SimulatedMachine machine;
    platform::SimulatedInputEvents& events = machine.inputEvents;
    platform::SimulatedHidDevices& devices = machine.hidDevices;
    InputEventThread thread{machine.scheduler};
    InputServices services = InputServices::of(machine.services(), thread);
};

} // namespace parvex::input
