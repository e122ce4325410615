#include "stat/inventory_query.h"

#include "platform/device_inventory.h"
#include "stat/fingerprint_format.h"

InventoryQuery &InventoryQuery::instance() {
    static InventoryQuery query;
    return query;
}

void InventoryQuery::start() {
    int expected = NotStarted;
    if (state_.compare_exchange_strong(expected, Running))
        thread_ = std::thread([this] { run(); });
}

QByteArray InventoryQuery::result() const {
    // result_ is written once, before the state is published as Ready.
    return state_.load() == Ready ? result_ : QByteArray();
}

void InventoryQuery::run() {
    if (state_.load() != Running)
        return;
    result_ = formatInventoryPart(platform::readDeviceInventory());
    state_.store(Ready);
}

InventoryQuery::~InventoryQuery() {
    if (thread_.joinable())
        thread_.join();
}
