#pragma once

#include "libs/secure-archive/SecureArchiveTypes.h"

#include <deque>

namespace parvex::safes {

struct SecureArchiveSelectionNode {
    enum class State { off, on, mixed };

    std::string path; ///< exactly as listed
    std::string name;
    SecureArchiveListedEntryKind kind = SecureArchiveListedEntryKind::file;
    std::uint64_t size = 0;
    SecureArchiveSelectionNode* parent = nullptr;
    std::vector<SecureArchiveSelectionNode*> children;
    std::size_t row = 0; ///< its place among its siblings
    State state = State::on;

    /// The name, and for a file its size.
    [[nodiscard]] std::string title() const;
};

/// An archive's items as a tree of three-state check boxes, all on at first. An item whose folder is not listed is a
/// root.
class SelectionTree {
public:
    using Node = SecureArchiveSelectionNode;

    explicit SelectionTree(const std::vector<SecureArchiveListedEntry>& entries);
    SelectionTree(const SelectionTree&) = delete;
    SelectionTree& operator=(const SelectionTree&) = delete;

    [[nodiscard]] const std::vector<Node*>& rootNodes() const { return rootNodes_; }

    /// Off when it was on, else on, with all below it. The folders above follow.
    void toggleNode(Node& node);
    void selectAllItems();
    void clearSelection();

    /// The top-most items that are on.
    [[nodiscard]] PathSelection selectedPaths() const;

private:
    void makeRootNodes();
    void setAll(Node::State state);

    std::deque<Node> nodes_;
    std::vector<Node*> rootNodes_;
};

} // namespace parvex::safes
