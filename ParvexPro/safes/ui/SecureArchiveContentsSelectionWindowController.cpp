#include "ParvexPro/safes/ui/SecureArchiveContentsSelectionWindowController.h"

#include "ParvexPro/ui-kit/Forms.h"
#include "ParvexPro/ui-kit/KeyPresses.h"
#include "ParvexPro/ui-kit/Placement.h"

namespace parvex::safes {
namespace {

using ui::localized;

constexpr QSize panelSize(640, 500);
constexpr QSize smallestPanelSize(560, 420);
constexpr QMargins margins(18, 18, 18, 16);
constexpr int spacing = 14;
constexpr int headingSpacing = 4;
constexpr int smallestOutlineHeight = 260;
constexpr QSize rowIconSize(18, 18);

/// A tree without selection, in which a click on a row, or Space, toggles it.
class OutlineView final : public QTreeView {
public:
    using Toggle = std::function<void(const QModelIndex&)>;

    explicit OutlineView(Toggle onToggleRow) : onToggleRow_(std::move(onToggleRow)) {
        setHeaderHidden(true);
        setSelectionMode(NoSelection);
        setUniformRowHeights(true);
        setTextElideMode(Qt::ElideMiddle);
        setIconSize(rowIconSize);
        setMinimumHeight(smallestOutlineHeight);
        connect(this, &QTreeView::pressed, this,
                [this](const QModelIndex& row) { ui::callGuarded(onToggleRow_, row); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
            ui::callGuarded(onToggleRow_, currentIndex());
        } else {
            QTreeView::keyPressEvent(event);
        }
    }

    /// Two quick clicks are two toggles.
    void mouseDoubleClickEvent(QMouseEvent* event) override { mousePressEvent(event); }

private:
    Toggle onToggleRow_;
};

} // namespace

SecureArchiveContentsSelectionWindowController::SecureArchiveContentsSelectionWindowController(
    const platform::Screens& screens, const std::vector<SecureArchiveListedEntry>& entries,
    const std::string& archiveName)
    : screens_(screens),
      tree_(entries),
      outlineView_(new OutlineView([this](const QModelIndex& index) { toggleNode(index); })),
      selectedCountLabel_(ui::label({}, {.size = 12, .tone = ui::Tone::secondary})),
      decryptButton_(ui::defaultButton(localized("Decrypt"), [this] { accept(); })) {
    const QString title = localized("Choose Items to Decrypt");
    setWindowTitle(title);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_QuitOnClose, false);
    setModal(true);

    outlineView_->setModel(&model_);
    outlineView_->setAccessibleName(title);
    QLayout* heading = ui::column(
        {ui::label(title, {.size = 17, .weight = QFont::DemiBold}),
         ui::note(localized("Select files and folders inside %@. Only checked items will be restored.", archiveName))},
        headingSpacing);
    setLayout(ui::column({heading, outlineView_, makeBottomBar()}, spacing));
    layout()->setContentsMargins(margins);
    decryptButton_->setDefault(true);
    outlineView_->setFocus();
    setMinimumSize(smallestPanelSize);
    resize(panelSize);
    refreshSelectionSummary();
}

std::optional<PathSelection> SecureArchiveContentsSelectionWindowController::runModalSelection() {
    ui::centerOnScreen(screens_, *this);
    ui::bringForward(*this);
    return exec() == Accepted ? std::optional(tree_.selectedPaths()) : std::nullopt;
}

void SecureArchiveContentsSelectionWindowController::keyPressEvent(QKeyEvent* event) {
    if (ui::isCancelKey(*event)) {
        reject();
    } else {
        QDialog::keyPressEvent(event);
    }
}

QLayout* SecureArchiveContentsSelectionWindowController::makeBottomBar() {
    const auto changing = [this](void (SelectionTree::*change)()) {
        return [this, change] {
            (tree_.*change)();
            refreshSelectionSummary();
        };
    };
    return ui::buttonRow({ui::button(localized("Select All"), changing(&SelectionTree::selectAllItems)),
                          ui::button(localized("Clear"), changing(&SelectionTree::clearSelection)),
                          selectedCountLabel_},
                         {ui::button(localized("Cancel"), [this] { reject(); }), decryptButton_});
}

void SecureArchiveContentsSelectionWindowController::toggleNode(const QModelIndex& index) {
    tree_.toggleNode(SelectionTreeModel::nodeAt(index));
    refreshSelectionSummary();
}

void SecureArchiveContentsSelectionWindowController::refreshSelectionSummary() {
    outlineView_->expandAll();
    outlineView_->viewport()->update();
    const std::size_t count = tree_.selectedPaths().size();
    selectedCountLabel_->setText(localized("%d selected", count));
    decryptButton_->setEnabled(count != 0);
}

} // namespace parvex::safes
