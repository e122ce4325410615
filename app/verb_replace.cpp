/*
 * Carries out the replace verb. Groups of four arguments, starting at index 2, each move a source
 * over a target or delete the target, retrying while the target's file is held. When the loop ends
 * without a blocking failure, the command after "--" in the raw tail is started.
 */
#include "app/verbs.h"

#include "app/process_utils.h"
#include "base/command_line.h"
#include "platform/crash_point.h"
#include "platform/executable.h"
#include "platform/file_access.h"

#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QThread>

namespace {

constexpr int kGroupSize = 4;
constexpr int kFirstGroup = 2;
constexpr unsigned long kRetryPauseMs = 200;

// A source of exactly two quote characters asks for the target's deletion.
const QString kDeleteSource = QStringLiteral("\"\"");
const QString kCommandMarker = QStringLiteral("--");

// A folder is deleted with its contents. A link to a folder is only unlinked, so the folder it
// points to is not touched.
bool applyOnce(const QString &target, const QString &source) {
    if (source == kDeleteSource) {
        const QFileInfo info(target);
        if (info.isDir() && !info.isSymLink())
            return platform::removeTree(target);
        return platform::removeFile(target);
    }
    return platform::moveReplacing(source, target);
}

// Text that is not a number, and a negative count, make no try at all.
int attemptCount(const QString &text) {
    bool ok = false;
    const int count = text.toInt(&ok);
    return ok && count > 0 ? count : 0;
}

bool applyWithRetries(const QString &target, const QString &source, int attempts) {
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (applyOnce(target, source))
            return true;
        // The process that holds the file is expected to end any moment.
        QThread::msleep(kRetryPauseMs);
    }
    return false;
}

// The tail is split again rather than read from the argument list, so the follow-up command is
// rebuilt from the "--" found there. A missing command, or "--" as the last item, gives -1.
int startFollowUp(const QString &commandLineTail) {
    const QStringList items = splitCommandLine(commandLineTail);
    const int marker = items.indexOf(kCommandMarker);
    if (marker < 0 || marker + 1 >= items.size())
        return -1;
    return startProcess(joinCommandLine(items.at(marker + 1), items.mid(marker + 2)));
}

} // namespace

int verbReplace(const char16_t *commandLineTail) {
    const QStringList arguments = platform::processArguments();
    bool proceed = true;
    int result = 0;
    // The loop stops at "--", at a group with fewer than four entries, or after a failure that
    // stops the run. With "replace T S 5 1 -- app", one group runs and then "app" is started.
    for (int group = kFirstGroup;
         proceed && group + kGroupSize - 1 < arguments.size() && arguments.at(group) != kCommandMarker;
         group += kGroupSize) {
        const QString &target = arguments.at(group);
        const QString &source = arguments.at(group + 1);
        const int attempts = attemptCount(arguments.at(group + 2));
        const QString &continueFlag = arguments.at(group + 3);
        crashPoint("replace");
        if (applyWithRetries(target, source, attempts)) {
            proceed = true;
            result = 0;
        } else {
            // A failed group stops the run only when its continue flag starts with '0'. Otherwise
            // the next group, or the follow-up command, decides the result, so -1 does not last.
            proceed = !continueFlag.startsWith(QLatin1Char('0'));
            result = -1;
        }
    }
    if (!proceed)
        return result;
    return startFollowUp(QString::fromUtf16(commandLineTail));
}
