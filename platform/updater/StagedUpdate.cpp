#include "platform/updater/StagedUpdate.h"

#include "libs/crypto/Curve25519.h"
#include "libs/crypto/Sha256.h"
#include "libs/foundation/PropertyList.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

namespace parvex::platform {

using enum UpdateError::Case;

namespace {

constexpr std::string_view stagingPrefix = ".parvex-update";

} // namespace

std::vector<Path> StagedUpdate::removeLeftovers(const FileSystem& files, const Bundle& installed) noexcept {
    std::vector<Path> removed = StagingFolder::sweep(files, parentFolder(installed.path), stagingPrefix);
    std::ranges::move(files.removeFormerVersions(installed.path), std::back_inserter(removed));
    return removed;
}

StagedUpdate::StagedUpdate(const FileSystem& files, const Bundle& installed, UpdateItem item, const Download& download)
    : files_(files),
      installed_(installed),
      item_(std::move(item)),
      staging_(files, parentFolder(installed.path), stagingPrefix) {
    // With the version signed too, an old release cannot be passed off as a new one.
    const std::string statement = fmt::format("parvex-update\n{}\n{}", item_.version, receive(download));
    if (!crypto::ed25519Verify(download.publicKey, asBytes(statement), item_.signature)) {
        throw UpdateError(badSignature);
    }
}

void StagedUpdate::install(Processes& processes) {
    const Path application = unpack(processes);
    checkIdentity(application);
    files_.syncVolume(application);
    replaceInstalledBundle(application);
}

std::string StagedUpdate::receive(const Download& download) const {
    File file = files_.create(archive());
    crypto::Sha256 digest;
    std::uint64_t received = 0;
    const auto percent = [&] { return received * 100 / item_.length; };
    const auto receivePiece = [&](const HttpHead& head, ByteView piece) {
        if (!head.isSuccess()) {
            return Http::Flow::stop;
        }
        if (piece.size() > item_.length - received) {
            throw UpdateError(wrongSize);
        }
        file.write(piece);
        digest.update(piece);
        const auto formerPercent = percent();
        received += piece.size();
        if (percent() != formerPercent) {
            download.progress(static_cast<double>(percent()) / 100);
        }
        return Http::Flow::proceed;
    };
    if (!download.http.stream({.url = item_.url, .cancellation = download.cancellation}, receivePiece).isSuccess()) {
        throw UpdateError(notAvailable);
    }
    if (received != item_.length) {
        throw UpdateError(wrongSize);
    }
    file.close();
    return hexEncoded(digest.finish());
}

Path StagedUpdate::unpack(Processes& processes) const {
    const Path folder = staging_.path() / "unpacked";
    files_.createFolder(folder);
    const auto result = processes.run({
        .executable = "/usr/bin/tar",
        .arguments = {"--extract", "--no-same-owner", "--file", archive(), "--directory", folder},
    });
    const auto names = files_.list(folder);
    if (!result.succeeded() || names.size() != 1) {
        throw UpdateError(cannotUnpack);
    }
    return folder / names.front();
}

void StagedUpdate::checkIdentity(const Path& application) const {
    constexpr std::uint64_t largestInfo = 1 << 20;
    const auto info = files_.tryRead(application / "Contents/Info.plist", largestInfo);
    const Bundle update{application, info ? plist::parse(*info) : Value()};
    if (update.identifier() != installed_.identifier() || update.text("CFBundleVersion") != item_.version ||
        !isNewerBuild(item_.version, installed_.text("CFBundleVersion").value_or("")) ||
        !files_.isExecutableFile(update.executable())) {
        throw UpdateError(wrongApplication);
    }
}

void StagedUpdate::replaceInstalledBundle(const Path& application) {
    files_.replaceByLink(installed_.path, application);
}

} // namespace parvex::platform
