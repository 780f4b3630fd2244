#include "ParvexPro/CindralApp/FeatureList.h"

#include <algorithm>

namespace parvex::app {
namespace {

void attempt(std::string_view step, const platform::Logger& log, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        log.error("feature failed step={} error={}", platform::Public(step), platform::Private{error.what()});
    }
}

} // namespace

FeatureList::~FeatureList() {
    while (!entries_.empty()) {
        entries_.pop_back();
    }
}

std::vector<ui::Feature*> FeatureList::all() const {
    std::vector<ui::Feature*> features;
    for (const Entry& entry : entries_) {
        features.push_back(entry.feature.get());
    }
    return features;
}

void FeatureList::start(const platform::Logger& log) {
    for (Entry& entry : entries_) {
        entry.isStarted = true;
        attempt("start", log, [&] { entry.feature->start(); });
    }
}

void FeatureList::stop(const platform::Logger& log) {
    std::vector<const Entry*> started;
    for (Entry& entry : entries_) {
        if (std::exchange(entry.isStarted, false)) {
            started.push_back(&entry);
        }
    }
    std::ranges::stable_sort(started, {}, &Entry::quitStep);
    for (const Entry* entry : started) {
        attempt("stop", log, [&] { entry->feature->stop(); });
    }
}

} // namespace parvex::app
