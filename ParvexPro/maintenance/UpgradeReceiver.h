#pragma once

#include "ParvexPro/maintenance/ParvexProMigration.h"
#include "platform/api/Defaults.h"

// The new edition's half of the upgrade. In any other edition these do nothing. Neither throws or needs a display.
namespace parvex::maintenance {

/// When the switch asks for it: checks what the legacy edition exported, answers in the record, and gives the status
/// with which the process must exit.
[[nodiscard]] std::optional<int> runReceiverVerificationIfRequested(const ParvexProMigration& migration,
                                                                    std::span<const std::string> arguments);

enum class ReceivedSettings { unchanged, imported };

/// Counts the launches after the hand-off: the first imports the legacy settings, the third deletes the rollback copy.
ReceivedSettings runReceiverLaunchStep(const ParvexProMigration& migration, platform::Defaults& defaults);

} // namespace parvex::maintenance
