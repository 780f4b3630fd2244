#include "platform/linux/NetworkManagerRadio.h"

#include "libs/foundation/Numbers.h"
#include "libs/foundation/Text.h"
#include "platform/linux/SystemBus.h"

#include <QDBusArgument>
#include <QDBusObjectPath>

namespace parvex::platform {

namespace {

constexpr char service[] = "org.freedesktop.NetworkManager";
constexpr char managerPath[] = "/org/freedesktop/NetworkManager";
constexpr char deviceInterface[] = "org.freedesktop.NetworkManager.Device";
constexpr char wirelessInterface[] = "org.freedesktop.NetworkManager.Device.Wireless";

constexpr unsigned wifiDeviceType = 2;
constexpr unsigned disconnectedDeviceState = 30; ///< the states below it cannot scan
constexpr unsigned activatingConnectionState = 1;
constexpr unsigned activatedConnectionState = 2;

constexpr Seconds scanTimeout = 15s;
constexpr Seconds joinTimeout = 60s;
constexpr Seconds pollInterval = 0.2s;

/// A NetworkManager that someone has stopped is to stay stopped.
BusObject objectAt(const QString& path, const char* interface) {
    return {service, path, interface, BusObject::Start::never};
}

BusObject manager() {
    return objectAt(managerPath, service);
}

/// Throws `WiFiError`.
QVariant require(const BusObject::Answer& answer) {
    if (!answer) {
        throw WiFiError(answer.errorName.toStdString(), 0, answer.errorMessage.toStdString());
    }
    return answer.value;
}

// An object can vanish at any moment, and then has nothing to tell.

QList<QDBusObjectPath> listOf(const BusObject& object, const char* method) {
    return qdbus_cast<QList<QDBusObjectPath>>(object.call(method).value);
}

QVariantMap propertiesOf(const QString& path, const char* interface) {
    return qdbus_cast<QVariantMap>(objectAt(path, interface).properties().call("GetAll", {interface}).value);
}

std::optional<std::string> networkName(const QVariant& bytes) {
    std::string name = bytes.toByteArray().toStdString();
    return !name.empty() && text::isValidUtf8(name) ? std::optional(std::move(name)) : std::nullopt;
}

WiFiChannel channelAt(int megahertz, int width) {
    using enum WiFiChannel::Band;
    constexpr int spacing = 5;
    if (megahertz > 2400 && megahertz < 2500) {
        return {megahertz == 2484 ? 14 : (megahertz - 2407) / spacing, ghz2, width};
    }
    if (megahertz > 5000 && megahertz < 5925) {
        return {(megahertz - 5000) / spacing, ghz5, width};
    }
    if (megahertz > 5925 && megahertz <= 7125) {
        return {megahertz == 5935 ? 2 : (megahertz - 5950) / spacing, ghz6, width};
    }
    return {0, unknown, width};
}

WiFiNetwork accessPointAt(const QString& path) {
    const QVariantMap properties = propertiesOf(path, "org.freedesktop.NetworkManager.AccessPoint");
    if (properties.isEmpty()) {
        return {};
    }
    // NetworkManager spreads -100 to -40 dBm over its hundred percent.
    return {
        .ssid = networkName(properties["Ssid"]),
        .bssid = properties["HwAddress"].toString().toLower().toStdString(),
        .rssi = rounded(-100 + 0.6 * properties["Strength"].toInt()),
        .channel = channelAt(properties["Frequency"].toInt(), properties["Bandwidth"].toInt()),
    };
}

struct Device {
    QString path;
    unsigned state = 0;

    [[nodiscard]] QVariant wireless(const char* name) const {
        return propertiesOf(path, wirelessInterface).value(name);
    }
    [[nodiscard]] QList<QDBusObjectPath> accessPoints() const {
        return listOf(objectAt(path, wirelessInterface), "GetAllAccessPoints");
    }
    BusObject::Answer activate(const QDBusObjectPath& connection, const QDBusObjectPath& accessPoint) const {
        return manager().call("ActivateConnection",
                              {QVariant::fromValue(connection), QVariant::fromValue(QDBusObjectPath(path)),
                               QVariant::fromValue(accessPoint)});
    }
};

/// Of several, the one that is furthest on its way to a connection.
std::optional<Device> wifiDevice() {
    constexpr unsigned activatedDeviceState = 100;
    const auto progress = [](unsigned state) { return state > activatedDeviceState ? disconnectedDeviceState : state; };
    std::optional<Device> best;
    for (const auto& path : listOf(manager(), "GetDevices")) {
        const QVariantMap properties = propertiesOf(path.path(), deviceInterface);
        const unsigned state = progress(properties["State"].toUInt());
        if (properties["DeviceType"].toUInt() == wifiDeviceType && (!best || state > best->state)) {
            best = {path.path(), state};
        }
    }
    return best;
}

Device requireDevice() {
    const auto device = wifiDevice();
    if (!device) {
        throw WiFiError(service, 0, "No Wi-Fi interface found");
    }
    return *device;
}

struct SavedNetwork {
    QDBusObjectPath path;
    WiFiProfile profile;
};

std::vector<SavedNetwork> savedNetworks() {
    std::vector<SavedNetwork> networks;
    const BusObject store =
        objectAt("/org/freedesktop/NetworkManager/Settings", "org.freedesktop.NetworkManager.Settings");
    for (const auto& path : listOf(store, "ListConnections")) {
        const BusObject connection = objectAt(path.path(), "org.freedesktop.NetworkManager.Settings.Connection");
        const auto settings = qdbus_cast<QMap<QString, QVariantMap>>(connection.call("GetSettings").value);
        const QVariantMap wireless = settings["802-11-wireless"];
        // A hotspot of our own is saved like a network.
        if (!wireless.isEmpty() && wireless.value("mode", "infrastructure") == "infrastructure") {
            networks.push_back(
                {path, {networkName(wireless["ssid"]), !settings["connection"].value("autoconnect", true).toBool()}});
        }
    }
    return networks;
}

} // namespace

std::optional<WiFiNetwork> NetworkManagerRadio::currentNetwork() {
    const auto device = wifiDevice();
    if (!device) {
        return std::nullopt;
    }
    const QString active = device->wireless("ActiveAccessPoint").value<QDBusObjectPath>().path();
    return active.size() > 1 ? accessPointAt(active) : WiFiNetwork{};
}

bool NetworkManagerRadio::hasNetworkService() {
    return manager().call("GetDevices").outcome != BusObject::Outcome::absent;
}

std::vector<WiFiProfile> NetworkManagerRadio::networkProfiles() {
    std::vector<WiFiProfile> profiles;
    std::ranges::transform(savedNetworks(), std::back_inserter(profiles), &SavedNetwork::profile);
    return profiles;
}

std::vector<WiFiNetwork> NetworkManagerRadio::scan() {
    const Device device = requireDevice();
    const QVariant lastScan = device.wireless("LastScan");
    const BusObject::Answer request = objectAt(device.path, wirelessInterface).call("RequestScan", {QVariantMap()});
    // A working device refuses only because it is scanning or has just done so.
    if (!request.errorName.endsWith(".NotAllowed") || device.state < disconnectedDeviceState) {
        require(request);
        // A scan that does not end in time still leaves the list that NetworkManager keeps by itself.
        std::ignore = waitUntil(scanTimeout, [&] { return device.wireless("LastScan") != lastScan; });
    }
    std::vector<WiFiNetwork> networks;
    for (const auto& path : device.accessPoints()) {
        if (WiFiNetwork network = accessPointAt(path.path()); network.bssid) {
            networks.push_back(std::move(network));
        }
    }
    return networks;
}

void NetworkManagerRadio::associate(const WiFiNetwork& network) {
    const Device device = requireDevice();
    const auto accessPoints = device.accessPoints();
    const auto accessPoint = std::ranges::find_if(accessPoints, [&](const QDBusObjectPath& path) {
        const WiFiNetwork seen = accessPointAt(path.path());
        return seen.ssid == network.ssid && seen.bssid == network.bssid;
    });
    const auto networks = savedNetworks();
    const auto saved = std::ranges::find_if(networks, [&](const SavedNetwork& each) {
        return each.profile.ssid == network.ssid && !each.profile.isDisabled;
    });
    if (accessPoint == accessPoints.end() || saved == networks.end() || isStopped_) {
        throw WiFiError(service, 0, "The network is out of reach or no longer saved.");
    }

    const QVariant attempt = require(device.activate(saved->path, *accessPoint));
    unsigned state = 0;
    const bool hasEnded = waitUntil(joinTimeout, [&] {
        state = propertiesOf(attempt.value<QDBusObjectPath>().path(),
                             "org.freedesktop.NetworkManager.Connection.Active")["State"]
                    .toUInt();
        return state != activatingConnectionState;
    });
    if (!hasEnded || state != activatedConnectionState) {
        throw WiFiError(service, static_cast<int>(state), "The connection was not activated.");
    }
}

void NetworkManagerRadio::disassociate() {
    const auto device = isStopped_ ? std::nullopt : wifiDevice();
    if (!device) {
        return;
    }
    const BusObject object = objectAt(device->path, deviceInterface);
    object.call("Disconnect");
    // Disconnecting bars both the device and the network from connecting by themselves, which is the very thing wanted.
    // Only an activation frees the network again; the root path leaves the choice to NetworkManager.
    object.properties().call("Set", {deviceInterface, "Autoconnect", QVariant::fromValue(QDBusVariant(true))});
    const QDBusObjectPath any("/");
    device->activate(any, any);
}

bool NetworkManagerRadio::waitUntil(Seconds limit, const std::function<bool()>& condition) const {
    const Instant start = scheduler_.uptime();
    while (!condition()) {
        if (isStopped_ || scheduler_.uptime() - start > limit) {
            return false;
        }
        scheduler_.pause(pollInterval);
    }
    return true;
}

} // namespace parvex::platform
