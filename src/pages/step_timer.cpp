// SPDX-License-Identifier: Apache-2.0
#include "pages/step_timer.h"

#include <chrono>

namespace {
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

StepTimer::StepTimer(QObject *parent) : QObject(parent)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &StepTimer::Tick);
}

// Inside a tick nothing is started: Tick begins the next wait itself once its work ends, if still
// enabled. Disabling stops a pending wait.
void StepTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    if (enabled_ && !inTick_)
        BeginWait();
    else
        timer_.stop();
}

void StepTimer::SetInterval(int ms)
{
    // An unchanged interval leaves the running wait alone, so WaitsBegun does not grow.
    if (ms == interval_)
        return;
    interval_ = ms;
    if (enabled_ && !inTick_)
        BeginWait();
}

void StepTimer::Tick()
{
    inTick_ = true;
    // The clock is read only when an observer is set.
    const int64_t start = observer_ ? NowNs() : 0;
    if (handler_)
        handler_();
    if (observer_)
        observer_(start, NowNs());
    inTick_ = false;
    // The next wait starts after this tick's work, with the interval as it is now.
    if (enabled_)
        BeginWait();
}

void StepTimer::BeginWait()
{
    ++waitsBegun_;
    timer_.start(interval_);
}
