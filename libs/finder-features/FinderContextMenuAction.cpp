#include "libs/finder-features/FinderContextMenuAction.h"

#include "libs/finder-features/CaseCoding.h"

#include <algorithm>

namespace parvex::finder {
namespace {

constexpr const char* appIdentifierKey = "appIdentifier";

} // namespace

Value FinderContextMenuActionKind::encoded() const {
    return type == Case::openApp ? encodeCase(type, {{appIdentifierKey, appIdentifier}}) : encodeCase(type);
}

FinderContextMenuActionKind FinderContextMenuActionKind::decoded(const Value& value,
                                                                 const coding::Options& /*options*/) {
    const auto found = decodeCase<Case>(value);
    return {found.kind, found.kind == Case::openApp ? found.text(appIdentifierKey) : ""};
}

const FinderContextMenuAction* findAction(std::span<const FinderContextMenuAction> actions, std::string_view id) {
    const auto action = std::ranges::find(actions, id, &FinderContextMenuAction::id);
    return action != actions.end() ? &*action : nullptr;
}

} // namespace parvex::finder
