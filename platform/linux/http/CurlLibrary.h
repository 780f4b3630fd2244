#pragma once

#include <curl/curl.h>

namespace parvex::platform {

/// libcurl and the two dozen libraries that it needs, loaded at the first request: most runs of the application make
/// none, and loading them at start-up would add a third to the time before the status item shows.
struct Curl {
    decltype(&curl_global_init) globalInit;
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_setopt) easySetOption;
    decltype(&curl_easy_getinfo) easyGetInfo;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
    decltype(&curl_multi_init) multiInit;
    decltype(&curl_multi_cleanup) multiCleanup;
    decltype(&curl_multi_add_handle) multiAddHandle;
    decltype(&curl_multi_remove_handle) multiRemoveHandle;
    decltype(&curl_multi_perform) multiPerform;
    decltype(&curl_multi_info_read) multiInfoRead;
    decltype(&curl_multi_poll) multiPoll;
    decltype(&curl_multi_wakeup) multiWakeup;
};

/// Null when the library is missing or does not start. Loaded and initialized once, like libcurl's global state.
[[nodiscard]] const Curl* loadedCurl();
/// Only once a channel has been taken, which needs the library.
[[nodiscard]] inline const Curl& curl() {
    return *loadedCurl();
}

} // namespace parvex::platform
