#include "ParvexPro/safes/SelectionTree.h"

#include "libs/foundation/TextHash.h"
#include "libs/secure-archive/SafePaths.h"
#include "libs/shared-core/Localization.h"

#include <algorithm>

namespace parvex::safes {
namespace {

using Node = SelectionTree::Node;
using State = Node::State;

void sortSiblings(std::vector<Node*>& siblings) {
    std::ranges::stable_sort(siblings, isListedBefore, &Node::name);
    for (std::size_t row = 0; Node * node : siblings) {
        node->row = row++;
    }
}

void setStateRecursively(Node& node, State state) {
    node.state = state;
    for (Node* child : node.children) {
        setStateRecursively(*child, state);
    }
}

void updateStateFromChildren(Node& folder) {
    const State first = folder.children.front()->state;
    const bool agree = std::ranges::all_of(folder.children, [&](const Node* child) { return child->state == first; });
    folder.state = agree ? first : State::mixed;
}

void propagateStateToAncestors(const Node& node) {
    for (Node* ancestor = node.parent; ancestor != nullptr; ancestor = ancestor->parent) {
        updateStateFromChildren(*ancestor);
    }
}

void collectSelectedPaths(const std::vector<Node*>& nodes, PathSelection& paths) {
    for (const Node* node : nodes) {
        if (node->state == State::on) {
            paths.insert(node->path);
        } else if (node->state == State::mixed) {
            collectSelectedPaths(node->children, paths);
        }
    }
}

} // namespace

std::string SecureArchiveSelectionNode::title() const {
    return kind == SecureArchiveListedEntryKind::directory ? name : name + "  " + localizedByteCount(size);
}

SelectionTree::SelectionTree(const std::vector<SecureArchiveListedEntry>& entries) {
    for (const auto& [path, kind, size] : entries) {
        nodes_.push_back({.path = path, .name = lastComponent(path), .kind = kind, .size = size});
    }
    makeRootNodes();
}

void SelectionTree::makeRootNodes() {
    TextViewMap<Node*> nodesByPath(nodes_.size());
    for (Node& node : nodes_) {
        nodesByPath[node.path] = &node;
    }
    for (Node& node : nodes_) {
        const std::string_view folder = parentPath(node.path);
        if (const auto parent = nodesByPath.find(folder); !folder.empty() && parent != nodesByPath.end()) {
            node.parent = parent->second;
        }
        (node.parent != nullptr ? node.parent->children : rootNodes_).push_back(&node);
    }
    sortSiblings(rootNodes_);
    for (Node& node : nodes_) {
        sortSiblings(node.children);
    }
}

void SelectionTree::toggleNode(Node& node) {
    setStateRecursively(node, node.state == State::on ? State::off : State::on);
    propagateStateToAncestors(node);
}

void SelectionTree::selectAllItems() {
    setAll(State::on);
}

void SelectionTree::clearSelection() {
    setAll(State::off);
}

void SelectionTree::setAll(State state) {
    for (Node& node : nodes_) {
        node.state = state;
    }
}

PathSelection SelectionTree::selectedPaths() const {
    PathSelection paths;
    collectSelectedPaths(rootNodes_, paths);
    return paths;
}

} // namespace parvex::safes
