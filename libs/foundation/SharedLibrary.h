#pragma once

namespace parvex {

/// A shared library loaded by its file name, for a feature that needs it only once it is used: a start that never uses
/// the feature then maps none of it. It is never unloaded, since the functions bound from it may be kept anywhere.
///
///     SharedLibrary library("libcurl.so.4");
///     library.bind(curl.easyInit, "curl_easy_init");
///     if (library.isComplete()) ...
///
/// The functions of the libraries it needs are found through it too.
class SharedLibrary {
public:
    explicit SharedLibrary(const char* fileName);

    /// Sets `function` to the library's function of that name, or to null when it has none.
    template <class Function>
    void bind(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(symbol(name));
        isComplete_ = isComplete_ && function != nullptr;
    }

    /// Whether the library was found and had every function bound so far.
    [[nodiscard]] bool isComplete() const { return isComplete_; }

private:
    [[nodiscard]] void* symbol(const char* name) const;

    void* handle_;
    bool isComplete_;
};

} // namespace parvex
