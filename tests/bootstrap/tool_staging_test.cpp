/*
 * Tests stageTool, which puts the content of a staged tool from a version folder at the root's
 * tool path and reports the outcome as a ToolStaging value. The first test checks the replacement
 * both with no tool at the target and over an older tool with an older ".pending" copy: the
 * pending copy is dropped, the source keeps its content, and nothing else is left beside the tool.
 * The second test checks the cases that must leave the target untouched.
 */
#include "bootstrap/phases_tool_staging.h"

#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using testsupport::readFile;
using testsupport::writeFile;

TEST(ToolStaging, NewToolReplacesTheRootsAndDropsAnOlderPendingCopy) {
    testsupport::ScopedTempDir dir;
    const QString source = dir.filePath(QStringLiteral("1.0.2/tool.exe"));
    const QString target = dir.filePath(QStringLiteral("tool.exe"));
    ASSERT_TRUE(writeFile(source, "new tool"));

    // No tool in the root yet.
    EXPECT_EQ(stageTool(source, target), ToolStaging::Replaced);
    EXPECT_EQ(readFile(target), QByteArray("new tool"));

    // An older tool and an older pending copy.
    ASSERT_TRUE(writeFile(target, "old tool"));
    ASSERT_TRUE(writeFile(target + QStringLiteral(".pending"), "older pending"));
    EXPECT_EQ(stageTool(source, target), ToolStaging::Replaced);
    EXPECT_EQ(readFile(target), QByteArray("new tool"));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral(".pending")));
    EXPECT_EQ(readFile(source), QByteArray("new tool"));
    // Nothing else is left beside the tool.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("tool.exe")});
}

TEST(ToolStaging, NoSourceOrTheRootsOwnFileStagesNothing) {
    testsupport::ScopedTempDir dir;
    const QString target = dir.filePath(QStringLiteral("tool.exe"));
    ASSERT_TRUE(writeFile(target, "tool"));
    EXPECT_EQ(stageTool(dir.filePath(QStringLiteral("missing.exe")), target), ToolStaging::NoSource);
    // A source that is the target itself also counts as NoSource, so the root's own tool is never
    // staged onto itself.
    EXPECT_EQ(stageTool(target, target), ToolStaging::NoSource);
    EXPECT_EQ(readFile(target), QByteArray("tool"));
}

} // namespace
