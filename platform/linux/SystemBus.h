#pragma once

#include "platform/api/Scheduler.h"

#include <QAction>
#include <QVariant>

#include <list>

namespace parvex::platform {

/// One interface of an object on the system bus, or on the session's. Its calls block, and may be made on any thread.
struct BusObject {
    /// Whether the bus may start the service for a call.
    enum class Start { onDemand, never };
    enum class Bus { system, session };

    QString service;
    QString path;
    QString interface;
    Start start = Start::onDemand;
    Bus bus = Bus::system;

    enum class Outcome { answered, refused, absent };

    struct Answer {
        Outcome outcome = Outcome::absent;
        QVariant value; ///< the first of the reply; invalid when it has none
        QString errorName;
        QString errorMessage;

        explicit operator bool() const { return outcome == Outcome::answered; }
    };

    Answer call(const QString& method, const QVariantList& arguments = {}) const;
    /// Nothing when it cannot be read.
    [[nodiscard]] std::optional<bool> flag(const QString& property) const;
    /// The interface through which the same object tells of changed properties.
    [[nodiscard]] BusObject properties() const {
        return {service, path, "org.freedesktop.DBus.Properties", start, bus};
    }
};

/// Talks to the system bus from a queue of its own, so that a bus or a service that is slow or missing holds up
/// nothing. Main thread only; handlers run there, and never once this is gone.
class SystemBus {
public:
    explicit SystemBus(Scheduler& scheduler) : scheduler_(scheduler), queue_(scheduler.makeQueue("systemBus")) {}

    /// The question runs on the queue, after all that was asked or listened for before.
    template <class Question, class Handler>
    void ask(Question question, Handler handler) {
        queue_->post([&scheduler = scheduler_, question, handler = lifetime_.guard(std::move(handler))] {
            scheduler.post([handler, answer = question()]() mutable { handler(std::move(answer)); });
        });
    }

    /// For a signal whose arguments do not matter, once its first arguments are those given.
    void listen(const BusObject& object, const QString& signal, std::function<void()> handler,
                const QStringList& argumentMatch = {});
    /// For a signal that carries one truth value.
    void listenForFlag(const BusObject& object, const QString& signal, std::function<void(bool)> handler);
    /// For a service that starts, stops or is started again.
    void listenForOwner(const QString& service, std::function<void()> handler);

private:
    QAction& addRelay(const BusObject& object, const QString& signal, const char* relaySignal,
                      const QStringList& argumentMatch = {});

    Scheduler& scheduler_;
    /// QtDBus delivers only to a signal or slot that moc has seen, so we borrow those of actions.
    std::list<QAction> relays_;
    std::unique_ptr<SerialQueue> queue_;
    Lifetime lifetime_;
};

} // namespace parvex::platform
