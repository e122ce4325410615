// Every input of tests/fuzz/corpus/<target>/ (the seeds, and each input a
// fuzzer once crashed on, kept as a regression case) runs through its target.
// A broken property aborts the program, so a passing run proves them all.
#include "tests/fuzz/fuzz_targets.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

/// Test names and failure messages show the target by its name.
void PrintTo(const FuzzTarget &target, std::ostream *out) {
    *out << target.name;
}

namespace {

std::vector<FuzzTarget> allTargets() {
    std::size_t count = 0;
    const FuzzTarget *targets = fuzzTargets(&count);
    return std::vector<FuzzTarget>(targets, targets + count);
}

class CorpusReplay : public testing::TestWithParam<FuzzTarget> {};

TEST_P(CorpusReplay, EveryKeptInputHoldsTheTargetsProperties) {
    const FuzzTarget target = GetParam();
    const QDir folder(QStringLiteral(WRENKIT_FUZZ_CORPUS "/") + QLatin1String(target.name));
    const QStringList inputs = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    ASSERT_FALSE(inputs.isEmpty()) << "no seeds in " << folder.path().toStdString();
    for (const QString &name : inputs) {
        SCOPED_TRACE(name.toStdString());
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        target.run(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, CorpusReplay, testing::ValuesIn(allTargets()),
                         [](const testing::TestParamInfo<FuzzTarget> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
