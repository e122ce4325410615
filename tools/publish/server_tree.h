#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

/// Where things lie in a published server tree. One tree serves three roles, so
/// a single static server (or a CDN in front of three hosts) can answer all:
///   pc/...                download base: manifests, packages, the test file
///   update/...            update-check base: check4update, acquire, report
///   stat/c.gif            statistics endpoint
namespace servertree {

/// "<out>/pc/wrenkit/manifest/<version>.xml".
QString manifestPath(const QString &out, const QString &version);
/// "<out>/pc/wrenkit/<name>/<name>_<version>.7z".
QString packagePath(const QString &out, const QString &name, const QString &version);
/// "<out>/pc/test.gif".
QString testFilePath(const QString &out);
/// "<out>/update/<name>" for the update-check answers.
QString updatePath(const QString &out, const QString &name);
/// "<out>/stat/c.gif".
QString statisticsPath(const QString &out);

/// The connectivity test file: a 35-byte transparent GIF whose MD5 the tool
/// knows (c2196de8ba412c60c22ab491af7b1409).
QByteArray testFileBytes();
/// The update-check answer offering `version` under rule `rule`.
QByteArray checkAnswer(const QString &version, qint64 rule);

} // namespace servertree
