#include "ParvexPro/CindralApp/AboutWindow.h"

#include "ParvexPro/ui-kit/Forms.h"
#include "libs/shared-core/AppIdentity.h"

namespace parvex::app {
namespace {

constexpr int contentWidth = 300;
constexpr int iconSize = 80;

} // namespace

AboutWindow::AboutWindow(const platform::Screens& screens, const platform::Bundle& bundle)
    : CindralEscapeClosingWindow(screens, ui::localized("About %@", appDisplayName(bundle)), {contentWidth, 0}) {
    auto* version = ui::label(ui::localized("Version %@", currentAppVersion(bundle)), {.tone = ui::Tone::secondary});
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* content = ui::column({});
    content->addWidget(new ui::IconView(ui::appIcon(), iconSize), 0, Qt::AlignHCenter);
    content->addWidget(ui::title(ui::qt(appDisplayName(bundle))), 0, Qt::AlignHCenter);
    content->addWidget(version, 0, Qt::AlignHCenter);
    setContent(content);
}

} // namespace parvex::app
