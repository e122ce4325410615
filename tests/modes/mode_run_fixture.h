#pragma once

// Whole runs of the real tool: a copy of it in a folder of the test's making,
// with a debug.ini that points every address (download base, update check,
// connectivity test file, statistics) at one loopback server, which publishes
// a two-package test product whose core package carries the tool itself and
// the stand-in product library.
#include "base/user_data.h"
#include "i18n/json_variant.h"
#include "i18n/string_table.h"
#include "tests/bootstrap/pipeline_fixture.h"
#include "tests/support/child_process.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

/// Readable values in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace modetest {

using pipelinetest::ProductFixture;
using testsupport::ChildResult;

/// Long enough for a whole install under a sanitizer on a loaded machine.
constexpr int kRunTimeoutMs = 240000;

/// One statistics event as the collector received it.
struct Event {
    QString id;
    QVariantMap details;
    QString actType() const { return details.value(QStringLiteral("act_type")).toString(); }
};

/// Text of `key` in the language the tool runs in (debug.ini says en-US).
inline QString englishText(const char *key) {
    return StringTable::load(QStringLiteral("en-US")).value(QString::fromLatin1(key)).toString();
}

/// A product of `version` whose core package carries the tool that is being
/// tested, so an installed root can run it again. Package versions are
/// suffixed with `packageSuffix` so products of different versions do not
/// share cache files.
inline ProductFixture makeProduct(const QString &version, const QString &packageSuffix) {
    ProductFixture product(version);
    for (pipelinetest::PackageFixture &package : product.packages)
        package.version += packageSuffix;
    pipelinetest::PackageFixture &core = product.mutablePackage(QStringLiteral("core"));
    core.tree[QStringLiteral("wrenkit")] = testsupport::readFile(testsupport::toolPath());
    pipelinetest::pack(core, {QStringLiteral("-m0=LZMA2"), QStringLiteral("-mx=1")});
    product.rebuildManifest();
    return product;
}

class ModeRun : public testing::Test {
  protected:
    void SetUp() override {
        server_.serve(QStringLiteral("/pc/test.gif"), testsupport::connectivityTestFile());
        server_.serve(QStringLiteral("/c.gif"), testsupport::connectivityTestFile(), 200,
                      QStringLiteral("image/gif"));
        server_.serve(QStringLiteral("/acquire"), "{}");
        server_.serve(QStringLiteral("/report"), "{}");
        offer(QStringLiteral("1.2.0"));
    }

    /// Makes the update-check server offer `version`.
    void offer(const QString &version) {
        server_.serve(QStringLiteral("/check4update"),
                      QStringLiteral("{\"updateInfo\":\"%1\",\"r\":7}").arg(version).toUtf8(), 200,
                      QStringLiteral("application/json"));
    }

    /// Publishes the manifest and packages of `product`.
    void publish(const ProductFixture &product) { pipelinetest::publish(server_, product); }

    /// The developer settings that point the tool at this test's server.
    QByteArray debugIni(const QString &testPath = QStringLiteral("/pc/test.gif")) const {
        return QStringLiteral(
                   "[General]\nlang=en-US\ndownloadPath=%1\ncheckUrl=%1\nstatUrl=%1/c.gif\ntestUrl=%1%2\n")
            .arg(server_.baseUrl(), testPath)
            .toUtf8();
    }

    /// Puts a copy of the tool and its debug.ini into `folder` (made as needed)
    /// and returns the tool's path.
    QString placeTool(const QString &folder) {
        const QString tool = testsupport::copyTool(folder);
        EXPECT_FALSE(tool.isEmpty());
        EXPECT_TRUE(testsupport::writeFile(QDir(folder).filePath(QStringLiteral("debug.ini")), debugIni()));
        return tool;
    }

    /// A folder below the sandbox.
    QString folder(const QString &relative) const { return QDir(sandbox_.root()).filePath(relative); }

    ChildResult run(const QString &tool, const QStringList &arguments,
                    const QProcessEnvironment &environment = QProcessEnvironment()) {
        return testsupport::runChild(tool, arguments, environment, kRunTimeoutMs, sandbox_.home());
    }

    /// Installs `product` silently from a tool copy in `root` without starting
    /// it; the test fails when that does not work.
    void installSilently(const QString &root) {
        const ChildResult result = run(placeTool(root), {"install", "--silent", "--no-launch"});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    }

    /// Every statistics event received so far, oldest first.
    std::vector<Event> events() const {
        std::vector<Event> received;
        for (const testsupport::RecordedRequest &request : server_.requests()) {
            if (request.path != "/c.gif")
                continue;
            Event event;
            event.id = QString::fromStdString(request.queryItem("eventid"));
            event.details = variantFromJson(QByteArray::fromStdString(request.queryItem("moreinfo"))).toMap();
            received.push_back(event);
        }
        return received;
    }

    /// Act types of the run events received, in order.
    QStringList runEventActs() const {
        QStringList acts;
        for (const Event &event : events()) {
            if (event.id == QLatin1String("20033165"))
                acts << event.actType();
        }
        return acts;
    }

    /// The run event with `actType`; fails the test when there is none.
    Event runEvent(const QString &actType) const {
        for (const Event &event : events()) {
            if (event.id == QLatin1String("20033165") && event.actType() == actType)
                return event;
        }
        ADD_FAILURE() << "no run event " << actType.toStdString();
        return Event();
    }

    /// The settings files the tool writes as the user's registry.
    QString uninstallSettingsFile() const {
        return QDir(sandbox_.configHome()).filePath(QStringLiteral("Microsoft/Windows.conf"));
    }
    QString classesSettingsFile() const {
        return QDir(sandbox_.configHome()).filePath(QStringLiteral("Classes/wrenkit.conf"));
    }
    /// The values of the product's uninstall entry, by value name.
    QVariantMap uninstallEntry() const {
        QSettings settings(uninstallSettingsFile(), QSettings::IniFormat);
        settings.beginGroup(QStringLiteral("CurrentVersion/Uninstall/wrenkit"));
        QVariantMap values;
        for (const QString &key : settings.childKeys())
            values.insert(key, settings.value(key));
        return values;
    }
    void setUninstallValue(const QString &name, const QString &value) {
        QSettings settings(uninstallSettingsFile(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("CurrentVersion/Uninstall/wrenkit/") + name, value);
        settings.sync();
    }

    /// The raw versions line of `root`'s versions.ini.
    static QString versionsLine(const QString &root) { return producttest::versionsLine(root); }

    /// Files below the package cache, as "<package>/<file>", sorted.
    static QStringList cacheFiles() {
        QStringList files;
        const QDir packages(userDataDirectory() + QStringLiteral("/packages"));
        for (const QString &package : packages.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            for (const QString &file : QDir(packages.filePath(package)).entryList(QDir::Files | QDir::Hidden))
                files << package + QLatin1Char('/') + file;
        }
        files.sort();
        return files;
    }

    /// How many requests asked for a path starting with `prefix`.
    int requestsUnder(const QString &prefix) const {
        int count = 0;
        for (const testsupport::RecordedRequest &request : server_.requests()) {
            if (QString::fromStdString(request.path).startsWith(prefix))
                ++count;
        }
        return count;
    }

    testsupport::SandboxHome sandbox_;
    testsupport::HttpServer server_;
};

} // namespace modetest
