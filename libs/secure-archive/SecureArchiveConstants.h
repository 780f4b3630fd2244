#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace parvex::safes {

/// The fixed values of the Safe format.
struct SecureArchiveConstants {
    static constexpr std::string_view fileExtension = "safe";
    static constexpr std::array safeFileExtensions{fileExtension};
    static constexpr std::string_view contentTypeIdentifier = "com.vellomarco.tollick.secure-archive";
    static constexpr std::string_view magic = "QNSFARCH";
    static constexpr std::uint8_t formatVersion = 1;

    static constexpr std::uint32_t minimumIterations = 1000;
    static constexpr std::uint32_t defaultIterations = 210'000;
    static constexpr std::uint32_t maximumIterations = 2'000'000;
    static constexpr std::size_t maximumSaltLength = 1024;

    static constexpr std::size_t minimumChunkSize = 1024;
    static constexpr std::size_t defaultChunkSize = 4'194'304;
    static constexpr std::size_t maximumChunkSize = 67'108'864;

    static constexpr std::size_t maximumManifestCombinedSize = 67'108'864;
    static constexpr std::size_t maximumManifestEntryCount = 100'000;
    static constexpr std::size_t maximumManifestChunkCount = 200'000;
    static constexpr std::size_t maximumRelativePathLength = 4096;
};

/// What an engine writes, and the most that it accepts when reading. The defaults are the application's.
struct SecureArchiveLimits {
    std::size_t chunkSize = SecureArchiveConstants::defaultChunkSize;
    std::uint32_t iterations = SecureArchiveConstants::defaultIterations;
    std::size_t maxManifestCombinedSize = SecureArchiveConstants::maximumManifestCombinedSize;
    std::size_t maxManifestEntryCount = SecureArchiveConstants::maximumManifestEntryCount;
    std::size_t maxManifestChunkCount = SecureArchiveConstants::maximumManifestChunkCount;
};

} // namespace parvex::safes
