#include "ParvexPro/ui-kit/Guard.h"

#include <QtGlobal>

#include <exception>
#include <typeinfo>

namespace parvex::ui {

void runGuarded(const Handler& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        // The description may name the user's files, so only the type is logged.
        qCritical("A handler ended with an exception of type %s.", typeid(error).name());
    } catch (...) {
        qCritical("A handler ended with an unknown exception.");
    }
}

} // namespace parvex::ui
