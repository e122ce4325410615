#pragma once

#include <QString>
#include <QVariantMap>

/// Builds the statistics request for event `eventId` with `details` (text and
/// number values) at the current time and queues it for the sender thread,
/// which is started on first use. Any thread; never waits for the network.
void reportEvent(const QString &eventId, const QVariantMap &details);
