#include "platform/linux/SecretLibrary.h"

#include "libs/foundation/SharedLibrary.h"

namespace parvex::platform {

const Secret* loadedSecret() {
    static const Secret* const loaded = []() -> const Secret* {
        // It finds the functions of the GLib libraries too, which libsecret has loaded.
        SharedLibrary library("libsecret-1.so.0");
        static Secret secret{};
        library.bind(secret.serviceType, "secret_service_get_type");
        library.bind(secret.serviceOpen, "secret_service_open_sync");
        library.bind(secret.serviceSearch, "secret_service_search_sync");
        library.bind(secret.serviceStore, "secret_service_store_sync");
        library.bind(secret.serviceUnlock, "secret_service_unlock_sync");
        library.bind(secret.collectionForAlias, "secret_collection_for_alias_sync");
        library.bind(secret.collectionIsLocked, "secret_collection_get_locked");
        library.bind(secret.itemIsLocked, "secret_item_get_locked");
        library.bind(secret.itemLoadSecret, "secret_item_load_secret_sync");
        library.bind(secret.itemSecret, "secret_item_get_secret");
        library.bind(secret.itemSetSecret, "secret_item_set_secret_sync");
        library.bind(secret.itemDelete, "secret_item_delete_sync");
        library.bind(secret.valueNew, "secret_value_new");
        library.bind(secret.valueBytes, "secret_value_get");
        library.bind(secret.valueUnref, "secret_value_unref");
        library.bind(secret.errorDomain, "secret_error_get_quark");
        library.bind(secret.busErrorDomain, "g_dbus_error_quark");
        library.bind(secret.proxyConnection, "g_dbus_proxy_get_connection");
        library.bind(secret.setExitOnClose, "g_dbus_connection_set_exit_on_close");
        library.bind(secret.objectUnref, "g_object_unref");
        library.bind(secret.errorFree, "g_error_free");
        library.bind(secret.hashTableNew, "g_hash_table_new");
        library.bind(secret.hashTableInsert, "g_hash_table_insert");
        library.bind(secret.hashTableUnref, "g_hash_table_unref");
        library.bind(secret.textHash, "g_str_hash");
        library.bind(secret.textEqual, "g_str_equal");
        library.bind(secret.listFree, "g_list_free");
        library.bind(secret.contextNew, "g_main_context_new");
        library.bind(secret.contextUnref, "g_main_context_unref");
        library.bind(secret.contextIteration, "g_main_context_iteration");
        library.bind(secret.contextPush, "g_main_context_push_thread_default");
        library.bind(secret.contextPop, "g_main_context_pop_thread_default");
        library.bind(secret.cancellableNew, "g_cancellable_new");
        library.bind(secret.cancel, "g_cancellable_cancel");
        return library.isComplete() ? &secret : nullptr;
    }();
    return loaded;
}

} // namespace parvex::platform
