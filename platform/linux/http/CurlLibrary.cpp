#include "platform/linux/http/CurlLibrary.h"

#include "libs/foundation/SharedLibrary.h"

namespace parvex::platform {

const Curl* loadedCurl() {
    static const Curl* const loaded = []() -> const Curl* {
        SharedLibrary library("libcurl.so.4");
        static Curl curl{};
        library.bind(curl.globalInit, "curl_global_init");
        library.bind(curl.easyInit, "curl_easy_init");
        library.bind(curl.easyCleanup, "curl_easy_cleanup");
        library.bind(curl.easySetOption, "curl_easy_setopt");
        library.bind(curl.easyGetInfo, "curl_easy_getinfo");
        library.bind(curl.slistAppend, "curl_slist_append");
        library.bind(curl.slistFreeAll, "curl_slist_free_all");
        library.bind(curl.multiInit, "curl_multi_init");
        library.bind(curl.multiCleanup, "curl_multi_cleanup");
        library.bind(curl.multiAddHandle, "curl_multi_add_handle");
        library.bind(curl.multiRemoveHandle, "curl_multi_remove_handle");
        library.bind(curl.multiPerform, "curl_multi_perform");
        library.bind(curl.multiInfoRead, "curl_multi_info_read");
        library.bind(curl.multiPoll, "curl_multi_poll");
        library.bind(curl.multiWakeup, "curl_multi_wakeup");
        return library.isComplete() && curl.globalInit(CURL_GLOBAL_DEFAULT) == CURLE_OK ? &curl : nullptr;
    }();
    return loaded;
}

} // namespace parvex::platform
