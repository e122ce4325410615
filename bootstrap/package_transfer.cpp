#include "bootstrap/package_transfer.h"

#include "bootstrap/phases_status.h"
#include "package/counting_file.h"
#include "package/progress_record.h"

#include <memory>
#include <mutex>

bool transferPackages(const QStringList &names, qint64 total, TransferReporter::Kind kind,
                      ProgressListener *listener, const TransferFailure &failure,
                      const std::function<bool(int index, CountingFile &file)> &move) {
    auto record = std::make_shared<ProgressRecord>(total, listener);
    // Joined when this returns; the reporter wakes as soon as stop is raised.
    TransferReporter reporter(kind, record);
    for (int index = 0; index < names.size(); ++index) {
        {
            std::lock_guard<std::mutex> guard(record->lock);
            record->name = names.at(index);
        }
        CountingFile file(&record->done);
        if (!move(index, file)) {
            // Posted and stopped under the lock, so no progress line of the
            // reporter can follow the failure line. Without a total the bar
            // stays where the transfer began.
            std::lock_guard<std::mutex> guard(record->lock);
            postStatus(listener, failure.stage, failure.code, failure.key,
                       transferFraction(record->done.load(), record->total), names.at(index));
            record->raiseStop();
            return false;
        }
    }
    record->raiseStop();
    return true;
}
