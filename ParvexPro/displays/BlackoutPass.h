#pragma once

#include "ParvexPro/displays/BuiltInRestore.h"
#include "ParvexPro/displays/WakeCycle.h"

namespace parvex::displays {

/// One look at the displays, which darkens the built-in one if it mirrors and otherwise says why not.
class BlackoutPass {
public:
    enum class IfNotMirrored { wait, restore };

    BlackoutPass(DisplayContext& context, WakeCycle& wake, BuiltInRestore& restore)
        : context_(context), wake_(wake), restore_(restore) {}

    ApplyResult applyNow(std::string_view reason, IfNotMirrored ifNotMirrored = IfNotMirrored::wait);

private:
    ApplyResult decide(std::string_view reason, IfNotMirrored ifNotMirrored);
    ApplyResult darken(const DisplaySnapshot& snapshot, std::string_view reason);

    DisplayContext& context_;
    WakeCycle& wake_;
    BuiltInRestore& restore_;
};

} // namespace parvex::displays
