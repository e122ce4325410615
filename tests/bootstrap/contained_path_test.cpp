/*
 * Checks isContainedRelativePath on a table: plain and oddly dotted relative names pass, while an
 * empty path, a rooted or drive-qualified one, and any that climbs out through a ".." segment,
 * with either separator, fail.
 */
#include "bootstrap/contained_path.h"

#include <gtest/gtest.h>

TEST(ContainedRelativePath, AcceptsPathsInsideAndRefusesEveryWayOut) {
    const struct {
        const char *path;
        bool contained;
    } cases[] = {
        {"quorvia.dll", true},
        {"bin/quorvia.dll", true},
        {"bin\\data\\x.json", true},
        {"./x", true},
        {"a..b/c", true},
        {".hidden", true},
        {"a//b/", true},
        {"a/. b", true},
        {"", false},
        {"/etc/passwd", false},
        {"\\server\\share", false},
        {"C:x", false},
        {"C:/x", false},
        {"../x", false},
        {"..", false},
        {"a/..", false},
        {"a/../../x", false},
        {"a\\..\\..\\x", false},
        // Names Windows reads as ".." once it drops trailing dots and blanks.
        {"a/.. /x", false},
        {"a/.../x", false},
        {"x/. .", false},
    };
    // Streaming the path into each failure names the case that broke, since every case shares one
    // assertion.
    for (const auto &c : cases)
        EXPECT_EQ(isContainedRelativePath(QString::fromUtf8(c.path)), c.contained) << c.path;
}
