/*
 * Checks pathRootLength against a table of paths under both syntaxes. The expected value is how
 * many leading characters form the root: 0 for a relative path, a drive-relative path or a
 * malformed share.
 */
#include "platform/path_syntax.h"

#include <gtest/gtest.h>

namespace {

using platform::PathSyntax;

TEST(PathSyntaxTest, RootLengthTable) {
    struct Case {
        PathSyntax syntax;
        const char *path;
        int root;
    };
    // A share root counts the server, the share and one trailing slash. For example,
    // "//server/share/Games" gives 15, the length of "//server/share/". A missing share name or an
    // empty segment gives 0.
    const Case cases[] = {
        {PathSyntax::Posix, "/", 1},
        {PathSyntax::Posix, "/opt/wrenkit", 1},
        {PathSyntax::Posix, "opt/wrenkit", 0},
        {PathSyntax::Posix, "", 0},
        {PathSyntax::Posix, "C:/Games", 0}, // a folder named "C:" here
        {PathSyntax::Windows, "C:/", 3},
        {PathSyntax::Windows, "c:/Games/wrenkit", 3},
        {PathSyntax::Windows, "C:", 0},       // the drive's current folder
        {PathSyntax::Windows, "C:Games", 0},  // relative to it
        {PathSyntax::Windows, "1:/Games", 0}, // no drive letter
        {PathSyntax::Windows, "Games/wrenkit", 0},
        {PathSyntax::Windows, "/Games", 1}, // the current drive's root
        {PathSyntax::Windows, "//server/share", 14},
        {PathSyntax::Windows, "//server/share/", 15},
        {PathSyntax::Windows, "//server/share/Games", 15},
        {PathSyntax::Windows, "//server", 0},
        {PathSyntax::Windows, "//server/", 0},
        {PathSyntax::Windows, "//server//share", 0},
        {PathSyntax::Windows, "///share", 0},
    };
    // The streamed text names the path and syntax, since one test covers every row.
    for (const Case &c : cases)
        EXPECT_EQ(platform::pathRootLength(QString::fromUtf8(c.path), c.syntax), c.root)
            << c.path << (c.syntax == PathSyntax::Windows ? " (Windows)" : " (Posix)");
}

} // namespace
