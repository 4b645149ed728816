// SPDX-License-Identifier: Apache-2.0
// How long the channel data window takes to refill its 512 cells, and the
// main window's status bar its refresh from a sending session, shown on the
// offscreen platform. Reports only.
//
//   views_bench --benchmark_min_time=0.5
//
// Counters: median_us and p99_us per refill (per level step for the sweep).
#include "core/global.h"
#include "core/output_session.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"
#include "views/output_status_bar.h"
#include "views/universe_data.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

TfmUniverseData &Window()
{
    static const std::unique_ptr<TfmUniverseData> window = [] {
        ResetSharedState();
        ApplyDefaultSettings();
        auto w = std::make_unique<TfmUniverseData>();
        w->show();
        QApplication::processEvents();
        return w;
    }();
    return *window;
}

// Two level patterns that differ in every channel and in every notation.
void FillPattern(int pattern)
{
    for (int channel = 1; channel <= ChannelCount; ++channel)
        OutputFrame.Set(channel, static_cast<uint8_t>((channel * 7) % 128 + pattern * 128));
}

class Samples {
public:
    Samples() { us_.reserve(1 << 20); }
    void Add(Clock::duration d)
    {
        us_.push_back(std::chrono::duration<double, std::micro>(d).count());
    }
    void Report(benchmark::State &state)
    {
        if (us_.empty())
            return;
        std::sort(us_.begin(), us_.end());
        state.counters["median_us"] = us_[us_.size() / 2];
        state.counters["p99_us"] = us_[std::min(us_.size() - 1, us_.size() * 99 / 100)];
    }

private:
    std::vector<double> us_;
};

// UpdateGrid alone (the cells are rewritten and a repaint is scheduled), or
// with the repaint of the whole window that follows it.
template <bool Paint> void BM_Refill(benchmark::State &state)
{
    TfmUniverseData &window = Window();
    DisplayFormat = static_cast<uint8_t>(state.range(0));
    Samples samples;
    int pattern = 0;
    for (auto _ : state) {
        FillPattern(pattern ^= 1);
        const auto start = Clock::now();
        window.UpdateGrid();
        if constexpr (Paint)
            window.repaint();
        const auto took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.Add(took);
    }
    samples.Report(state);
}
BENCHMARK(BM_Refill<false>)
    ->Name("BM_UpdateGrid")
    ->ArgName("format")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Refill<true>)
    ->Name("BM_UpdateGridAndPaint")
    ->ArgName("format")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// Every channel through levels 0..255, a refill and a repaint after each
// step, as a fader dragged over the whole range would ask for. The time is
// per sweep; the counters are per step.
void BM_LevelSweep(benchmark::State &state)
{
    TfmUniverseData &window = Window();
    DisplayFormat = static_cast<uint8_t>(state.range(0));
    Samples samples;
    for (auto _ : state) {
        const auto sweepStart = Clock::now();
        for (int level = 0; level < 256; ++level) {
            const auto start = Clock::now();
            for (int channel = 1; channel <= ChannelCount; ++channel)
                OutputFrame.Set(channel, static_cast<uint8_t>(level));
            window.UpdateGrid();
            window.repaint();
            samples.Add(Clock::now() - start);
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - sweepStart).count());
    }
    samples.Report(state);
}
BENCHMARK(BM_LevelSweep)
    ->ArgName("format")
    ->DenseRange(0, 2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// One status bar refresh while a session sends "DMX Open" frames at 30 ms
// with a guard rail showing (start code 0xCC): the sample of the counters,
// the texts and the labels, with the repaint of the bar that follows.
void BM_StatusRefresh(benchmark::State &state)
{
    VirtualDriver driver;
    SetActiveDriver(&driver);
    ResetSharedState();
    ApplyDefaultSettings();
    OutputSession session;
    const VirtualAdapter &adapter = driver.OpenAdapter();
    if (session.Open({adapter.Description(), adapter.Serial()}, itDMXOpen) != ftd::Ok) {
        state.SkipWithError("open failed");
        return;
    }
    OutputStatusBar bar;
    bar.resize(587, bar.sizeHint().height());
    bar.show();
    QApplication::processEvents();
    const OutputSettingsView settings{itDMXOpen, 30, 0xCC, 513};
    Samples samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        bar.Refresh(session, false, settings);
        bar.repaint();
        const auto took = Clock::now() - start;
        state.SetIterationTime(std::chrono::duration<double>(took).count());
        samples.Add(took);
    }
    samples.Report(state);
    session.Close();
    SetActiveDriver(nullptr);
}
BENCHMARK(BM_StatusRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
