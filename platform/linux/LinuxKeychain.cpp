#include "platform/linux/LinuxKeychain.h"

#include "platform/linux/SecretLibrary.h"
#include "platform/linux/core/DesktopFolders.h"

namespace parvex::platform {
namespace {

template <auto release>
struct Release {
    void operator()(auto* pointer) const { (libsecret().*release)(pointer); }
};

template <class Type, auto release = &Secret::objectUnref>
using Owned = std::unique_ptr<Type, Release<release>>;

using Items = std::vector<Owned<SecretItem>>;

class KeychainError : public Error {
public:
    explicit KeychainError(KeychainStatus status)
        : Error(genericErrorDescription("KeychainError", "status")), status(status) {}

    KeychainStatus status;
};

KeychainStatus statusOf(const GError& error) {
    if (error.domain == libsecret().errorDomain() && error.code == SECRET_ERROR_IS_LOCKED) {
        return KeychainStatus::locked;
    }
    return error.domain == libsecret().busErrorDomain() ? KeychainStatus::notAvailable : KeychainStatus::failed;
}

/// Calls a function of libsecret, adding the two arguments that they all end with.
template <class Function, class... Arguments>
auto callWith(GCancellable* cancellable, Function function, Arguments... arguments) {
    GError* error = nullptr;
    const auto result = function(arguments..., cancellable, &error);
    if (const Owned<GError, &Secret::errorFree> failure{error}) {
        throw KeychainError(statusOf(*failure));
    }
    return result;
}

Owned<SecretValue, &Secret::valueUnref> makeValue(ByteView value) {
    const char* bytes = value.empty() ? "" : asText(value).data();
    return Owned<SecretValue, &Secret::valueUnref>(
        libsecret().valueNew(bytes, std::ssize(value), "application/octet-stream"));
}

/// Keeps libsecret's callbacks on the calling thread; by default they would run in Qt's loop, on the main one.
class PrivateMainContext {
public:
    PrivateMainContext() { libsecret().contextPush(context_.get()); }

    ~PrivateMainContext() {
        while (libsecret().contextIteration(context_.get(), FALSE) != 0) {
        }
        libsecret().contextPop(context_.get());
    }

private:
    Owned<GMainContext, &Secret::contextUnref> context_{libsecret().contextNew()};
};

/// A conversation with the service about one item. Everything throws `KeychainError`.
class Session {
public:
    Session(KeychainItem item, GCancellable* cancellable) : item_(std::move(item)), cancellable_(cancellable) {
        libsecret().hashTableInsert(attributes_.get(), const_cast<char*>("service"), item_.service.data());
        libsecret().hashTableInsert(attributes_.get(), const_cast<char*>("account"), item_.account.data());
        service_.reset(libsecret().serviceOpen(libsecret().serviceType(), nullptr, SECRET_SERVICE_OPEN_SESSION,
                                               cancellable_, nullptr));
        if (!service_) {
            throw KeychainError(KeychainStatus::notAvailable);
        }
        // GLib would end the program when the bus goes away.
        // A service is a proxy of the bus.
        libsecret().setExitOnClose(libsecret().proxyConnection(reinterpret_cast<GDBusProxy*>(service_.get())), FALSE);
    }

    /// Calls a function of libsecret that a stop ends.
    template <class Function, class... Arguments>
    auto call(Function function, Arguments... arguments) const {
        return callWith(cancellable_, function, arguments...);
    }

    /// Unlocked, and empty only when the item is known not to exist. A plain lookup would answer "not found" for a
    /// locked keyring whose prompt fails.
    [[nodiscard]] Items find() const {
        Items items = search();
        if (items.empty() && unlockDefaultKeyring()) {
            items = search();
        }
        for (const auto& item : items) {
            if (libsecret().itemIsLocked(item.get()) != 0) {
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
        if (call(libsecret().serviceStore, service_.get(), nullptr, attributes_.get(), SECRET_COLLECTION_DEFAULT,
                 label.c_str(), makeValue(secret).get()) == 0) {
            throw KeychainError(KeychainStatus::failed);
        }
    }

private:
    [[nodiscard]] Items search() const {
        const Owned<GList, &Secret::listFree> found(
            call(libsecret().serviceSearch, service_.get(), nullptr, attributes_.get(), SECRET_SEARCH_ALL));
        Items items;
        for (const GList* link = found.get(); link != nullptr; link = link->next) {
            items.emplace_back(static_cast<SecretItem*>(link->data));
        }
        return items;
    }

    /// Some services hide even the names in a locked keyring. False when there was nothing to unlock.
    [[nodiscard]] bool unlockDefaultKeyring() const {
        const Owned<SecretCollection> keyring(
            call(libsecret().collectionForAlias, service_.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE));
        if (!keyring || libsecret().collectionIsLocked(keyring.get()) == 0) {
            return false;
        }
        unlock(keyring.get());
        return true;
    }

    void unlock(gpointer itemOrKeyring) const {
        GList objects{.data = itemOrKeyring};
        // Not stoppable: GNOME Keyring aborts when the prompt of an unlock is dismissed, and would take every other
        // program's secrets with it. A quit while it asks waits for the answer instead.
        if (libsecret().serviceUnlock(service_.get(), &objects, nullptr, nullptr, nullptr) <= 0) {
            throw KeychainError(KeychainStatus::locked);
        }
    }

    PrivateMainContext context_;
    KeychainItem item_;
    GCancellable* cancellable_;
    Owned<GHashTable, &Secret::hashTableUnref> attributes_{
        libsecret().hashTableNew(libsecret().textHash, libsecret().textEqual)};
    Owned<SecretService> service_;
};

/// One call of the keychain, which a stop ends.
class StoppableCall {
public:
    explicit StoppableCall(LinuxKeychain::Calls& calls) : calls_(calls) {
        if (!calls_.begin(cancellable_.get())) {
            throw KeychainError(KeychainStatus::failed);
        }
    }
    ~StoppableCall() { calls_.end(cancellable_.get()); }
    StoppableCall(const StoppableCall&) = delete;
    StoppableCall& operator=(const StoppableCall&) = delete;

    [[nodiscard]] GCancellable* cancellable() const { return cancellable_.get(); }

private:
    LinuxKeychain::Calls& calls_;
    Owned<GCancellable> cancellable_{libsecret().cancellableNew()};
};

KeychainStatus withSession(const FileSystem& files, const Path& runtimeFolder, LinuxKeychain::Calls& calls,
                           const KeychainItem& item, const std::function<void(const Session&)>& operation) {
    try {
        files.createFolders(runtimeFolder, privateFolderPermissions);
        if (loadedSecret() == nullptr) {
            return KeychainStatus::notAvailable;
        }
        File turn = files.openForWriting(runtimeFolder / "keychain.lock");
        turn.lock();
        const StoppableCall call(calls);
        operation(Session(item, call.cancellable()));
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

bool LinuxKeychain::Calls::begin(void* cancellable) {
    const std::scoped_lock lock(mutex_);
    if (isStopped_) {
        return false;
    }
    running_.insert(cancellable);
    return true;
}

void LinuxKeychain::Calls::end(void* cancellable) {
    const std::scoped_lock lock(mutex_);
    running_.erase(cancellable);
}

void LinuxKeychain::Calls::stop() {
    const std::scoped_lock lock(mutex_);
    isStopped_ = true;
    // libsecret dismisses the prompt of a cancelled call.
    for (void* cancellable : running_) {
        libsecret().cancel(static_cast<GCancellable*>(cancellable));
    }
}

void LinuxKeychain::stopWaiting() {
    calls_.stop();
}

Keychain::Lookup LinuxKeychain::read(const KeychainItem& item) {
    Lookup lookup;
    lookup.status = withSession(files_, runtimeFolder_, calls_, item, [&](const Session& session) {
        const Items items = session.findExisting();
        session.call(libsecret().itemLoadSecret, items.front().get());
        const Owned<SecretValue, &Secret::valueUnref> value(libsecret().itemSecret(items.front().get()));
        if (!value) {
            throw KeychainError(KeychainStatus::decode);
        }
        gsize size = 0;
        const char* bytes = libsecret().valueBytes(value.get(), &size);
        lookup.secret = crypto::SecretBytes(asBytes({bytes, size}));
    });
    return lookup;
}

KeychainStatus LinuxKeychain::add(const KeychainItem& item, ByteView secret) {
    return withSession(files_, runtimeFolder_, calls_, item, [&](const Session& session) {
        if (!session.find().empty()) {
            throw KeychainError(KeychainStatus::duplicateItem);
        }
        session.store(secret);
    });
}

KeychainStatus LinuxKeychain::update(const KeychainItem& item, ByteView secret) {
    return withSession(files_, runtimeFolder_, calls_, item, [&](const Session& session) {
        for (const auto& found : session.findExisting()) {
            session.call(libsecret().itemSetSecret, found.get(), makeValue(secret).get());
        }
    });
}

KeychainStatus LinuxKeychain::remove(const KeychainItem& item) {
    return withSession(files_, runtimeFolder_, calls_, item, [](const Session& session) {
        for (const auto& found : session.findExisting()) {
            // Without an error, this is a confirmation that the user declined.
            if (session.call(libsecret().itemDelete, found.get()) == 0) {
                throw KeychainError(KeychainStatus::failed);
            }
        }
    });
}

} // namespace parvex::platform
