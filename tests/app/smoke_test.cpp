#include <gtest/gtest.h>
#include <QStandardPaths>
#include "tests/support/sandbox.h"

TEST(Smoke, SandboxIsActive) {
    EXPECT_TRUE(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).contains("wrenkit-test-"));
}
