#include "bootstrap/phases_tool_staging.h"

#include "platform/executable.h"
#include "platform/file_access.h"
#include "platform/file_mode.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

constexpr qint64 kCopyBlockBytes = 64 * 1024;

/// Copies `source` to a new temporary file in the folder of `destination` and
/// moves it over `destination`. The temporary file is gone again on failure.
bool copyReplacing(const QString &source, const QString &destination) {
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return false;
    const QFileInfo destinationInfo(destination);
    QString copyPath;
    bool written = false;
    {
        // QTemporaryFile keeps its handle until it is destroyed, whatever
        // close() says, and Windows refuses to move a file that is open; so the
        // copy is finished and let go of before it moves.
        QTemporaryFile copy(destinationInfo.absoluteDir().filePath(
            QStringLiteral(".%1.XXXXXX").arg(destinationInfo.fileName())));
        copy.setAutoRemove(false);
        if (!copy.open())
            return false;
        copyPath = copy.fileName();
        written = true;
        while (written) {
            const QByteArray block = input.read(kCopyBlockBytes);
            if (block.isEmpty())
                break;
            written = copy.write(block) == block.size();
        }
        written = written && input.error() == QFileDevice::NoError && copy.flush() &&
                  platform::copyPermissions(source, copy);
    }
    if (written && platform::moveReplacing(copyPath, destination))
        return true;
    QFile::remove(copyPath);
    return false;
}

} // namespace

ToolStaging stageTool(const QString &source, const QString &target) {
    const QFileInfo sourceInfo(source);
    if (!sourceInfo.isFile() || sourceInfo.absoluteFilePath() == QFileInfo(target).absoluteFilePath())
        return ToolStaging::NoSource;

    const QString pending = target + platform::pendingFileSuffix();
    if (copyReplacing(source, target)) {
        if (QFileInfo::exists(pending) || QFileInfo(pending).isSymLink())
            platform::removeFile(pending);
        return ToolStaging::Replaced;
    }
    platform::removeFile(pending);
    return copyReplacing(source, pending) ? ToolStaging::Pending : ToolStaging::Failed;
}
