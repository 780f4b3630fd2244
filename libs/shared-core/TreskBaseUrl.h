#pragma once

#include "libs/foundation/Url.h"
#include "platform/api/Bundle.h"
#include "platform/api/Defaults.h"

namespace parvex {

inline constexpr std::string_view treskBaseURLOverrideKey = "SecurePocket.TreskBaseURLOverride";

/// An http or https address with a host and without credentials, query or fragment.
[[nodiscard]] std::optional<Url> validatedTreskBaseURL(std::string_view text);
/// The first valid one of the app group's override, the standard defaults' and the build setting.
[[nodiscard]] std::optional<Url> resolvedTreskBaseURL(platform::DefaultsSuites& defaults,
                                                      const platform::Bundle& bundle);

} // namespace parvex
