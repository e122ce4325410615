#pragma once

#include "base/mode.h"

#include <QString>
#include <QtGlobal>

/// What the install and uninstall pages ask of the run that shows them (the
/// application object). Called on the UI thread from inside click handling.
class PageHost {
  public:
    virtual ~PageHost() = default;

    /// The run's mode: install or uninstall.
    virtual Mode mode() const = 0;
    /// Sends the run statistics event `actType` with a duration; never blocks.
    virtual void sendRunEvent(int actType, qint64 milliseconds, bool silent) = 0;
    /// Drops the "uninstallver" key of the uninstall marker file.
    virtual void removeUninstallMarker() = 0;
    /// Notes now as the moment the user started the install.
    virtual void markInstallStart() = 0;
    /// Queues the run step: the progress page appears and a worker starts.
    virtual void postRunTask() = 0;
    /// Queues the finish step that ends the run with `code`.
    virtual void postFinishTask(int code) = 0;
    /// Shows `text` in a modal message box with only an OK button; blocks until
    /// it is dismissed.
    virtual void showMessage(const QString &text) = 0;
    /// How many processes run from this very executable file, this one included.
    virtual int countSelfInstances() = 0;
    /// Kills every other process whose executable has this one's file name.
    virtual void killOtherInstances() = 0;
};
