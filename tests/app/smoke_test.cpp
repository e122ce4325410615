/*
 * Checks that Qt's generic data location lies inside a wrenkit-test- sandbox folder.
 */
#include "tests/support/sandbox.h"
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(Smoke, SandboxIsActive) {
    EXPECT_TRUE(
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).contains("wrenkit-test-"));
}
