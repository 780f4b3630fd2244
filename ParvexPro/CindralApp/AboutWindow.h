#pragma once

#include "ParvexPro/ui-kit/CindralEscapeClosingWindow.h"
#include "platform/api/Bundle.h"

namespace parvex::app {

/// The application's icon, name and version.
class AboutWindow final : public ui::CindralEscapeClosingWindow {
public:
    AboutWindow(const platform::Screens& screens, const platform::Bundle& bundle);
};

} // namespace parvex::app
