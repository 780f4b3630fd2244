// The Thunar plug-in. It hosts the extensions that the registry has as enabled, and knows nothing of what they offer.

#include "finder-extension/thunar/plug-in/Hosts.h"
#include "finder-extension/thunar/plug-in/MenuProvider.h"
#include "finder-extension/thunar/plug-in/RevealService.h"

namespace parvex::finder {
namespace {

/// Once the host's main loop runs, so that its application has started whenever it loads the plug-in.
gboolean serveWhenTheHostRuns(gpointer /*data*/) {
    runGuarded([] {
        const auto host = runningHost();
        if (host == Host::fileManager) {
            reveal_service::serveInFileManager();
        } else if (host == Host::desktop) {
            reveal_service::serveOnDesktop();
        }
    });
    return G_SOURCE_REMOVE;
}

} // namespace

// Thunar looks the plug-in's entry points up by these C names.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" void thunar_extension_initialize(ThunarxProviderPlugin* plugin) {
    // Built for another thunarx, the plug-in offers nothing.
    if (const gchar* mismatch =
            thunarx_check_version(THUNARX_MAJOR_VERSION, THUNARX_MINOR_VERSION, THUNARX_MICRO_VERSION)) {
        g_warning("file manager extension: %s", mismatch);
        return;
    }
    // Menu items and waiting threads point into this library.
    thunarx_provider_plugin_set_resident(plugin, TRUE);
    startMenuProvider(plugin);
    g_idle_add(serveWhenTheHostRuns, nullptr);
}

extern "C" void thunar_extension_shutdown() {
    stopMenuProvider();
}

extern "C" void thunar_extension_list_types(const GType** types, gint* count) {
    *types = menuProviderType();
    *count = **types != G_TYPE_INVALID ? 1 : 0;
}
// NOLINTEND(readability-identifier-naming)

} // namespace parvex::finder
