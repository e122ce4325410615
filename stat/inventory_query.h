#pragma once

#include <QByteArray>

#include <atomic>
#include <thread>

/// The process-wide background query of the device inventory, run at most once.
/// Its state word moves 0 (not started) -> 1 (running) -> 2 (result ready); the
/// result text is written before the state becomes 2.
class InventoryQuery {
  public:
    enum State { NotStarted = 0, Running = 1, Ready = 2 };

    /// The singleton, created on first call (thread-safe). At process exit it
    /// waits for a running query to end; reading the inventory takes moments.
    static InventoryQuery &instance();

    /// Starts the query on a thread of its own unless it was started before.
    /// Any thread; never waits for the query.
    void start();
    /// The current state. Any thread.
    State state() const { return static_cast<State>(state_.load()); }
    /// The inventory text once the state is `Ready`, empty before. Any thread.
    QByteArray result() const;

    ~InventoryQuery();
    InventoryQuery(const InventoryQuery &) = delete;
    InventoryQuery &operator=(const InventoryQuery &) = delete;

  private:
    InventoryQuery() = default;
    void run();

    std::atomic<int> state_{NotStarted};
    QByteArray result_;
    std::thread thread_;
};
