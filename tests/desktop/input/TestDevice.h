#pragma once

#include "libs/foundation/Path.h"
#include "platform/linux/core/Descriptor.h"

namespace parvex::test {

/// A keyboard or mouse of the X server's "inputtest" driver, whose events are as real to the server as any hardware's.
/// Keys go by Linux's codes (`KEY_A`), buttons by the server's numbers.
class TestDevice {
public:
    /// Once for each server: the driver takes no second connection.
    explicit TestDevice(const Path& socket);

    void press(int key);
    void release(int key);
    void type(int key);

    void pressButton(int button);
    void releaseButton(int button);
    void click(int button);
    void move(double x, double y);
    /// Smoothly, as today's mice do.
    void scrollDown(double notches);

    /// Waits until the server has dealt with all that was sent.
    void sync();

private:
    template <class Event>
    void send(Event event, int type);
    void receive(std::size_t size);
    void sendMotion(int firstAxis, const std::vector<double>& values);

    platform::Descriptor socket_;
};

} // namespace parvex::test
