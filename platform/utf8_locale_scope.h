#pragma once

namespace platform {

/// While alive, the C library's multibyte text conversions on the calling thread
/// treat text as UTF-8, whatever locale the process runs in; the thread's previous
/// setting returns on destruction. Libraries that turn wide or UTF-16 names into
/// the "current locale" (libarchive) then keep every character instead of failing
/// on non-ASCII names under the C locale. Create and destroy on the same thread;
/// when UTF-8 is not available the scope changes nothing. On Windows it changes
/// nothing: read libarchive's wide names there (archive_entry_pathname_w),
/// which keep every character in any locale.
class Utf8LocaleScope {
  public:
    Utf8LocaleScope();
    ~Utf8LocaleScope();
    Utf8LocaleScope(const Utf8LocaleScope &) = delete;
    Utf8LocaleScope &operator=(const Utf8LocaleScope &) = delete;

  private:
    void *utf8_ = nullptr;     // the UTF-8 locale object this scope made
    void *previous_ = nullptr; // the thread's locale before the scope
};

} // namespace platform
