#include "platform/win32/gdiplus_session.h"

#include <windows.h>
// GDI+ needs the COM declarations that WIN32_LEAN_AND_MEAN leaves out.
#include <objidl.h>

#include <gdiplus.h>

namespace platform::win32 {

namespace {

/// GDI+ for the life of the process: shut down with the other static
/// objects at exit, after the last window is gone.
class GdiplusSession {
  public:
    GdiplusSession() {
        const Gdiplus::GdiplusStartupInput input;
        running_ = Gdiplus::GdiplusStartup(&token_, &input, nullptr) == Gdiplus::Ok;
    }
    ~GdiplusSession() {
        if (running_)
            Gdiplus::GdiplusShutdown(token_);
    }
    GdiplusSession(const GdiplusSession &) = delete;
    GdiplusSession &operator=(const GdiplusSession &) = delete;

    bool isRunning() const { return running_; }

  private:
    ULONG_PTR token_ = 0;
    bool running_ = false;
};

} // namespace

bool ensureGdiplus() {
    static const GdiplusSession session;
    return session.isRunning();
}

} // namespace platform::win32
