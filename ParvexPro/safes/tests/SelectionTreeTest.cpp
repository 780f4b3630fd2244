#include "ParvexPro/safes/SelectionTree.h"

#include <gmock/gmock.h>

namespace parvex::safes {
namespace {

using Kind = SecureArchiveListedEntryKind;
using State = SecureArchiveSelectionNode::State;
using testing::ElementsAre;

TEST(SelectionTree, FoldersFollowTheirChildrenAndStandForThem) {
    SelectionTree tree({{"d/e/10"}, {"d/e/2"}, {"d/e", Kind::directory}, {"unlisted/top"}, {"d", Kind::directory}});
    auto& folder = *tree.rootNodes().at(0);
    const auto& files = folder.children.at(0)->children;
    EXPECT_EQ(tree.rootNodes().at(1)->name, "top");
    EXPECT_THAT(tree.selectedPaths(), ElementsAre("d", "unlisted/top"));

    tree.toggleNode(*files.at(0));
    EXPECT_EQ(folder.state, State::mixed);
    EXPECT_THAT(tree.selectedPaths(), ElementsAre("d/e/10", "unlisted/top"));
    tree.toggleNode(*files.at(1));
    EXPECT_EQ(folder.state, State::off);

    tree.toggleNode(*files.at(1));
    tree.toggleNode(folder);
    EXPECT_EQ(files.at(0)->state, State::on);
    tree.toggleNode(folder);
    EXPECT_THAT(tree.selectedPaths(), ElementsAre("unlisted/top"));
}

} // namespace
} // namespace parvex::safes
