#include "stat/inventory_query.h"

#include "platform/device_inventory.h"
#include "stat/fingerprint_format.h"

InventoryQuery &InventoryQuery::instance() {
    static InventoryQuery query;
    return query;
}

void InventoryQuery::start() {
    int expected = NotStarted;
    if (shared_->state.compare_exchange_strong(expected, Running))
        thread_ = std::thread(run, shared_);
}

QByteArray InventoryQuery::result() const {
    // result is written once, before the state is published as Ready.
    return shared_->state.load() == Ready ? shared_->result : QByteArray();
}

void InventoryQuery::run(const std::shared_ptr<Shared> &shared) {
    if (shared->state.load() != Running)
        return;
    shared->result = formatInventoryPart(platform::readDeviceInventory());
    shared->state.store(Ready);
}

InventoryQuery::~InventoryQuery() {
    if (!thread_.joinable())
        return;
    // A device service that does not answer must not keep a finished run from
    // ending: the query's thread keeps its own state alive and ends with the
    // process. Only an answered query is waited for.
    if (shared_->state.load() == Ready)
        thread_.join();
    else
        thread_.detach();
}
