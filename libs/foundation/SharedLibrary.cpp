#include "libs/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace parvex {

SharedLibrary::SharedLibrary(const char* fileName)
    : handle_(dlopen(fileName, RTLD_NOW | RTLD_LOCAL)), isComplete_(handle_ != nullptr) {}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ != nullptr ? dlsym(handle_, name) : nullptr;
}

} // namespace parvex
