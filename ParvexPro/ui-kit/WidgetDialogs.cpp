#include "ParvexPro/ui-kit/WidgetDialogs.h"

#include "ParvexPro/ui-kit/AlertDialog.h"
#include "ParvexPro/ui-kit/Labels.h"
#include "ParvexPro/ui-kit/Strings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeView>

namespace parvex::ui {
namespace {

using platform::FilePanel;

Path toPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString nameFilter(const std::vector<std::string>& extensions) {
    QStringList patterns;
    for (const std::string& extension : extensions) {
        patterns.append("*." + qt(extension));
    }
    return patterns.join(' ');
}

constexpr int sizeColumn = 1;
constexpr int typeColumn = 2;
constexpr int dateColumn = 3;
constexpr int panelWidth = 820;

void configure(QFileDialog& dialog, const FilePanel& panel) {
    // The desktop's own panel has no place for a message, and cannot choose a bundle.
    dialog.setOption(QFileDialog::DontUseNativeDialog,
                     !panel.message.empty() || panel.choice == FilePanel::Choice::applications);
    dialog.setAttribute(Qt::WA_QuitOnClose, false);
    dialog.setSupportedSchemes({"file"});
    dialog.setWindowTitle(qt(panel.title));
    if (!panel.prompt.empty()) {
        dialog.setLabelText(QFileDialog::Accept, escapedTitle(qt(panel.prompt)));
    }
    // Without a folder the toolkit's panel would start in the working folder; the desktop's own start at home.
    dialog.setDirectory(panel.folder ? QFile::decodeName(panel.folder->c_str()) : QDir::homePath());
    if (!panel.allowedExtensions.empty()) {
        dialog.setNameFilter(nameFilter(panel.allowedExtensions));
    }
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout()); grid != nullptr && !panel.message.empty()) {
        grid->addWidget(note(qt(panel.message)), grid->rowCount(), 0, 1, grid->columnCount());
    }
    // Qt's own panel makes its list when it is shown, and gives the size, the type and the date columns too little
    // room for "293.4 KiB", "plain text document" or a date with its time: the panel is made wide enough for them.
    dialog.resize(std::max(dialog.sizeHint().width(), panelWidth), dialog.sizeHint().height());
    QTimer::singleShot(0, &dialog, [&dialog] {
        for (auto* list : dialog.findChildren<QTreeView*>()) {
            for (const int column : {sizeColumn, typeColumn, dateColumn}) {
                list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
            }
        }
    });
}

/// An application is a desktop entry or a bundle. A bundle is a folder, which the panel would otherwise only enter.
class ApplicationPanel final : public QFileDialog {
public:
    explicit ApplicationPanel(const FilePanel& panel) {
        configure(*this, panel);
        setFileMode(ExistingFile);
        setNameFilter(nameFilter({"desktop", "app"}));
        if (!panel.folder || !QFileInfo(QFile::decodeName(panel.folder->c_str())).isDir()) {
            // The last is the system's, where nearly all applications are.
            setDirectory(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation).last());
        }
        connect(this, &QFileDialog::directoryEntered, this, [this](const QString& folder) { chooseIfBundle(folder); });
    }

    [[nodiscard]] std::vector<Path> run() {
        if (exec() != Accepted) {
            return {};
        }
        return {toPath(bundle_.value_or(selectedFiles().value(0)))};
    }

protected:
    void accept() override {
        if (!chooseIfBundle(selectedFiles().value(0))) {
            QFileDialog::accept();
        }
    }

private:
    bool chooseIfBundle(const QString& item) {
        if (!item.endsWith(".app") || !QFileInfo(item).isDir()) {
            return false;
        }
        bundle_ = item;
        done(Accepted);
        return true;
    }

    std::optional<QString> bundle_;
};

/// Qt's own panel goes into a folder whose name is typed, so an existing one could never be the answer.
class SavePanel final : public QFileDialog {
public:
    explicit SavePanel(const FilePanel& panel) : namesFolder_(panel.choice == FilePanel::Choice::folders) {
        setAcceptMode(AcceptSave);
        configure(*this, panel);
        if (namesFolder_) {
            setOption(DontUseNativeDialog);
            keepPrompt();
        }
    }

protected:
    void accept() override {
        if (namesFolder_ && QFileInfo(selectedFiles().value(0)).isDir()) {
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): Qt's panel would descend into the folder instead.
            QDialog::accept();
        } else {
            QFileDialog::accept();
        }
    }

private:
    /// Qt retitles the button "Open" whenever a folder is named, but here it chooses that folder.
    void keepPrompt() {
        const auto retitle = [this, prompt = labelText(Accept)] { setLabelText(Accept, prompt); };
        if (const auto* name = findChild<QLineEdit*>("fileNameEdit")) {
            connect(name, &QLineEdit::textChanged, this, retitle, Qt::QueuedConnection);
        }
        if (const auto* list = findChild<QListView*>("listView")) {
            connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, retitle,
                    Qt::QueuedConnection);
        }
    }

    bool namesFolder_;
};

/// Qt's own panel chooses either files or folders.
class OpenPanel final : public QFileDialog {
public:
    explicit OpenPanel(const FilePanel& panel) : choosesBoth_(panel.choice == FilePanel::Choice::filesAndFolders) {
        if (panel.choice == FilePanel::Choice::folders) {
            setFileMode(Directory);
            setOption(ShowDirsOnly);
        } else {
            setFileMode(panel.allowsMultiple ? ExistingFiles : ExistingFile);
        }
        configure(*this, panel);
        if (choosesBoth_) {
            setOption(DontUseNativeDialog);
        }
    }

protected:
    void accept() override {
        const QStringList items = selectedFiles();
        const auto exists = [](const QString& item) { return QFileInfo::exists(item); };
        if (choosesBoth_ && !items.isEmpty() && std::ranges::all_of(items, exists)) {
            // NOLINTNEXTLINE(bugprone-parent-virtual-call): Qt's panel refuses a mix of files and folders.
            QDialog::accept();
        } else {
            QFileDialog::accept();
        }
    }

private:
    bool choosesBoth_;
};

QString withAllowedExtension(const QString& name, const std::vector<std::string>& extensions) {
    const auto isThere = [&](const std::string& extension) {
        return name.endsWith('.' + qt(extension), Qt::CaseInsensitive);
    };
    return extensions.empty() || std::ranges::any_of(extensions, isThere) ? name : name + '.' + qt(extensions.front());
}

platform::Alert replaceQuestion(const QFileInfo& file) {
    return {.title = localizedFormat("“%@” already exists. Do you want to replace it?", plain(file.fileName())),
            .message = localizedString("Replacing it will overwrite its current contents."),
            .style = platform::Alert::Style::warning,
            .buttons = {localizedString("Replace"), localizedString("Cancel")}};
}

} // namespace

platform::AlertAnswer WidgetDialogs::run(const platform::Alert& alert, const WhileShown& whileShown) {
    return AlertDialog(screens_, alert).run(whileShown);
}

std::vector<Path> WidgetDialogs::chooseToOpen(const FilePanel& panel) {
    if (panel.choice == FilePanel::Choice::applications) {
        return ApplicationPanel(panel).run();
    }
    OpenPanel dialog(panel);
    std::vector<Path> chosen;
    if (dialog.exec() == QDialog::Accepted) {
        std::ranges::transform(dialog.selectedFiles(), std::back_inserter(chosen), toPath);
    }
    return chosen;
}

std::optional<Path> WidgetDialogs::chooseToSave(const FilePanel& panel) {
    SavePanel dialog(panel);
    dialog.selectFile(qt(panel.name));
    while (dialog.exec() == QDialog::Accepted) {
        const QString typed = dialog.selectedFiles().value(0);
        const QFileInfo file(withAllowedExtension(typed, panel.allowedExtensions));
        // The panel has asked about the name as it was typed, but not about the one with the extension added.
        if (file.filePath() == typed || !(file.exists() || file.isSymLink())) {
            return toPath(file.filePath());
        }
        const platform::AlertAnswer answer = run(replaceQuestion(file));
        if (answer.isFirstButton()) {
            return toPath(file.filePath());
        }
        if (!answer.button) {
            break;
        }
    }
    return std::nullopt;
}

void WidgetDialogs::dismissAll() {
    std::vector<QPointer<QDialog>> dialogs;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal()) {
            dialogs.emplace_back(qobject_cast<QDialog*>(window));
        }
    }
    for (const QPointer<QDialog>& dialog : dialogs) {
        if (auto* alert = dynamic_cast<AlertDialog*>(dialog.data())) {
            alert->dismiss();
        } else if (dialog) {
            dialog->reject();
        }
    }
}

} // namespace parvex::ui
