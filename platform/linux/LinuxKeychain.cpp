#include "platform/linux/LinuxKeychain.h"

#include "platform/linux/core/DesktopFolders.h"

#include <libsecret/secret.h>

namespace parvex::platform {
namespace {

template <auto release>
struct Release {
    void operator()(auto* pointer) const { release(pointer); }
};

template <class Type, auto release = g_object_unref>
using Owned = std::unique_ptr<Type, Release<release>>;

using Items = std::vector<Owned<SecretItem>>;

class KeychainError : public Error {
public:
    explicit KeychainError(KeychainStatus status)
        : Error(genericErrorDescription("KeychainError", "status")), status(status) {}

    KeychainStatus status;
};

KeychainStatus statusOf(const GError& error) {
    if (g_error_matches(&error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED) != 0) {
        return KeychainStatus::locked;
    }
    return error.domain == G_DBUS_ERROR ? KeychainStatus::notAvailable : KeychainStatus::failed;
}

/// Calls a function of libsecret, adding the two arguments that they all end with.
template <class Function, class... Arguments>
auto call(Function function, Arguments... arguments) {
    GError* error = nullptr;
    const auto result = function(arguments..., nullptr, &error);
    if (const Owned<GError, g_error_free> failure{error}) {
        throw KeychainError(statusOf(*failure));
    }
    return result;
}

Owned<SecretValue, secret_value_unref> makeValue(ByteView secret) {
    const char* bytes = secret.empty() ? "" : asText(secret).data();
    return Owned<SecretValue, secret_value_unref>(
        secret_value_new(bytes, std::ssize(secret), "application/octet-stream"));
}

/// Keeps libsecret's callbacks on the calling thread; by default they would run in Qt's loop, on the main one.
class PrivateMainContext {
public:
    PrivateMainContext() { g_main_context_push_thread_default(context_.get()); }

    ~PrivateMainContext() {
        while (g_main_context_iteration(context_.get(), FALSE) != 0) {
        }
        g_main_context_pop_thread_default(context_.get());
    }

private:
    Owned<GMainContext, g_main_context_unref> context_{g_main_context_new()};
};

/// A conversation with the service about one item. Everything throws `KeychainError`.
class Session {
public:
    explicit Session(KeychainItem item) : item_(std::move(item)) {
        g_hash_table_insert(attributes_.get(), const_cast<char*>("service"), item_.service.data());
        g_hash_table_insert(attributes_.get(), const_cast<char*>("account"), item_.account.data());
        service_.reset(
            secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, nullptr));
        if (!service_) {
            throw KeychainError(KeychainStatus::notAvailable);
        }
        // GLib would end the program when the bus goes away.
        g_dbus_connection_set_exit_on_close(g_dbus_proxy_get_connection(G_DBUS_PROXY(service_.get())), FALSE);
    }

    /// Unlocked, and empty only when the item is known not to exist. A plain lookup would answer "not found" for a
    /// locked keyring whose prompt fails.
    [[nodiscard]] Items find() const {
        Items items = search();
        if (items.empty() && unlockDefaultKeyring()) {
            items = search();
        }
        for (const auto& item : items) {
            if (secret_item_get_locked(item.get()) != 0) {
                unlock(item.get());
            }
        }
        return items;
    }

    [[nodiscard]] Items findExisting() const {
        Items items = find();
        if (items.empty()) {
            throw KeychainError(KeychainStatus::itemNotFound);
        }
        return items;
    }

    void store(ByteView secret) const {
        const std::string label = item_.service + " (" + item_.account + ")";
        if (call(secret_service_store_sync, service_.get(), nullptr, attributes_.get(), SECRET_COLLECTION_DEFAULT,
                 label.c_str(), makeValue(secret).get()) == 0) {
            throw KeychainError(KeychainStatus::failed);
        }
    }

private:
    [[nodiscard]] Items search() const {
        const Owned<GList, g_list_free> found(
            call(secret_service_search_sync, service_.get(), nullptr, attributes_.get(), SECRET_SEARCH_ALL));
        Items items;
        for (const GList* link = found.get(); link != nullptr; link = link->next) {
            items.emplace_back(static_cast<SecretItem*>(link->data));
        }
        return items;
    }

    /// Some services hide even the names in a locked keyring. False when there was nothing to unlock.
    [[nodiscard]] bool unlockDefaultKeyring() const {
        const Owned<SecretCollection> keyring(
            call(secret_collection_for_alias_sync, service_.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE));
        if (!keyring || secret_collection_get_locked(keyring.get()) == 0) {
            return false;
        }
        unlock(keyring.get());
        return true;
    }

    void unlock(gpointer itemOrKeyring) const {
        GList objects{.data = itemOrKeyring};
        if (secret_service_unlock_sync(service_.get(), &objects, nullptr, nullptr, nullptr) <= 0) {
            throw KeychainError(KeychainStatus::locked);
        }
    }

    PrivateMainContext context_;
    KeychainItem item_;
    Owned<GHashTable, g_hash_table_unref> attributes_{g_hash_table_new(g_str_hash, g_str_equal)};
    Owned<SecretService> service_;
};

KeychainStatus withSession(const FileSystem& files, const Path& runtimeFolder, const KeychainItem& item,
                           const std::function<void(const Session&)>& operation) {
    try {
        files.createFolders(runtimeFolder, privateFolderPermissions);
        File turn = files.openForWriting(runtimeFolder / "keychain.lock");
        turn.lock();
        operation(Session(item));
        return KeychainStatus::success;
    } catch (const KeychainError& error) {
        return error.status;
    } catch (const FileError&) {
        return KeychainStatus::failed;
    }
}

} // namespace

LinuxKeychain::LinuxKeychain(const FileSystem& files, Path runtimeFolder)
    : files_(files), runtimeFolder_(std::move(runtimeFolder)) {}

Keychain::Lookup LinuxKeychain::read(const KeychainItem& item) {
    Lookup lookup;
    lookup.status = withSession(files_, runtimeFolder_, item, [&](const Session& session) {
        const Items items = session.findExisting();
        call(secret_item_load_secret_sync, items.front().get());
        const Owned<SecretValue, secret_value_unref> value(secret_item_get_secret(items.front().get()));
        if (!value) {
            throw KeychainError(KeychainStatus::decode);
        }
        gsize size = 0;
        const char* bytes = secret_value_get(value.get(), &size);
        lookup.secret = crypto::SecretBytes(asBytes({bytes, size}));
    });
    return lookup;
}

KeychainStatus LinuxKeychain::add(const KeychainItem& item, ByteView secret) {
    return withSession(files_, runtimeFolder_, item, [&](const Session& session) {
        if (!session.find().empty()) {
            throw KeychainError(KeychainStatus::duplicateItem);
        }
        session.store(secret);
    });
}

KeychainStatus LinuxKeychain::update(const KeychainItem& item, ByteView secret) {
    return withSession(files_, runtimeFolder_, item, [&](const Session& session) {
        for (const auto& found : session.findExisting()) {
            call(secret_item_set_secret_sync, found.get(), makeValue(secret).get());
        }
    });
}

KeychainStatus LinuxKeychain::remove(const KeychainItem& item) {
    return withSession(files_, runtimeFolder_, item, [](const Session& session) {
        for (const auto& found : session.findExisting()) {
            // Without an error, this is a confirmation that the user declined.
            if (call(secret_item_delete_sync, found.get()) == 0) {
                throw KeychainError(KeychainStatus::failed);
            }
        }
    });
}

} // namespace parvex::platform
