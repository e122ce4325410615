#include "stat/fingerprint_parts.h"

#include "stat/inventory_query.h"

QByteArray processorPart() {
    return formatProcessorPart(platform::processorSignature());
}

QByteArray adapterPart() {
    return formatAdapterPart(platform::networkAdapters());
}

QByteArray inventoryPart() {
    // Only a query that finished before this call counts, so that the answer
    // does not depend on how fast the query runs against this caller.
    InventoryQuery &query = InventoryQuery::instance();
    const bool wasReady = query.state() == InventoryQuery::Ready;
    query.start();
    return wasReady ? query.result() : QByteArray();
}

QByteArray diskPart() {
    return reverseDiskBytes(collectDiskBytes(platform::diskIdentities()));
}

QByteArray biosPart() {
    return selectFirmwareText(platform::firmwareTexts());
}
