#include "platform/linux/LinuxPasteboard.h"

#include "libs/foundation/Text.h"
#include "libs/foundation/Url.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace parvex::platform {
namespace {

constexpr const char* uriListType = "text/uri-list";
/// "copy" or "cut", and then one URL a line.
constexpr const char* copiedFilesType = "x-special/gnome-copied-files";

/// Comments, the verb and the URLs of other machines are all just lines that name no local file.
std::vector<Path> localFiles(const std::string& lines) {
    std::vector<Path> files;
    for (const std::string_view line : text::split(lines, '\n', text::EmptyPieces::drop)) {
        const auto url = Url::parse(text::trimmed(line));
        if (const auto path = url ? url->filePath() : std::nullopt) {
            files.push_back(*path);
        }
    }
    return files;
}

/// The clipboard drops the data when it cannot become the owner of the selection.
bool publish(std::unique_ptr<QMimeData> data) {
    const QMimeData* published = data.get();
    QGuiApplication::clipboard()->setMimeData(data.release());
    return QGuiApplication::clipboard()->mimeData() == published;
}

} // namespace

std::optional<std::string> LinuxPasteboard::text() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr && data->hasFormat("text/plain") ? std::optional(data->text().toStdString()) : std::nullopt;
}

bool LinuxPasteboard::setText(std::string_view text) {
    if (!text::isValidUtf8(text)) {
        return false;
    }
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromUtf8(text.data(), std::ssize(text)));
    return publish(std::move(data));
}

std::vector<Path> LinuxPasteboard::files() const {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) {
        return {};
    }
    return localFiles(data->data(data->hasFormat(copiedFilesType) ? copiedFilesType : uriListType).toStdString());
}

bool LinuxPasteboard::setFiles(const std::vector<Path>& files) {
    std::string uriList;
    std::string copiedFiles = "copy";
    for (const Path& file : files) {
        const std::string url = Url::fromPath(file).text();
        uriList += url + "\r\n";
        copiedFiles += "\n" + url;
    }
    auto data = std::make_unique<QMimeData>();
    data->setData(uriListType, QByteArray::fromStdString(uriList));
    data->setData(copiedFilesType, QByteArray::fromStdString(copiedFiles));
    return publish(std::move(data));
}

void LinuxPasteboard::clear() {
    QGuiApplication::clipboard()->clear();
}

} // namespace parvex::platform
