#include "ParvexPro/safes/ui/SelectionTreeModel.h"

#include "ParvexPro/ui-kit/Strings.h"
#include "ParvexPro/ui-kit/Symbols.h"

#include <QMimeDatabase>

namespace parvex::safes {
namespace {

using Node = SelectionTree::Node;

Qt::CheckState checkState(Node::State state) {
    switch (state) {
    case Node::State::off: break;
    case Node::State::on: return Qt::Checked;
    case Node::State::mixed: return Qt::PartiallyChecked;
    }
    return Qt::Unchecked;
}

/// The desktop's icon for files of that name, or a plain page where it has none.
QIcon fileTypeIcon(const std::string& name) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(ui::qt(name), QMimeDatabase::MatchExtension);
    return QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName(), ui::symbolIcon("doc")));
}

} // namespace

Node& SelectionTreeModel::nodeAt(const QModelIndex& index) {
    return *static_cast<Node*>(index.internalPointer());
}

QModelIndex SelectionTreeModel::index(int row, int column, const QModelIndex& parent) const {
    return hasIndex(row, column, parent) ? createIndex(row, column, childrenOf(parent)[row]) : QModelIndex();
}

QModelIndex SelectionTreeModel::parent(const QModelIndex& child) const {
    const Node* folder = child.isValid() ? nodeAt(child).parent : nullptr;
    return folder != nullptr ? createIndex(static_cast<int>(folder->row), 0, folder) : QModelIndex();
}

int SelectionTreeModel::rowCount(const QModelIndex& parent) const {
    return static_cast<int>(childrenOf(parent).size());
}

QVariant SelectionTreeModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole: return ui::qt(nodeAt(index).title());
    case Qt::DecorationRole: return iconOf(nodeAt(index));
    case Qt::CheckStateRole: return checkState(nodeAt(index).state);
    default: return {};
    }
}

const std::vector<Node*>& SelectionTreeModel::childrenOf(const QModelIndex& parent) const {
    return parent.isValid() ? nodeAt(parent).children : tree_.rootNodes();
}

QIcon SelectionTreeModel::iconOf(const Node& node) const {
    if (node.kind == SecureArchiveListedEntryKind::directory) {
        return ui::symbolIcon("folder");
    }
    const auto [cached, isNew] = iconsByExtension_.try_emplace(pathExtension(node.name));
    if (isNew) {
        cached->second = fileTypeIcon("file." + cached->first);
    }
    return cached->second;
}

} // namespace parvex::safes
