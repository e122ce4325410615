#pragma once

// Shared pieces of the pipeline tests: packages built as real 7z archives from
// folder trees, a product manifest naming them, a loopback download server
// publishing both under the real paths, and the expected status lines.
#include "base/user_data.h"
#include "bootstrap/phases_status.h"
#include "i18n/string_table.h"
#include "tests/bootstrap/product_fixture.h"
#include "tests/support/archive_builder.h"
#include "tests/support/posix/http_server.h"
#include "tests/support/progress_recorder.h"
#include "tests/support/sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace pipelinetest {

using testsupport::ProgressRecorder;
using testsupport::Tree;

inline QString md5Hex(const QByteArray &bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

/// One package: its folder tree and the 7z archive packed from it.
struct PackageFixture {
    QString name;
    QString version;
    Tree tree;
    QByteArray archive;
    /// Files of the tree that get the executable bit before packing.
    QStringList executables;

    QString hash() const { return md5Hex(archive); }
    /// The cache file the pipeline keeps this package in.
    QString cacheFile() const {
        return userDataDirectory() + QStringLiteral("/packages/%1/%2.7z").arg(name, version);
    }
};

/// Packs `package.tree` with the real 7z command (LZMA2, solid). Fails the test on error.
inline void pack(PackageFixture &package, const QStringList &switches = {QStringLiteral("-m0=LZMA2")}) {
    testsupport::ScopedTempDir work;
    const QString source = work.filePath(QStringLiteral("tree"));
    ASSERT_TRUE(testsupport::makeTree(source, package.tree));
    for (const QString &file : package.executables) {
        if (package.tree.count(file) == 0)
            continue;
        ASSERT_TRUE(QFile::setPermissions(QDir(source).filePath(file),
                                          QFile::permissions(QDir(source).filePath(file)) | QFile::ExeOwner |
                                              QFile::ExeGroup | QFile::ExeOther));
    }
    QString log;
    const QString archive = work.filePath(QStringLiteral("package.7z"));
    ASSERT_TRUE(testsupport::sevenZip(archive, source, switches, {QStringLiteral(".")}, &log))
        << log.toStdString();
    package.archive = testsupport::readFile(archive);
    ASSERT_FALSE(package.archive.isEmpty());
}

/// The tool copy a product version brings along (a stand-in: any executable bytes do).
inline QByteArray toolBytes(const QString &version) {
    return QStringLiteral("#!/bin/sh\n# wrenkit tool of version %1\nexit 0\n").arg(version).toUtf8();
}

/// A two-package product: "core" holds the entry library and the tool,
/// "data" nested folders, an empty file and a file at the top, so the last
/// package also writes beside manifest.xml.
struct ProductFixture {
    QString version;
    std::vector<PackageFixture> packages;
    QByteArray manifest;

    explicit ProductFixture(const QString &productVersion) : version(productVersion) {
        QFile library(producttest::testProductLibrary());
        EXPECT_TRUE(library.open(QIODevice::ReadOnly)) << "test product library missing";
        PackageFixture core{QStringLiteral("core"),
                            QStringLiteral("3.1.0"),
                            {{QStringLiteral("libquorvia.so"), library.readAll()},
                             {QStringLiteral("wrenkit"), toolBytes(productVersion)}},
                            {},
                            {QStringLiteral("libquorvia.so"), QStringLiteral("wrenkit")}};
        PackageFixture data{QStringLiteral("data"),
                            QStringLiteral("2.0.7"),
                            {{QStringLiteral("data/greeting.txt"), "hello\n"},
                             {QStringLiteral("data/empty.dat"), QByteArray()},
                             {QStringLiteral("data/deep/nested/noise.bin"), testsupport::noise(150000, 7)},
                             {QStringLiteral("readme.txt"), "read me\n"}},
                            {},
                            {}};
        packages = {core, data};
        for (PackageFixture &package : packages)
            pack(package);
        rebuildManifest();
    }

    /// Writes the manifest from the packages as they are now.
    void rebuildManifest() {
        QString body;
        QStringList integrity;
        for (const PackageFixture &package : packages) {
            body += producttest::packageXml(package.name, package.version, package.hash());
            for (const auto &file : package.tree) {
                if (!file.first.endsWith(QLatin1Char('/')))
                    integrity << QStringLiteral("%1:%2").arg(file.first, md5Hex(file.second));
            }
        }
        body += QStringLiteral("  <FileIntegrity fileList=\"%1\"/>\n").arg(integrity.join(QLatin1Char('|')));
        manifest =
            producttest::manifestXml(QStringLiteral("libquorvia.so"), QStringLiteral("quorviaMain"), body);
    }

    /// Repacks package `name` from `tree` and updates the manifest.
    void setTree(const QString &name, const Tree &tree) {
        PackageFixture &target = mutablePackage(name);
        target.tree = tree;
        pack(target);
        rebuildManifest();
    }

    /// Makes `bytes` the archive of package `name` (the manifest names its
    /// digest, so it is taken as published); its files are no longer known.
    void setArchive(const QString &name, const QByteArray &bytes) {
        PackageFixture &target = mutablePackage(name);
        target.archive = bytes;
        target.tree.clear();
        rebuildManifest();
    }

    PackageFixture &mutablePackage(const QString &name) {
        for (PackageFixture &package : packages) {
            if (package.name == name)
                return package;
        }
        ADD_FAILURE() << "no package " << name.toStdString();
        return packages.front();
    }

    const PackageFixture &package(const QString &name) const {
        for (const PackageFixture &package : packages) {
            if (package.name == name)
                return package;
        }
        ADD_FAILURE() << "no package " << name.toStdString();
        return packages.front();
    }

    /// Every file the packages bring, as the version directory should hold it.
    Tree installedTree() const {
        Tree tree;
        for (const PackageFixture &package : packages) {
            for (const auto &file : package.tree) {
                tree[file.first] = file.second;
                // Folders of nested files appear in the version directory too.
                QString folder = QFileInfo(file.first).path();
                while (folder != QLatin1String(".") && !folder.isEmpty()) {
                    tree[folder + QLatin1Char('/')] = QByteArray();
                    folder = QFileInfo(folder).path();
                }
            }
        }
        tree[QStringLiteral("manifest.xml")] = manifest;
        return tree;
    }

    /// Puts every package intact into the package cache.
    void cacheAll() const {
        for (const PackageFixture &package : packages)
            ASSERT_TRUE(testsupport::writeFile(package.cacheFile(), package.archive));
    }
};

/// Path on a download server of the manifest of `version` below `base`.
inline QString manifestPath(const QString &prefix, const QString &version) {
    return QStringLiteral("%1/pc/wrenkit/manifest/%2.xml").arg(prefix, version);
}

/// Path on a download server of a package below `base`.
inline QString packagePath(const QString &prefix, const PackageFixture &package) {
    return QStringLiteral("%1/pc/wrenkit/%2/%2_%3.7z").arg(prefix, package.name, package.version);
}

/// Publishes the manifest and every package of `product` below `prefix` ("" or "/mirror2").
inline void publish(testsupport::HttpServer &server, const ProductFixture &product,
                    const QString &prefix = QString()) {
    server.serve(manifestPath(prefix, product.version), product.manifest, 200, QStringLiteral("text/xml"));
    for (const PackageFixture &package : product.packages)
        server.serve(packagePath(prefix, package), package.archive);
}

/// A status line as the pipeline should post it.
struct Expected {
    int stage;
    int code;
    const char *key;
    float fraction;
    QString name = QString();
};

/// Whether `line` is a periodic line of a transfer reporter (they come at
/// moments no test controls).
inline bool isReporterLine(const ProgressRecorder::Call &line) {
    const QString downloading =
        StringTable::text(QStringLiteral("rc_str_downloading")).section(QLatin1Char('%'), 0, 0);
    const QString extracting =
        StringTable::text(QStringLiteral("rc_str_extracting")).section(QLatin1Char('%'), 0, 0);
    return line.code == 0 && ((line.stage == 2 && line.text.startsWith(downloading)) ||
                              (line.stage == 5 && line.text.startsWith(extracting)));
}

/// Checks the recorded status lines, reporter lines left out, against `expected`.
inline void expectLines(const ProgressRecorder &recorder, const std::vector<Expected> &expected) {
    std::vector<ProgressRecorder::Call> lines;
    for (const ProgressRecorder::Call &line : recorder.progressLines()) {
        if (!isReporterLine(line))
            lines.push_back(line);
    }
    const std::string all = recorder.describe().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(lines.size(), expected.size()) << all;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(lines[i].stage, expected[i].stage) << "line " << i << "\n" << all;
        EXPECT_EQ(lines[i].code, expected[i].code) << "line " << i << "\n" << all;
        EXPECT_EQ(lines[i].text, statusText(expected[i].key, expected[i].name)) << "line " << i << "\n"
                                                                                << all;
        EXPECT_FLOAT_EQ(lines[i].fraction, expected[i].fraction) << "line " << i << "\n" << all;
    }
}

/// Reporter lines recorded, for checks of their stage and fraction band.
inline std::vector<ProgressRecorder::Call> reporterLines(const ProgressRecorder &recorder) {
    std::vector<ProgressRecorder::Call> lines;
    for (const ProgressRecorder::Call &line : recorder.progressLines()) {
        if (isReporterLine(line))
            lines.push_back(line);
    }
    return lines;
}

} // namespace pipelinetest
