#pragma once

namespace parvex::finder::reveal_service {

/// Lets the application show the items it made in the window they came from, rather than in a new window of the file
/// manager, whose own ways of showing an item always open one. Each host answers on the session bus under a name of
/// its own; it fails a call when none of its windows shows the items' folder, and the application then asks the file
/// manager as usual. Main thread only.
void serveInFileManager();
/// The desktop shows the files of its folder as icons of its own, which it offers no way to select: a call for items
/// there succeeds with them in sight as they are, and a call for items elsewhere fails.
void serveOnDesktop();

} // namespace parvex::finder::reveal_service
