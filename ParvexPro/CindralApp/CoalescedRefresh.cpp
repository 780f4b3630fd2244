#include "ParvexPro/CindralApp/CoalescedRefresh.h"

namespace parvex::app {
namespace {

constexpr Seconds refreshDelay = 75ms;

} // namespace

CoalescedRefresh::CoalescedRefresh(platform::Queue& mainQueue, std::function<void(const Request&)> refresh)
    : mainQueue_(mainQueue), refresh_(std::move(refresh)) {}

void CoalescedRefresh::request(std::string_view reason, ui::Shell::StatusIcon icon) {
    if (!pending_) {
        pending_ = Request{std::string(reason), icon};
        timer_ = mainQueue_.after(refreshDelay, [this] { refresh_(*std::exchange(pending_, std::nullopt)); });
        return;
    }
    if (pending_->reason != reason) {
        pending_->reason = "coalesced state change";
    }
    if (icon == ui::Shell::StatusIcon::redraw) {
        pending_->icon = icon;
    }
}

void CoalescedRefresh::cancel() {
    timer_.reset();
    pending_.reset();
}

} // namespace parvex::app
