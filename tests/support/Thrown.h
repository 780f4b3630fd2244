#pragma once

#include <optional>
#include <stdexcept>

namespace parvex::test {

/// The error that the operation throws: `EXPECT_EQ(thrown<FileError>([&] { ... }).code, ENOSPC)`.
/// When it throws none, or one of another type, the test ends as failed.
template <class Exception, class Operation>
[[nodiscard]] Exception thrown(Operation&& operation) {
    try {
        static_cast<void>(operation());
    } catch (const Exception& error) {
        return error;
    }
    throw std::logic_error("The operation was expected to throw, but returned.");
}

/// The `kind` of the error that the operation throws, or nothing when it returns; handy in tables.
template <class Exception, class Operation>
[[nodiscard]] std::optional<typename Exception::Case> thrownKind(Operation&& operation) {
    try {
        static_cast<void>(operation());
    } catch (const Exception& error) {
        return error.kind;
    }
    return std::nullopt;
}

} // namespace parvex::test
