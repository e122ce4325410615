#pragma once

#include <QByteArray>

#include <atomic>
#include <memory>
#include <thread>

/// The process-wide background query of the device inventory, run at most once.
/// Its state word moves 0 (not started) -> 1 (running) -> 2 (result ready); the
/// result text is written before the state becomes 2.
class InventoryQuery {
  public:
    enum State { NotStarted = 0, Running = 1, Ready = 2 };

    /// The singleton, created on first call (thread-safe). At process exit a
    /// finished query's thread is joined; one still running is left to end
    /// with the process, since the system's device service may take long.
    static InventoryQuery &instance();

    /// Starts the query on a thread of its own unless it was started before.
    /// Any thread; never waits for the query.
    void start();
    /// The current state. Any thread.
    State state() const { return static_cast<State>(shared_->state.load()); }
    /// The inventory text once the state is `Ready`, empty before. Any thread.
    QByteArray result() const;

    ~InventoryQuery();
    InventoryQuery(const InventoryQuery &) = delete;
    InventoryQuery &operator=(const InventoryQuery &) = delete;

  private:
    /// What the query's thread writes; the thread holds its own reference, so
    /// it stays valid for the thread even after the singleton is gone.
    struct Shared {
        std::atomic<int> state{NotStarted};
        QByteArray result;
    };

    InventoryQuery() = default;
    static void run(const std::shared_ptr<Shared> &shared);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
};
