// SPDX-License-Identifier: Apache-2.0
// The chaser at its shortest period (20 ms) with the channel data window
// shown and output running at 30 ms on a virtual adapter: how evenly do the
// steps come, and how long does the user-interface thread work per step?
// Usage: chaser_bench [seconds]   (QT_QPA_PLATFORM=offscreen works)
#include "app/device_reports.h"
#include "app/main.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "pages/step_timer.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Takes the samples by value, so sorting does not reorder the caller's vector. It returns 0 for no
// samples; otherwise it picks the entry at the rounded index p·(n−1). For example, with 5 samples
// and p 0.99, 0.99·4 + 0.5 = 4.46, so it picks index 4, the maximum; p 1.0 always gives the last
// entry.
double Percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(p * (v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelmar"));
    // Defaults to 10 seconds, and is never less than 1. A non-numeric argument makes atoi return
    // 0, which becomes 1.
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    QTemporaryDir home;
    // Points the settings location at an empty temporary directory, so the window starts from its
    // defaults.
    qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());

    VirtualDriver driver;
    SetActiveDriver(&driver);
    InstallDeviceReportBoxes();
    std::vector<int64_t> starts, ends;
    // At 20 ms there are about 50 steps a second, so seconds·100 leaves room for twice that. The
    // observer's push_back then should not reallocate during the run.
    starts.reserve(seconds * 100);
    ends.reserve(seconds * 100);
    {
        // The window lives in its own scope, so it is destroyed before the driver is cleared
        // below.
        TfmMain window({});
        window.show();
        auto find = [&](const char *name) { return window.findChild<QObject *>(name); };
        qobject_cast<QAction *>(find("actUniverseData"))->trigger();
        qobject_cast<QAction *>(find("actUSBPort"))->trigger(); // the virtual "DMX Open"
        qobject_cast<QTabWidget *>(find("PageControl"))->setCurrentIndex(1);
        qobject_cast<QComboBox *>(find("edChaseGrouping"))->setCurrentIndex(3);
        qobject_cast<QSlider *>(find("slChaseDelay"))->setValue(2);
        // The observer must be in place before actChaseRun triggers, or the first steps go
        // unrecorded. Each call gives the step's start and end in nanoseconds.
        window.findChild<StepTimer *>("ChaseTimer")->SetTickObserver([&](int64_t s, int64_t e) {
            starts.push_back(s);
            ends.push_back(e);
        });
        qobject_cast<QAction *>(find("actChaseRun"))->trigger();
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        QApplication::exec();
        window.close();
    }
    SetActiveDriver(nullptr);

    // Reference: a bare single-shot 20 ms timer on an idle event loop, to
    // show what this machine's scheduler allows without any Pelmar work.
    std::vector<int64_t> bare;
    bare.reserve(seconds * 60);
    {
        QTimer timer;
        // The timer is single-shot and restarted from its own handler, so each 20 ms wait begins
        // after the handler's work, as the chase's period begins after each step.
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            bare.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::steady_clock::now().time_since_epoch())
                               .count());
            timer.start(20);
        });
        timer.start(20);
        QTimer::singleShot(seconds * 1000, &app, &QApplication::quit);
        QApplication::exec();
    }
    std::vector<double> barePeriods;
    // With n wakes there are n−1 periods, converted from ns to ms.
    for (size_t i = 1; i < bare.size(); ++i)
        barePeriods.push_back((bare[i] - bare[i - 1]) / 1e6);

    std::vector<double> periods, work;
    for (size_t i = 1; i < starts.size(); ++i)
        periods.push_back((starts[i] - starts[i - 1]) / 1e6);
    for (size_t i = 0; i < starts.size(); ++i)
        work.push_back((ends[i] - starts[i]) / 1e6);
    std::vector<double> late;
    // This is the time from the end of step i−1 to the start of step i, minus the 20 ms set
    // period. For example, an end at 100 ms and the next start at 121.5 ms gives 1.5.
    for (size_t i = 1; i < starts.size(); ++i)
        late.push_back((starts[i] - ends[i - 1]) / 1e6 - 20.0);
    std::printf("chase steps: %zu in %d s (set period 20 ms after each step's work)\n",
                starts.size(), seconds);
    std::printf("step period ms: median %.3f p99 %.3f max %.3f\n", Percentile(periods, 0.5),
                Percentile(periods, 0.99), Percentile(periods, 1.0));
    std::printf("wait beyond 20 ms after the previous step ms: median %.3f p99 %.3f max %.3f\n",
                Percentile(late, 0.5), Percentile(late, 0.99), Percentile(late, 1.0));
    std::printf("UI work per step ms (rebuild + refresh): median %.3f p99 %.3f max %.3f\n",
                Percentile(work, 0.5), Percentile(work, 0.99), Percentile(work, 1.0));
    std::printf("reference, bare 20 ms timer ms: median %.3f p99 %.3f max %.3f\n",
                Percentile(barePeriods, 0.5), Percentile(barePeriods, 0.99),
                Percentile(barePeriods, 1.0));
    // This is the number of frames the virtual DMX Open adapter counted over the whole chase run.
    std::printf("frames on the virtual adapter: %llu\n",
                static_cast<unsigned long long>(driver.OpenAdapter().Stats().frames));
    return 0;
}
