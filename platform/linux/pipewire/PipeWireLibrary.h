#pragma once

#include <pipewire/pipewire.h>

/// libpipewire, loaded when the audio mixer first connects: most starts of the application never do, and a desktop
/// without PipeWire then has no use for it. The functions keep their own names; the library's inline functions and
/// macros call through the objects that these hand out.
namespace parvex::platform::pipewire {

// clang-format off
#define PARVEX_PIPEWIRE_FUNCTIONS(function)  \
    function(pw_context_connect)             \
    function(pw_context_destroy)             \
    function(pw_context_get_data_loop)       \
    function(pw_context_new)                 \
    function(pw_data_loop_invoke)            \
    function(pw_init)                        \
    function(pw_loop_destroy)                \
    function(pw_loop_new)                    \
    function(pw_properties_new)              \
    function(pw_properties_set)              \
    function(pw_proxy_add_object_listener)   \
    function(pw_proxy_destroy)               \
    function(pw_stream_add_listener)         \
    function(pw_stream_connect)              \
    function(pw_stream_dequeue_buffer)       \
    function(pw_stream_destroy)              \
    function(pw_stream_new)                  \
    function(pw_stream_queue_buffer)         \
    function(pw_stream_trigger_process)
// clang-format on

struct Library {
// A member is named by the argument, which cannot stand in parentheses there.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define PARVEX_PIPEWIRE_MEMBER(name) decltype(&::name) name;
    PARVEX_PIPEWIRE_FUNCTIONS(PARVEX_PIPEWIRE_MEMBER)
#undef PARVEX_PIPEWIRE_MEMBER
};

/// Null when the library is missing or lacks a function. Loaded once and kept.
[[nodiscard]] const Library* loadedLibrary();
/// Only where a connection exists, which needed the library.
[[nodiscard]] inline const Library& library() {
    return *loadedLibrary();
}

} // namespace parvex::platform::pipewire
