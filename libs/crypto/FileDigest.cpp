#include "libs/crypto/FileDigest.h"

#include "libs/crypto/Sha256.h"

namespace parvex::crypto {

std::string fileSha256Hex(File file) {
    constexpr std::size_t pieceSize = 65'536;
    Sha256 digest;
    Bytes piece(pieceSize);
    while (const std::size_t count = file.read(piece)) {
        digest.update(ByteView(piece).first(count));
    }
    return hexEncoded(digest.finish());
}

} // namespace parvex::crypto
