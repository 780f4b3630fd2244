#include "platform/linux/pipewire/PipeWireLibrary.h"

#include <dlfcn.h>

namespace parvex::platform::pipewire {

const Library* loadedLibrary() {
    static const Library* const loaded = []() -> const Library* {
        void* handle = dlopen("libpipewire-0.3.so.0", RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) {
            return nullptr;
        }
        static Library library{};
        bool isComplete = true;
        const auto bind = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            isComplete = isComplete && function != nullptr;
        };
#define PARVEX_PIPEWIRE_BIND(name) bind(library.name, #name);
        PARVEX_PIPEWIRE_FUNCTIONS(PARVEX_PIPEWIRE_BIND)
#undef PARVEX_PIPEWIRE_BIND
        return isComplete ? &library : nullptr;
    }();
    return loaded;
}

} // namespace parvex::platform::pipewire
