/*
 * Packs in-memory files into a binary Qt resource. It writes them into a temporary directory
 * together with a generated .qrc list and runs the rcc tool from the Qt installation. embedFiles
 * builds that resource in a temporary directory of its own and registers the bytes in the running
 * process. It keeps every registered buffer for the rest of the process.
 */
#include "tests/support/embedded_files.h"

#include "tests/support/sandbox.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QResource>

#include <list>

namespace testsupport {

bool writeResourceFile(const std::map<QString, QByteArray> &files, const QString &rccPath, QString *error) {
    auto fail = [error](const QString &why) {
        if (error != nullptr)
            *error = why;
        return false;
    };
    ScopedTempDir work;
    QByteArray qrc = "<RCC><qresource prefix=\"/\">\n";
    int index = 0;
    for (const auto &file : files) {
        // Files on disk get generated names such as f0 and f1, so resource names with slashes
        // never become paths here. The real name goes into the alias, HTML-escaped for the XML.
        const QString local = QStringLiteral("f%1").arg(index++);
        if (!writeFile(work.filePath(local), file.second))
            return fail(QStringLiteral("cannot write %1").arg(local));
        qrc += "<file alias=\"" + file.first.toHtmlEscaped().toUtf8() + "\">" + local.toUtf8() + "</file>\n";
    }
    qrc += "</qresource></RCC>\n";
    if (!writeFile(work.filePath(QStringLiteral("files.qrc")), qrc))
        return fail(QStringLiteral("cannot write the resource list"));

    QProcess rcc;
    rcc.setWorkingDirectory(work.path());
    rcc.setProcessChannelMode(QProcess::MergedChannels);
    rcc.start(QLibraryInfo::location(QLibraryInfo::BinariesPath) + QStringLiteral("/rcc"),
              {QStringLiteral("-binary"), QStringLiteral("--no-compress"), QStringLiteral("files.qrc"),
               QStringLiteral("-o"), QDir(work.path()).absoluteFilePath(rccPath)});
    // A failed start, a timeout or a non-zero exit all end in the kill. The merged channels put
    // rcc's diagnostics into the error text.
    if (!rcc.waitForStarted(30000) || !rcc.waitForFinished(120000) || rcc.exitCode() != 0) {
        rcc.kill(); // only the rcc started here
        rcc.waitForFinished(5000);
        return fail(QStringLiteral("rcc failed: %1").arg(QString::fromLocal8Bit(rcc.readAll())));
    }
    return true;
}

bool embedFiles(const std::map<QString, QByteArray> &files, QString *error) {
    // The rcc output lives only until this returns, which is after its bytes are read into memory
    // below.
    ScopedTempDir work;
    const QString rccPath = work.filePath(QStringLiteral("files.rcc"));
    if (!writeResourceFile(files, rccPath, error))
        return false;

    // Registered data must stay valid for as long as the process may read it.
    static QMutex mutex;
    // A std::list never moves earlier elements on push_back, so the data pointers already handed
    // to Qt stay valid. The mutex serialises concurrent calls.
    static std::list<QByteArray> kept;
    QMutexLocker lock(&mutex);
    kept.push_back(readFile(rccPath));
    if (kept.back().isEmpty() ||
        !QResource::registerResource(reinterpret_cast<const uchar *>(kept.back().constData()))) {
        if (error != nullptr)
            *error = QStringLiteral("the resource data was refused");
        return false;
    }
    return true;
}

} // namespace testsupport
