// SPDX-License-Identifier: Apache-2.0
// The chase timer: a timer of the user-interface thread whose next tick comes
// one full interval after the previous tick's work has ended. Setting a
// different interval while it is enabled restarts the wait; setting the same
// one changes nothing.
#pragma once

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class StepTimer : public QObject {
    Q_OBJECT

public:
    explicit StepTimer(QObject *parent = nullptr);

    void SetHandler(std::function<void()> handler) { handler_ = std::move(handler); }
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    void SetInterval(int ms);
    int Interval() const { return interval_; }
    // Waits started so far: a restart shows as one more; for tests.
    int WaitsBegun() const { return waitsBegun_; }
    // Runs one tick now, as the timer would; for tests.
    void TickForTest() { Tick(); }
    // Told the steady-clock start and end (ns) of every tick's work; for
    // benchmarks.
    void SetTickObserver(std::function<void(int64_t, int64_t)> observer)
    {
        observer_ = std::move(observer);
    }

private:
    void Tick();
    void BeginWait();

    QTimer timer_;
    std::function<void()> handler_;
    std::function<void(int64_t, int64_t)> observer_;
    int interval_ = 30;
    bool enabled_ = false;
    bool inTick_ = false;
    int waitsBegun_ = 0;
};
