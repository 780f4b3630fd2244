#pragma once

#include "ParvexPro/safes/SelectionTree.h"

#include <QAbstractItemModel>
#include <QIcon>

namespace parvex::safes {

/// Shows a `SelectionTree` in a tree view: a check box, an icon and a title for each node. It changes nothing.
class SelectionTreeModel final : public QAbstractItemModel {
public:
    explicit SelectionTreeModel(const SelectionTree& tree) : tree_(tree) {}

    /// The index must be valid.
    [[nodiscard]] static SelectionTree::Node& nodeAt(const QModelIndex& index);

    [[nodiscard]] QModelIndex index(int row, int column, const QModelIndex& parent) const override;
    [[nodiscard]] QModelIndex parent(const QModelIndex& child) const override;
    [[nodiscard]] int rowCount(const QModelIndex& parent) const override;
    [[nodiscard]] int columnCount(const QModelIndex& /*parent*/) const override { return 1; }
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;

private:
    [[nodiscard]] const std::vector<SelectionTree::Node*>& childrenOf(const QModelIndex& parent) const;
    [[nodiscard]] QIcon iconOf(const SelectionTree::Node& node) const;

    const SelectionTree& tree_;
    mutable std::map<std::string, QIcon> iconsByExtension_;
};

} // namespace parvex::safes
