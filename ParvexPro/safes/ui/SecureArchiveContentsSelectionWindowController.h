#pragma once

#include "ParvexPro/safes/ui/SelectionTreeModel.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace parvex::platform {
class Screens;
} // namespace parvex::platform

namespace parvex::safes {

/// The modal panel in which the user chooses the items to restore. Run once.
class SecureArchiveContentsSelectionWindowController final : public QDialog {
public:
    SecureArchiveContentsSelectionWindowController(const platform::Screens& screens,
                                                   const std::vector<SecureArchiveListedEntry>& entries,
                                                   const std::string& archiveName);

    /// Nothing when it is cancelled or closed.
    [[nodiscard]] std::optional<PathSelection> runModalSelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const platform::Screens& screens_;
    [[nodiscard]] QLayout* makeBottomBar();
    void toggleNode(const QModelIndex& index);
    void refreshSelectionSummary();

    SelectionTree tree_;
    SelectionTreeModel model_{tree_};
    QTreeView* outlineView_;
    QLabel* selectedCountLabel_;
    QPushButton* decryptButton_;
};

} // namespace parvex::safes
