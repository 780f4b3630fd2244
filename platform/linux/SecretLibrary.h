#pragma once

#include <libsecret/secret.h>

namespace parvex::platform {

/// libsecret and the GLib libraries below it, loaded at the first use of the keychain: most starts of the application
/// need none, and loading them with the program would delay its status item by a dozen libraries.
struct Secret {
    decltype(&secret_service_get_type) serviceType;
    decltype(&secret_service_open_sync) serviceOpen;
    decltype(&secret_service_search_sync) serviceSearch;
    decltype(&secret_service_store_sync) serviceStore;
    decltype(&secret_service_unlock_sync) serviceUnlock;
    decltype(&secret_collection_for_alias_sync) collectionForAlias;
    decltype(&secret_collection_get_locked) collectionIsLocked;
    decltype(&secret_item_get_locked) itemIsLocked;
    decltype(&secret_item_load_secret_sync) itemLoadSecret;
    decltype(&secret_item_get_secret) itemSecret;
    decltype(&secret_item_set_secret_sync) itemSetSecret;
    decltype(&secret_item_delete_sync) itemDelete;
    decltype(&secret_value_new) valueNew;
    decltype(&secret_value_get) valueBytes;
    decltype(&secret_value_unref) valueUnref;
    decltype(&secret_error_get_quark) errorDomain;
    decltype(&g_dbus_error_quark) busErrorDomain;
    decltype(&g_dbus_proxy_get_connection) proxyConnection;
    decltype(&g_dbus_connection_set_exit_on_close) setExitOnClose;
    decltype(&g_object_unref) objectUnref;
    decltype(&g_error_free) errorFree;
    decltype(&g_hash_table_new) hashTableNew;
    decltype(&g_hash_table_insert) hashTableInsert;
    decltype(&g_hash_table_unref) hashTableUnref;
    decltype(&g_str_hash) textHash;
    decltype(&g_str_equal) textEqual;
    decltype(&g_list_free) listFree;
    decltype(&g_main_context_new) contextNew;
    decltype(&g_main_context_unref) contextUnref;
    decltype(&g_main_context_iteration) contextIteration;
    decltype(&g_main_context_push_thread_default) contextPush;
    decltype(&g_main_context_pop_thread_default) contextPop;
    decltype(&g_cancellable_new) cancellableNew;
    decltype(&g_cancellable_cancel) cancel;
};

/// Null when the library is missing or lacks a function. Loaded once, and never unloaded, as GLib's types require.
[[nodiscard]] const Secret* loadedSecret();
/// Only inside a session, which has made sure that the library is there.
[[nodiscard]] inline const Secret& libsecret() {
    return *loadedSecret();
}

} // namespace parvex::platform
