#include "platform/utf8_locale_scope.h"

namespace platform {

// Nothing to switch here. libarchive on Windows keeps the names it reads as
// wide text, so its wide name (archive_entry_pathname_w) carries every
// character whatever the locale; its narrow and UTF-8 names pass through the
// C library's code page, and the C library this program links (msvcrt) has no
// UTF-8 locale to switch that code page to.
Utf8LocaleScope::Utf8LocaleScope() = default;

Utf8LocaleScope::~Utf8LocaleScope() = default;

} // namespace platform
