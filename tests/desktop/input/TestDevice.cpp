#include "tests/desktop/input/TestDevice.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <xorg/xf86-input-inputtest-protocol.h>

namespace parvex::test {
namespace {

constexpr int x11KeyOffset = 8;
constexpr int verticalScrollAxis = 3;
constexpr double scrollUnitsPerNotch = 120;

void require(bool hasSucceeded) {
    if (!hasSucceeded) {
        throw std::system_error(errno, std::generic_category(), "test device");
    }
}

} // namespace

template <class Event>
void TestDevice::send(Event event, int type) {
    event.header = {sizeof event, static_cast<xf86ITEventType>(type)};
    require(::send(socket_.get(), &event, sizeof event, MSG_NOSIGNAL) == sizeof event);
}

TestDevice::TestDevice(const Path& socket) : socket_(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    sockaddr_un address{.sun_family = AF_UNIX};
    socket.string().copy(address.sun_path, sizeof address.sun_path - 1);
    require(::connect(socket_.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0);
    send(xf86ITEventClientVersion{.major = XF86IT_PROTOCOL_VERSION_MAJOR, .minor = XF86IT_PROTOCOL_VERSION_MINOR},
         XF86IT_EVENT_CLIENT_VERSION);
    receive(sizeof(xf86ITResponseServerVersion));
}

void TestDevice::press(int key) {
    send(xf86ITEventKey{.key_code = key + x11KeyOffset, .is_press = 1}, XF86IT_EVENT_KEY);
}

void TestDevice::release(int key) {
    send(xf86ITEventKey{.key_code = key + x11KeyOffset, .is_press = 0}, XF86IT_EVENT_KEY);
}

void TestDevice::type(int key) {
    press(key);
    release(key);
}

void TestDevice::pressButton(int button) {
    send(xf86ITEventButton{.button = button, .is_press = 1}, XF86IT_EVENT_BUTTON);
}

void TestDevice::releaseButton(int button) {
    send(xf86ITEventButton{.button = button, .is_press = 0}, XF86IT_EVENT_BUTTON);
}

void TestDevice::click(int button) {
    pressButton(button);
    releaseButton(button);
}

void TestDevice::move(double x, double y) {
    sendMotion(0, {x, y});
}

void TestDevice::scrollDown(double notches) {
    sendMotion(verticalScrollAxis, {notches * scrollUnitsPerNotch});
}

void TestDevice::sync() {
    send(xf86ITEventWaitForSync{}, XF86IT_EVENT_WAIT_FOR_SYNC);
    receive(sizeof(xf86ITResponseSyncFinished));
}

void TestDevice::sendMotion(int firstAxis, const std::vector<double>& values) {
    xf86ITEventMotion motion{};
    for (int axis = firstAxis; const double value : values) {
        motion.valuators.mask[0] |= static_cast<std::uint8_t>(1 << axis);
        motion.valuators.valuators[axis++] = value;
    }
    send(motion, XF86IT_EVENT_MOTION);
}

void TestDevice::receive(std::size_t size) {
    std::vector<char> response(size);
    require(::recv(socket_.get(), response.data(), size, MSG_WAITALL) == std::ssize(response));
}

} // namespace parvex::test
