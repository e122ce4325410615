#pragma once

#include <curl/curl.h>

/// Owns one libcurl easy handle (move-only). Creating the first one runs
/// libcurl's process-wide initialisation exactly once, whichever thread gets
/// there first, so no request can start before it.
class CurlEasy {
  public:
    /// Creates a handle; get() is null only when libcurl is out of memory.
    CurlEasy();
    ~CurlEasy();
    CurlEasy(CurlEasy &&other) noexcept;
    CurlEasy &operator=(CurlEasy &&other) noexcept;
    CurlEasy(const CurlEasy &) = delete;
    CurlEasy &operator=(const CurlEasy &) = delete;

    CURL *get() const { return handle_; }

  private:
    CURL *handle_ = nullptr;
};

/// Runs curl_global_init once per process; safe to call from any thread, any time.
void ensureCurlGlobalInit();
