#pragma once

#include "libs/foundation/Coding.h"

/// Strict JSON. Everything here throws `CodingError`, except `tryDecode`.
namespace parvex::json {

using coding::Dates;
using coding::Options;

/// The tree of what `read` takes: refuses invalid UTF-8, trailing text, nesting deeper than 128, a name given twice in
/// one object and more than three million values.
[[nodiscard]] Value parse(ByteView text);
/// The same, without first copying a text that has a little room to spare after it.
[[nodiscard]] Value parse(const Bytes& text);

/// A reader's view of one value of a document that is read in a single pass, without a tree: large texts of a known
/// shape. What a reader does not take is skipped; `skip` also checks it. Texts stay valid until `read` returns.
class Cursor {
public:
    template <class Signature>
    class Callback;
    template <class... Arguments>
    class Callback<void(Arguments...)> {
    public:
        template <class Function>
            requires(!std::is_same_v<std::remove_cvref_t<Function>, Callback> &&
                     std::is_invocable_v<Function&, Arguments...>)
        // NOLINTNEXTLINE(bugprone-forwarding-reference-overload): a callback is never a copy of another one
        Callback(Function&& function) // NOLINT(google-explicit-constructor)
            : function_(const_cast<void*>(static_cast<const void*>(&function))),
              call_([](void* target, Arguments... arguments) {
                  (*static_cast<std::remove_reference_t<Function>*>(target))(arguments...);
              }) {}

        void operator()(Arguments... arguments) const { call_(function_, arguments...); }

    private:
        void* function_;
        void (*call_)(void*, Arguments...);
    };

    /// Where a value is: an array or an object at the root is the document itself.
    enum class Place { document, value };

    Cursor(void* value, Place place, std::size_t depth, std::size_t& placeCount)
        : value_(value), place_(place), depth_(depth), placeCount_(&placeCount) {}

    /// Refuses a name given twice.
    void members(Callback<void(std::string_view name, Cursor& value)> member);
    void elements(Callback<void(Cursor& element)> element);
    [[nodiscard]] std::string_view string();
    [[nodiscard]] std::int64_t int64();
    [[nodiscard]] std::uint64_t uint64();
    /// The value as `parse` gives it, for the small parts of a large document.
    [[nodiscard]] Value value();
    /// A string as it stands between its quotes, escapes and all, for a reader that decodes a long text itself and so
    /// spares the copy that reading it would make; nothing for another value. The value is not taken: the reader may
    /// still take it, or leave it to be read past unescaped. Where `read` takes a text without a copy, the view lies in
    /// it.
    [[nodiscard]] std::optional<std::string_view> rawString();
    void skip();
    /// Reads past a string that the reader only looked at as it stands, once the reader is done with the value.
    void finish();

private:
    [[nodiscard]] std::size_t inner() const;
    template <class Action>
    auto with(const Action& action);

    void* value_;
    Place place_;
    std::size_t depth_;
    std::size_t* placeCount_;
    bool passedOver_ = false;
};

/// Hands the root to `reader`, under the rules that `parse` states for what the reader takes.
void read(ByteView text, Cursor::Callback<void(Cursor& root)> reader);
/// The same, without first copying a text that has `readingPadding` bytes to spare after it.
void read(const Bytes& text, Cursor::Callback<void(Cursor& root)> reader);
/// The room after the text that spares `read` a copy.
inline constexpr std::size_t readingPadding = 64;

/// A text as `write` puts it, for writers of large documents that build no tree.
void appendString(Bytes& output, std::string_view text, const Options& options = {});

/// Bytes go out as Base64 and whole reals without a fraction. Refuses reals that are not finite and invalid UTF-8.
[[nodiscard]] Bytes write(const Value& value, const Options& options = {});

template <class Type>
[[nodiscard]] Bytes encode(const Type& source, const Options& options = {}) {
    return write(coding::encode(source), options);
}

template <class Type>
[[nodiscard]] Type decode(ByteView text, const Options& options = {}) {
    return coding::decode<Type>(parse(text), options);
}

/// For data whose damage simply means "use the defaults".
template <class Type>
[[nodiscard]] std::optional<Type> tryDecode(ByteView text, const Options& options = {}) {
    try {
        return decode<Type>(text, options);
    } catch (const CodingError&) {
        return std::nullopt;
    }
}

} // namespace parvex::json
