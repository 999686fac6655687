#pragma once

// Internal to platform/net: the libcurl pieces that HttpClient and CookieStore have in common.

#include <curl/curl.h>

namespace platform::detail {

// The process's one share (cookies, DNS cache, TLS sessions), each kind of data behind a lock of
// its own. Never freed: a detached transfer still running while the process ends must find it.
CURLSH* curlShare();

} // namespace platform::detail
