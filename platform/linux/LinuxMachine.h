#pragma once

#include "platform/api/Machine.h"

#include <functional>
#include <memory>

namespace parvex::platform {

class CoreServices;

/// The real machine: the core services and those that need Qt. Made after the QApplication, whose event loop it lets
/// drive the core's run loop. A new service is one member in the source file, and one line of `services`.
class LinuxMachine {
public:
    /// The dialogs are made once the screens they are placed on are known.
    using DialogsOnScreens = std::function<Dialogs&(const Screens& screens)>;
    LinuxMachine(CoreServices& core, const DialogsOnScreens& dialogsOn);
    /// Waits for the background jobs, which may still be using the services.
    ~LinuxMachine();

    [[nodiscard]] const Machine& services() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

} // namespace parvex::platform
