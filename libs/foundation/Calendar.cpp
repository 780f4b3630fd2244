#include "libs/foundation/Calendar.h"

#include <unicode/gregocal.h>

namespace parvex {

std::optional<Date> addingCalendarDays(Date date, int dayCount) {
    using Milliseconds = std::chrono::duration<double, std::milli>;
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(status);
    calendar.setTime(Milliseconds(date.time_since_epoch()).count(), status);
    calendar.add(UCAL_DATE, dayCount, status);
    const Date later(Milliseconds(calendar.getTime(status)));
    return U_SUCCESS(status) ? std::optional(later) : std::nullopt;
}

} // namespace parvex
