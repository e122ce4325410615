// The two text exports for host programs, over the same table the program's
// own windows use.
#include "wrenkit.h"

#include "i18n/string_table.h"
#include "platform/module_start.h"

#include <cstring>

namespace {

QString textOf(const char16_t *key) {
    return StringTable::text(key == nullptr ? QString() : QString::fromUtf16(key));
}

} // namespace

extern "C" WRENKIT_EXPORT int WRENKIT_CALL getNativeMessageLen(const char16_t *key) {
    platform::ensureModuleStarted();
    return textOf(key).size();
}

extern "C" WRENKIT_EXPORT int WRENKIT_CALL getNativeMessage(const char16_t *key, char16_t *buffer,
                                                            int count) {
    platform::ensureModuleStarted();
    const QString text = textOf(key);
    if (buffer == nullptr || count < 1)
        return text.size();
    int copied = qMin(text.size(), count - 1);
    // A cut between the halves of a surrogate pair would leave a broken character.
    if (copied > 0 && copied < text.size() && text.at(copied - 1).isHighSurrogate())
        --copied;
    std::memcpy(buffer, text.utf16(), static_cast<std::size_t>(copied) * sizeof(char16_t));
    buffer[copied] = u'\0';
    return text.size();
}
