// The per-mode mutex: its system name, derived from the MD5 of the mode's
// mutex name laid out as a GUID, and its exclusivity.
#include "app/mode_mutex.h"

#include <gtest/gtest.h>

namespace {

TEST(ModeMutex, NameIsTheBracedGuidOfTheDigest) {
    // Expected values computed independently: Python's uuid.UUID(bytes_le=md5).
    const struct {
        Mode mode;
        const char *objectName;
    } cases[] = {
        {Mode::Install, "Global\\{5bea42fd-beb2-09fe-ee53-38505395ab32}"},
        {Mode::Update, "Global\\{b7fb211c-0894-22e8-ad3a-710815047e7e}"},
        {Mode::Uninstall, "Global\\{1cda2554-d8fc-c262-fcbd-936fecd3b0f3}"},
        {Mode::Download, "Global\\{0c8d4e22-cfc5-0d71-8524-8ec61204b213}"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(modeMutexName(c.mode), QStringLiteral("corvel_install_%1").arg(modeNumber(c.mode)));
        EXPECT_EQ(modeMutexObjectName(modeMutexName(c.mode)).toStdString(), c.objectName)
            << modeNumber(c.mode);
    }
}

TEST(ModeMutex, OneHolderPerModeAndModesApart) {
    platform::MachineLock install = acquireModeMutex(Mode::Install);
    ASSERT_TRUE(install.isHeld());
    EXPECT_FALSE(acquireModeMutex(Mode::Install).isHeld()) << "a second install must not get the mutex";
    EXPECT_TRUE(acquireModeMutex(Mode::Uninstall).isHeld()) << "an uninstall is not blocked by an install";

    // Moving keeps the lock; only the end of its last holder frees it.
    platform::MachineLock moved = std::move(install);
    EXPECT_FALSE(install.isHeld());
    EXPECT_FALSE(acquireModeMutex(Mode::Install).isHeld());
    moved = platform::MachineLock();
    EXPECT_TRUE(acquireModeMutex(Mode::Install).isHeld());
}

} // namespace
