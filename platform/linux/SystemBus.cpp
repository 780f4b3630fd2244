#include "platform/linux/SystemBus.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusVariant>

namespace parvex::platform {
namespace {

constexpr int timeoutMilliseconds = 3000;

QDBusConnection connectionTo(BusObject::Bus bus) {
    return bus == BusObject::Bus::session ? QDBusConnection::sessionBus() : QDBusConnection::systemBus();
}

} // namespace

BusObject::Answer BusObject::call(const QString& method, const QVariantList& arguments) const {
    QDBusMessage message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    message.setAutoStartService(start == Start::onDemand);
    // A blocking call also stores its outcome as the connection's last error, which every thread shares without a lock,
    // and calls from several threads at once then corrupt the heap. A pending call keeps its reply to itself.
    QDBusPendingCall pending = connectionTo(bus).asyncCall(message, timeoutMilliseconds);
    pending.waitForFinished();
    const QDBusMessage reply = pending.reply();
    if (reply.type() == QDBusMessage::ReplyMessage) {
        return {Outcome::answered, reply.arguments().value(0)};
    }
    const QDBusError::ErrorType error = QDBusError(reply).type();
    // A service that is not to be started on demand and is not running has no owner of its name.
    const bool isAbsent = error == QDBusError::ServiceUnknown || error == QDBusError::Disconnected ||
                          reply.errorName() == "org.freedesktop.DBus.Error.NameHasNoOwner";
    return {isAbsent ? Outcome::absent : Outcome::refused, {}, reply.errorName(), reply.errorMessage()};
}

std::optional<bool> BusObject::flag(const QString& property) const {
    const Answer answer = properties().call("Get", {interface, property});
    return answer ? std::optional(answer.value.value<QDBusVariant>().variant().toBool()) : std::nullopt;
}

void SystemBus::listen(const BusObject& object, const QString& signal, std::function<void()> handler,
                       const QStringList& argumentMatch) {
    QObject::connect(&addRelay(object, signal, SIGNAL(hovered()), argumentMatch), &QAction::hovered,
                     [this, handler = std::move(handler)] { scheduler_.post(lifetime_.guard(handler)); });
}

void SystemBus::listenForFlag(const BusObject& object, const QString& signal, std::function<void(bool)> handler) {
    QObject::connect(&addRelay(object, signal, SIGNAL(triggered(bool))), &QAction::triggered,
                     [this, handler = std::move(handler)](bool flag) {
                         scheduler_.post(lifetime_.guard([handler, flag] { handler(flag); }));
                     });
}

void SystemBus::listenForOwner(const QString& service, std::function<void()> handler) {
    const BusObject bus{"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus"};
    QObject::connect(&addRelay(bus, "NameOwnerChanged", SIGNAL(hovered()), {service}), &QAction::hovered,
                     [this, handler = std::move(handler)] { scheduler_.post(lifetime_.guard(handler)); });
}

QAction& SystemBus::addRelay(const BusObject& object, const QString& signal, const char* relaySignal,
                             const QStringList& argumentMatch) {
    QAction& relay = relays_.emplace_back();
    queue_->post([object, signal, &relay, relaySignal, argumentMatch] {
        connectionTo(object.bus)
            .connect(object.service, object.path, object.interface, signal, argumentMatch, {}, &relay, relaySignal);
    });
    return relay;
}

} // namespace parvex::platform
