// The transfer library, loaded when the program first fetches or sends: a start that never
// touches the network maps none of the libraries it pulls in.
#include "platform/LazyLib.h"

#include <curl/curl.h>

#include <cstdarg>

namespace {

constexpr char kLib[] = "libcurl.so.4";

void* Lib() { return rplat::LazyLib<kLib>(); }

}  // namespace

#define CURL_CALL(ret, name, params, args, fallback) \
    VRNO_LAZY_CALL(Lib, kLib, ret, name, params, args, fallback)

CURL_CALL(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
CURL_CALL(CURL*, curl_easy_init, (void), (), nullptr)
CURL_CALL(void, curl_easy_cleanup, (CURL * curl), (curl), )
CURL_CALL(void, curl_easy_reset, (CURL * curl), (curl), )
CURL_CALL(CURLcode, curl_easy_perform, (CURL * curl), (curl), CURLE_FAILED_INIT)
CURL_CALL(const char*, curl_easy_strerror, (CURLcode code), (code), "libcurl could not be loaded")
CURL_CALL(curl_slist*, curl_slist_append, (curl_slist * list, const char* text), (list, text), nullptr)
CURL_CALL(void, curl_slist_free_all, (curl_slist * list), (list), )

// The option and information calls take one argument whose type the option's number range names.
extern "C" CURLcode curl_easy_setopt(CURL* curl, CURLoption option, ...)
{
    static const auto real = rplat::LazySymbol<CURLcode (*)(CURL*, CURLoption, ...)>(
        Lib(), kLib, "curl_easy_setopt");
    va_list list;
    va_start(list, option);
    CURLcode code;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        code = real(curl, option, va_arg(list, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        code = real(curl, option, va_arg(list, void*));
    else if (option < CURLOPTTYPE_OFF_T)
        code = real(curl, option, va_arg(list, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        code = real(curl, option, va_arg(list, curl_off_t));
    else
        code = real(curl, option, va_arg(list, void*));
    va_end(list);
    return code;
}

extern "C" CURLcode curl_easy_getinfo(CURL* curl, CURLINFO info, ...)
{
    static const auto real = rplat::LazySymbol<CURLcode (*)(CURL*, CURLINFO, ...)>(
        Lib(), kLib, "curl_easy_getinfo");
    va_list list;
    va_start(list, info);
    void* out = va_arg(list, void*);
    va_end(list);
    return real(curl, info, out);
}
