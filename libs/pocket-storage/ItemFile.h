#pragma once

#include "libs/pocket-core/SecurePocketModel.h"

namespace parvex::pocket {

/// Reads an item file, the JSON of a `SecurePocketEncryptedItem`, in little more memory than its text and its data.
///
/// A tree of the JSON would hold each sealed payload's Base64 text twice more, and the parser once again. So the
/// long Base64 strings of the manifest and the payloads are decoded straight from the text first, the longest into the
/// text's own buffer, and the rest, now small, is read as any JSON. Whatever cannot be taken so is left for the JSON
/// reader, which then decides.
[[nodiscard]] SecurePocketEncryptedItem decodeItemFile(Bytes text);

/// The item file of the item. Its sealed data goes into the JSON tree and back again, so that it is not copied; in
/// the item is whole again when it returns, and when it throws.
[[nodiscard]] Bytes encodeItemFile(SecurePocketEncryptedItem& item);

} // namespace parvex::pocket
