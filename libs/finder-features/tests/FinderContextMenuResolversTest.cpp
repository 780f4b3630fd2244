#include "libs/finder-features/FinderContextMenuResolvers.h"

#include <gmock/gmock.h>

namespace parvex::finder {
namespace {

using Kind = FinderContextMenuTargetKind;
using Item = FinderContextMenuActionIdentityResolver::Item;

std::vector<Url> urls(std::initializer_list<const char*> texts) {
    std::vector<Url> parsed;
    for (const char* text : texts) {
        parsed.push_back(*Url::parse(text));
    }
    return parsed;
}

TEST(FinderContextMenuTargetResolverTest, EachKindOfMenuHasItsSelectionAndFolder) {
    const auto target = Url::parse("file:///x/");
    const std::vector<std::tuple<Kind, std::vector<Url>, std::optional<Url>, FinderContextMenuContext>> rows{
        {Kind::itemSelection,
         urls({"file:///a/b.txt", "file:///c"}),
         target,
         {FinderSelection({FileUrl::file("/a/b.txt"), FileUrl::file("/c")}), FileUrl::folder("/a")}},
        {Kind::itemSelection, {}, target, {}},
        {Kind::container,
         urls({"file:///a/b.txt"}),
         target,
         {FinderSelection({FileUrl::folder("/x")}), FileUrl::folder("/x")}},
        {Kind::container, urls({"file:///a/b.txt"}), std::nullopt, {}},
        {Kind::toolbar, urls({"file:///a/b.txt"}), target, {std::nullopt, FileUrl::folder("/x")}},
        {Kind::toolbar, {}, std::nullopt, {}},
    };
    for (const auto& [kind, selected, targeted, expected] : rows) {
        EXPECT_EQ(FinderContextMenuTargetResolver::context(kind, selected, targeted), expected)
            << static_cast<int>(kind) << " " << selected.size();
    }
    EXPECT_EQ(FinderContextMenuTargetResolver::liveCurrentFolderURL({}, std::nullopt), std::nullopt);
    EXPECT_EQ(FinderContextMenuTargetResolver::liveCurrentFolderURL({}, target), FileUrl::folder("/x"));
    EXPECT_EQ(FinderContextMenuTargetResolver::liveCurrentFolderURL(urls({"file:///a/b"}), target),
              FileUrl::folder("/a"));
}

TEST(FinderContextMenuActionIdentityResolverTest, TrustsWhatAnItemCarriesInItsOrder) {
    const std::vector<FinderContextMenuAction> actions{
        {"a", "Alone"}, {"b", "Twice"}, {"c", "Twice"}, {"d", "Open\u200DFile"}};
    const std::vector<std::pair<Item, std::optional<std::string>>> rows{
        {{" b ", "a", "Alone", 1}, "b"},
        {{"gone", "c", "Alone", 1}, "c"},
        {{std::nullopt, "gone", "Alone", 3}, "a"},
        {{std::nullopt, std::nullopt, "Twice", 3}, "c"},
        {{std::nullopt, std::nullopt, "Twice", 0}, std::nullopt},
        {{std::nullopt, std::nullopt, "Twice", 5}, std::nullopt},
        {{std::nullopt, " d\t", std::nullopt, 0}, "d"},
        {{"\u200Dd", "b\tc", "Open\u200DFile", 0}, std::nullopt},
        {{std::string(4097, 'a'), std::nullopt, std::nullopt, 4}, "d"},
    };
    for (const auto& [item, expected] : rows) {
        EXPECT_EQ(FinderContextMenuActionIdentityResolver::actionID(
                      item, actions, [](const FinderContextMenuAction& action) { return action.title; }),
                  expected)
            << item.representedActionID.value_or("-") << " " << item.identifier.value_or("-") << " " << item.tag;
    }
}

} // namespace
} // namespace parvex::finder
