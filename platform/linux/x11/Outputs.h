#pragma once

#include "platform/linux/x11/OutputLayout.h"
#include "platform/linux/x11/X11Connection.h"

namespace parvex::platform {

/// Reads, watches and changes the outputs through RandR. A server without RandR 1.3 has none.
class Outputs {
public:
    Outputs(X11Connection& connection, Queue& mainQueue);

    [[nodiscard]] X11Connection& connection() const { return connection_; }
    /// Asks the server only after a change. The reference holds until the next `apply` or turn of the loop.
    [[nodiscard]] const OutputLayout& layout();
    /// Whole or not at all, and unseen by other programs until it is done.
    bool apply(const OutputLayout& wanted);
    /// Once for the burst of events that one change makes.
    Subscription observe(std::function<void(const DisplayChanges&)> handler);

private:
    void didChange();
    [[nodiscard]] bool write(const OutputLayout& from, const OutputLayout& to);
    [[nodiscard]] bool setRootSize(Size size);
    [[nodiscard]] bool setController(const Output& output);

    X11Connection& connection_;
    Queue& mainQueue_;
    bool isAvailable_ = false;
    std::optional<OutputLayout> layout_;
    OutputLayout announced_;
    Signal<DisplayChanges> changed_;
    Timer announcement_;
    Subscription events_;
    Subscription loss_;
};

} // namespace parvex::platform
