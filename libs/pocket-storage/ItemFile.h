#pragma once

#include "libs/pocket-core/SecurePocketModel.h"

#include <functional>

namespace parvex::pocket {

/// Reads an item file, the JSON of a `SecurePocketEncryptedItem`, in little more memory than its text and its data.
///
/// A tree of the JSON would hold each sealed payload's Base64 text twice more, and the parser once again. So the JSON
/// reader passes over the long Base64 strings of the manifest and the payloads, which are then decoded from where they
/// stand in the text, the longest into the text's own buffer; the rest, small, goes through a tree. A text with room
/// for `json::readingPadding` bytes after it, as files are read, is not copied.
[[nodiscard]] SecurePocketEncryptedItem decodeItemFile(Bytes text);

/// The item file of an item, handed out piece by piece, so that the Base64 text of its sealed data is never held
/// whole: only the rest goes through a JSON tree, once however often the file is measured and written.
class ItemFileWriter {
public:
    /// The item must outlive the writer.
    explicit ItemFileWriter(const SecurePocketEncryptedItem& item);

    void write(const std::function<void(ByteView)>& put) const;
    /// At least the length of the item file, found without encoding its sealed data: the length it would have if each
    /// character of their Base64 were escaped.
    [[nodiscard]] std::int64_t sizeBound() const;

private:
    const SecurePocketEncryptedItem& item_;
    Bytes shell_; ///< the item's text with an empty string in the place of each sealed datum
};

/// The item file as one text.
[[nodiscard]] Bytes encodeItemFile(const SecurePocketEncryptedItem& item);

} // namespace parvex::pocket
