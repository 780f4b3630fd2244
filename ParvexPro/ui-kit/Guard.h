#pragma once

#include <functional>

namespace parvex::ui {

using Handler = std::function<void()>;

/// Runs the work and logs an exception in place of letting it unwind through Qt.
void runGuarded(const Handler& work) noexcept;

/// Calls a handler from a slot or an event, if there is one. It is copied first, since it may destroy its owner.
template <class... Parameters, class... Arguments>
void callGuarded(const std::function<void(Parameters...)>& handler, const Arguments&... arguments) noexcept {
    if (handler) {
        runGuarded([handler, arguments...] { handler(arguments...); });
    }
}

/// A slot that no exception leaves: `connect(list, &QListWidget::itemSelectionChanged, this, guarded([this] { ... }))`.
[[nodiscard]] inline auto guarded(Handler handler) {
    return [handler = std::move(handler)] { callGuarded(handler); };
}

} // namespace parvex::ui
