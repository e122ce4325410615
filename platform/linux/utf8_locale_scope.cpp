#include "platform/utf8_locale_scope.h"

#include <locale.h>

namespace platform {

namespace {

// A copy of the thread's current locale with only the character type switched to
// `name`, so numbers, collation and messages stay what the thread had.
locale_t ctypeSwitchedCopy(const char *name) {
    const locale_t base = duplocale(uselocale(static_cast<locale_t>(nullptr)));
    if (base == static_cast<locale_t>(nullptr))
        return base;
    const locale_t switched = newlocale(LC_CTYPE_MASK, name, base);
    if (switched == static_cast<locale_t>(nullptr))
        freelocale(base); // newlocale leaves the base alone when it fails
    return switched;
}

} // namespace

Utf8LocaleScope::Utf8LocaleScope() {
    locale_t utf8 = ctypeSwitchedCopy("C.UTF-8");
    if (utf8 == static_cast<locale_t>(nullptr))
        utf8 = ctypeSwitchedCopy("en_US.UTF-8");
    if (utf8 == static_cast<locale_t>(nullptr))
        return;
    const locale_t previous = uselocale(utf8);
    if (previous == static_cast<locale_t>(nullptr)) {
        freelocale(utf8);
        return;
    }
    utf8_ = utf8;
    previous_ = previous;
}

Utf8LocaleScope::~Utf8LocaleScope() {
    if (utf8_ == nullptr)
        return;
    uselocale(static_cast<locale_t>(previous_));
    freelocale(static_cast<locale_t>(utf8_));
}

} // namespace platform
