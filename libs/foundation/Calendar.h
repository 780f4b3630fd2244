#pragma once

#include "libs/foundation/Time.h"

namespace parvex {

/// The same time of day in the user's time zone, that many days of the Gregorian calendar later.
[[nodiscard]] std::optional<Date> addingCalendarDays(Date date, int dayCount);

} // namespace parvex
