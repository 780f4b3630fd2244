#pragma once

#include <utility>

#include <unistd.h>

namespace parvex::platform {

/// Owns a descriptor that is no file: a pipe, a socket, an event source. Negative means none.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number_(number) {}
    Descriptor(Descriptor&& other) noexcept : number_(other.release()) {}
    ~Descriptor() { reset(); }

    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(other.release());
        return *this;
    }

    [[nodiscard]] int get() const { return number_; }
    [[nodiscard]] int release() { return std::exchange(number_, -1); }
    explicit operator bool() const { return number_ >= 0; }

    void reset(int number = -1) {
        if (const int former = std::exchange(number_, number); former >= 0) {
            ::close(former);
        }
    }

private:
    int number_ = -1;
};

} // namespace parvex::platform
