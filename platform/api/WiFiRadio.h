#pragma once

#include "libs/foundation/Error.h"
#include "libs/foundation/Lifetime.h"

#include <vector>

namespace parvex::platform {

struct WiFiChannel {
    enum class Band { unknown, ghz2, ghz5, ghz6 };

    int number = 0;
    Band band = Band::unknown;
    int widthMegahertz = 0; ///< 0 when unknown
};

/// An access point. A name that is hidden, withheld or not UTF-8 is absent.
struct WiFiNetwork {
    std::optional<std::string> ssid;
    std::optional<std::string> bssid;
    int rssi = 0; ///< in dBm; 0 when unknown
    std::optional<WiFiChannel> channel;
};

/// A network that the system remembers.
struct WiFiProfile {
    std::optional<std::string> ssid;
    bool isDisabled = false;
    bool isTemporarilyDisabled = false;
};

class WiFiError : public Error {
public:
    WiFiError(std::string domain, int code, const std::string& description)
        : Error(description), domain(std::move(domain)), code(code) {}

    std::string domain;
    int code;
    std::optional<std::string> failureReason;
};

/// The Wi-Fi interface. Every call may block for seconds, so none is made on the main thread; several threads may
/// call at once.
class WiFiRadio : public Interface {
public:
    /// Nothing without an interface; an empty network while it is not associated.
    [[nodiscard]] virtual std::optional<WiFiNetwork> currentNetwork() = 0;
    /// Whether the service that manages the interfaces is there at all; without it none is found.
    [[nodiscard]] virtual bool hasNetworkService() = 0;
    /// In the system's order.
    [[nodiscard]] virtual std::vector<WiFiProfile> networkProfiles() = 0;

    /// Throws `WiFiError`.
    [[nodiscard]] virtual std::vector<WiFiNetwork> scan() = 0;
    /// Joins an access point of the last scan with the remembered credentials. Throws `WiFiError`.
    virtual void associate(const WiFiNetwork& network) = 0;
    /// Leaves the current access point; the system then joins the one that it likes best.
    virtual void disassociate() = 0;
};

} // namespace parvex::platform
