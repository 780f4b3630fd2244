#pragma once

#include "finder-extension/thunar/plug-in/Hosts.h"

namespace parvex::finder {

/// The items of the enabled extensions in the context menus of the host. The registry is read for every menu, so
/// enabling and disabling an extension needs no restart of the host.
void startMenuProvider(ThunarxProviderPlugin* plugin);
void stopMenuProvider();
/// The one type that the plug-in registers.
[[nodiscard]] const GType* menuProviderType();

} // namespace parvex::finder
