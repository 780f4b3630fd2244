#include "platform/linux/pipewire/PipeWireLibrary.h"

#include "libs/foundation/SharedLibrary.h"

namespace parvex::platform::pipewire {

const Library* loadedLibrary() {
    static const Library* const loaded = []() -> const Library* {
        SharedLibrary shared("libpipewire-0.3.so.0");
        static Library library{};
#define PARVEX_PIPEWIRE_BIND(name) shared.bind(library.name, #name);
        PARVEX_PIPEWIRE_FUNCTIONS(PARVEX_PIPEWIRE_BIND)
#undef PARVEX_PIPEWIRE_BIND
        return shared.isComplete() ? &library : nullptr;
    }();
    return loaded;
}

} // namespace parvex::platform::pipewire
