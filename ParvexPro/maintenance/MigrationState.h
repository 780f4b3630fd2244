#pragma once

#include "libs/foundation/Coding.h"

namespace parvex::maintenance {

inline constexpr std::string_view legacyBundleIdentifier = "com.vellomarco.TollickPro";
inline constexpr std::string_view newBundleIdentifier = "com.vellomarco.ParvexPro";

/// A step of the upgrade that refused to go on. Its text is for the log and the record, and stays English.
class MigrationError : public Error {
public:
    explicit MigrationError(const std::string& message) : Error(message) {}
};

/// How far the upgrade from Tollick Pro has come. The two editions take turns writing it.
struct ParvexProMigrationState {
    enum class Stage {
        pending,
        newAppStaged,
        stateExported,
        awaitingHandshake,
        handshakeVerified, ///< written by the new edition
        cleanedUp,
        quarantined,
        completed, ///< written by the new edition
        failed,
    };

    friend constexpr auto rawValues(Stage) {
        using enum Stage;
        return std::to_array<RawValue<Stage>>({
            {pending, "pending"},
            {newAppStaged, "newAppStaged"},
            {stateExported, "stateExported"},
            {awaitingHandshake, "awaitingHandshake"},
            {handshakeVerified, "handshakeVerified"},
            {cleanedUp, "cleanedUp"},
            {quarantined, "quarantined"},
            {completed, "completed"},
            {failed, "failed"},
        });
    }

    std::int64_t schemaVersion = 1;
    Uuid transactionID; ///< of one attempt
    Stage stage = Stage::pending;
    std::string expectedOldBundleIdentifier{legacyBundleIdentifier};
    std::string expectedNewBundleIdentifier{newBundleIdentifier};
    Date updatedAt;
    std::optional<std::string> securePocketDigest; ///< present when a vault was carried over
    std::optional<std::string> defaultsPayloadDigest;
    std::optional<std::string> quarantinedBundlePath;
    std::int64_t cleanLaunchCount = 0;
    std::vector<std::string> errors; ///< the oldest first

    static void members(auto& member) {
        using State = ParvexProMigrationState;
        member("schemaVersion", &State::schemaVersion);
        member("transactionID", &State::transactionID);
        member("stage", &State::stage);
        member("expectedOldBundleIdentifier", &State::expectedOldBundleIdentifier);
        member("expectedNewBundleIdentifier", &State::expectedNewBundleIdentifier);
        member("updatedAt", &State::updatedAt);
        member("securePocketDigest", &State::securePocketDigest);
        member("defaultsPayloadDigest", &State::defaultsPayloadDigest);
        member("quarantinedBundlePath", &State::quarantinedBundlePath);
        member("cleanLaunchCount", &State::cleanLaunchCount);
        member("errors", &State::errors);
    }
};

using Stage = ParvexProMigrationState::Stage;

} // namespace parvex::maintenance
