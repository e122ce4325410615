// The install phase: the cached packages unpacked into the version directory,
// the manifest stored last, and the tool the version brought staged in the root.
#include "bootstrap/version.h"

#include "bootstrap/phases_status.h"
#include "bootstrap/phases_tool_staging.h"
#include "log/log.h"
#include "package/unpack_archives.h"
#include "platform/atomic_file.h"
#include "platform/crash_point.h"
#include "platform/executable.h"
#include "platform/file_access.h"

#include <QDir>
#include <QFileInfo>

bool CVersion::installPhase() {
    QDir().mkpath(versionDirectory_);
    const QDir versionDirectory(versionDirectory_);
    const QString manifestPath = versionDirectory.filePath(QStringLiteral("manifest.xml"));
    // manifest.xml is what marks a version directory complete. One left by an
    // earlier install (or carried by a package) must not vouch for files this
    // run has begun to overwrite.
    platform::removeFile(manifestPath);

    const int count = static_cast<int>(packages_.size());
    QStringList files;
    for (const Package &package : packages_)
        files << package.localFile();
    // Packages with disjoint entries unpack side by side; the start lines still
    // come in manifest order, each when an unpacking in order would reach it.
    const ArchivesOutcome outcome =
        unpackArchives(files, versionDirectory, parallelUnpacks(), [&](int index) {
            postStatus(listener_, StageInstall, CodeProgress, "rc_str_installStart",
                       installFraction(index, count), packages_[static_cast<std::size_t>(index)].name());
        });
    if (outcome.failed >= 0) {
        const Package &package = packages_[static_cast<std::size_t>(outcome.failed)];
        LogEntry("CVersion::installPhase", __LINE__)
            << QStringLiteral("installPhase fail, package=%1, file=%2, %3")
                   .arg(package.name(), package.localFile(), outcome.error);
        platform::removeFile(manifestPath);
        // Code 0 like the start line: the failure is told by the text.
        postStatus(listener_, StageInstall, CodeProgress, "rc_str_installFailed",
                   installFraction(outcome.failed, count), package.name());
        return false;
    }

    crashPoint("manifest");
    if (!platform::writeFileAtomically(manifestPath, manifestBytes_)) {
        LogEntry("CVersion::installPhase", __LINE__)
            << QStringLiteral("installPhase fail, cannot write %1").arg(manifestPath);
        return false;
    }

    // A tool that cannot be staged does not make the version unusable; the
    // installed root keeps running its current tool.
    const QString tool = platform::toolFileName();
    const ToolStaging staging = stageTool(versionDirectory.filePath(tool), QDir(root_).filePath(tool));
    if (staging == ToolStaging::Pending || staging == ToolStaging::Failed)
        LogEntry("CVersion::installPhase", __LINE__)
            << QStringLiteral("installPhase tool %1")
                   .arg(staging == ToolStaging::Pending ? QStringLiteral("staged as pending")
                                                        : QStringLiteral("could not be staged"));
    return true;
}
