#pragma once

#include "platform/api/Volumes.h"

namespace parvex::platform {

/// No volume is there until the test mounts it.
class SimulatedVolumes final : public Volumes {
public:
    void mount(const Path& volume) {
        mounted_.push_back(volume);
        didMount_.emit(volume);
    }

    [[nodiscard]] std::vector<Path> mounted() const override { return mounted_; }

    Subscription observeMounts(std::function<void(const Path&)> handler) override {
        return didMount_.subscribe(std::move(handler));
    }

private:
    std::vector<Path> mounted_;
    Signal<const Path&> didMount_;
};

} // namespace parvex::platform
