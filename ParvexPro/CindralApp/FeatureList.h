#pragma once

#include "ParvexPro/ui-kit/Feature.h"
#include "platform/api/SystemLog.h"

namespace parvex::app {

/// When a feature is stopped at quit, first to last. The displays come back last, when nothing can change them again.
enum class QuitStep { finder, windows, input, audio, wifi, other, displays };

/// The application's features, in the order in which they start. One may use those added before it, which outlive it.
class FeatureList {
public:
    FeatureList() = default;
    FeatureList(FeatureList&&) = default;
    ~FeatureList();

    template <std::derived_from<ui::Feature> Type, class... Arguments>
    Type& add(QuitStep quitStep, Arguments&&... arguments) {
        auto feature = std::make_unique<Type>(std::forward<Arguments>(arguments)...);
        Type& added = *feature;
        entries_.push_back({std::move(feature), quitStep});
        return added;
    }

    [[nodiscard]] std::vector<ui::Feature*> all() const;

    /// A feature that throws is logged, and keeps no other from starting or stopping.
    void start(const platform::Logger& log);
    /// Stops each started feature once.
    void stop(const platform::Logger& log);

private:
    struct Entry {
        std::unique_ptr<ui::Feature> feature;
        QuitStep quitStep;
        bool isStarted = false;
    };

    std::vector<Entry> entries_;
};

} // namespace parvex::app
