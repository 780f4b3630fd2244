#include "libs/finder-features/FinderFeaturePreferenceDefaults.h"
#include "libs/finder-features/PreferenceCleaning.h"
#include "libs/finder-features/TextRules.h"
#include "libs/foundation/Numbers.h"

#include <algorithm>

namespace parvex::finder {
namespace {

using Action = FinderContextMenuAction;
using Kind = FinderContextMenuActionKind;

const Action* defaultContextMenuAction(std::string_view id) {
    return findAction(FinderFeaturePreferenceDefaults::contextMenuActions(), id);
}

void sortActions(std::vector<Action>& actions) {
    std::ranges::stable_sort(actions, {}, [](const Action& action) { return std::tie(action.order, action.id); });
}

std::optional<Kind> sanitizedActionKind(const Kind& kind, CustomApps customApps) {
    if (kind.type != Kind::Case::openApp) {
        return Kind{kind.type};
    }
    const auto app = knownApp(kind.appIdentifier, customApps);
    return app ? std::optional(Kind::openApp(app->identifier)) : std::nullopt;
}

std::optional<Action> sanitizedAction(const std::string& id, const Action& stored, CustomApps customApps) {
    if (const Action* builtIn = defaultContextMenuAction(id)) {
        return Action{id, builtIn->title, stored.isEnabled, stored.order, builtIn->kind};
    }
    const auto kind = sanitizedActionKind(stored.kind, customApps);
    if (!kind) {
        return std::nullopt;
    }
    const auto title = normalizedDisplayName(stored.title, maximumTextBytes);
    return Action{id, title ? *title : defaultTitle(*kind, customApps), stored.isEnabled, stored.order, *kind};
}

/// Adds built-in actions to a list that was stored before they existed. All sums of orders saturate.
class ActionMigration {
public:
    explicit ActionMigration(std::vector<Action>& actions) : actions_(actions) {}

    [[nodiscard]] std::optional<std::int64_t> orderOf(std::string_view id) const {
        const Action* action = findAction(actions_, id);
        return action != nullptr ? std::optional(action->order) : std::nullopt;
    }

    [[nodiscard]] std::optional<std::int64_t> after(std::string_view id) const {
        const auto order = orderOf(id);
        return order ? std::optional(saturatedSum(*order, 1)) : std::nullopt;
    }

    [[nodiscard]] std::int64_t beforeAll() const {
        return actions_.empty() ? -1 : saturatedSum(std::ranges::min_element(actions_, {}, &Action::order)->order, -1);
    }

    [[nodiscard]] std::int64_t afterAll() const {
        return actions_.empty() ? 1 : saturatedSum(std::ranges::max_element(actions_, {}, &Action::order)->order, 1);
    }

    /// The order may then be shared with another action.
    void addIfMissing(std::string_view id, std::int64_t order) {
        if (!orderOf(id)) {
            actions_.push_back(*defaultContextMenuAction(id));
            actions_.back().order = order;
        }
    }

    /// The missing ones get consecutive orders, and the others make room.
    void insertIfMissing(std::vector<std::string_view> ids, std::int64_t firstOrder) {
        std::erase_if(ids, [this](std::string_view id) { return orderOf(id).has_value(); });
        for (Action& action : actions_) {
            if (action.order >= firstOrder) {
                action.order = saturatedSum(action.order, std::ssize(ids));
            }
        }
        for (std::int64_t index = 0; index < std::ssize(ids); ++index) {
            addIfMissing(ids[index], saturatedSum(firstOrder, index));
        }
    }

private:
    std::vector<Action>& actions_;
};

std::vector<Action> migratedContextMenuActions(std::vector<Action> actions) {
    ActionMigration list(actions);
    // Each anchor is there by the time it is asked for: the line before has added it.
    list.addIfMissing("new-file", list.beforeAll());
    list.addIfMissing("new-folder", *list.orderOf("new-file"));
    list.addIfMissing("paste", *list.orderOf("new-folder"));
    list.insertIfMissing({"move-here"}, *list.after("paste"));
    list.insertIfMissing({"secure-archive"}, *list.after("move-here"));

    list.insertIfMissing({"add-to-secure-pocket", "create-secure-pocket-link", "save-encrypted-pocket-package"},
                         list.after("copy-path").value_or(list.afterAll()));
    list.addIfMissing(
        "open-claude",
        list.orderOf("open-visual-studio-code").value_or(list.after("open-codex").value_or(list.afterAll())));
    sortActions(actions);
    return actions;
}

} // namespace

std::vector<Action> sanitizedContextMenuActions(std::span<const Action> actions, CustomApps customApps) {
    std::vector<Action> kept;
    std::set<std::string> seen;
    for (const Action& stored : actions.first(std::min(actions.size(), maximumStoredEntries))) {
        const auto id = cleanText(stored.id);
        if (!id || !seen.insert(*id).second) {
            continue;
        }
        if (auto action = sanitizedAction(*id, stored, customApps)) {
            kept.push_back(std::move(*action));
        }
    }
    return migratedContextMenuActions(std::move(kept));
}

std::vector<Action> enabledActions(std::vector<Action> actions) {
    std::erase_if(actions, [](const Action& action) { return !action.isEnabled; });
    sortActions(actions);
    return actions;
}

std::string defaultTitle(const Kind& kind, CustomApps customApps) {
    const auto app = kind.type == Kind::Case::openApp ? knownApp(kind.appIdentifier, customApps) : std::nullopt;
    return app ? "Open in " + app->displayName : std::string(FinderFeaturePreferenceDefaults::title(kind.type));
}

} // namespace parvex::finder
