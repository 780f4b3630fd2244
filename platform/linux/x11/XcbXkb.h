#pragma once

// xcb's header for XKB, which names a field with a keyword of C++.
#define explicit explicit_ // NOLINT
#include <xcb/xkb.h>
#undef explicit
