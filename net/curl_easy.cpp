#include "net/curl_easy.h"

#include <mutex>
#include <utility>

void ensureCurlGlobalInit() {
    static std::once_flag once;
    // curl_global_init is not thread-safe and must precede every easy handle;
    // it is never undone, because detached connectivity probes may still be
    // running while the process exits.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlEasy::CurlEasy() {
    ensureCurlGlobalInit();
    handle_ = curl_easy_init();
}

CurlEasy::~CurlEasy() {
    if (handle_)
        curl_easy_cleanup(handle_);
}

CurlEasy::CurlEasy(CurlEasy &&other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}

CurlEasy &CurlEasy::operator=(CurlEasy &&other) noexcept {
    if (this != &other) {
        if (handle_)
            curl_easy_cleanup(handle_);
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}
