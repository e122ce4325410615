#pragma once

#include <memory>

namespace platform {

/// The process's connection to the window system and its message loop, for as
/// long as the object lives. Makes the GUI application object when none exists
/// (and destroys it again); a headless run, or one where no display answers,
/// gets an off-screen window system so windows, text measuring and posted
/// messages still work without anything being shown. On Windows there is
/// nothing to connect to: the object gives the UI thread its message queue and
/// makes it the one postQuit ends; a headless run only never shows a message
/// box. Closing the last window never ends the loop by itself. One at a time,
/// on the UI thread.
class WindowSystem {
  public:
    explicit WindowSystem(bool headless);
    ~WindowSystem();
    WindowSystem(const WindowSystem &) = delete;
    WindowSystem &operator=(const WindowSystem &) = delete;

    /// False when no window system could be set up (the process already has an
    /// application object that cannot show windows).
    bool isReady() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Runs the message loop of the UI thread until postQuit is processed; returns
/// its code, or -1 when getting the next message fails. Needs a ready
/// WindowSystem. Blocks.
int runMessageLoop();

/// Queues the end of the message loop with `code`: messages posted before it
/// are still processed. Any thread. Works also before runMessageLoop is
/// entered (the loop then ends as soon as it reaches the request).
void postQuit(int code);

} // namespace platform
