// SPDX-License-Identifier: Apache-2.0
// An adapter pulled out while sending and plugged back, ten times: how long
// from its reappearance to the first frame it carries again? The session
// looks for a lost adapter by listing, every 250 ms. Reports only.
// Usage: reopen_bench [cycles]
#include "core/global.h"
#include "core/output_session.h"
#include "device/D2XXUnit.h"
#include "device/virtual_adapter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    using namespace std::chrono_literals;
    const int cycles = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    VirtualDriver driver;
    SetActiveDriver(&driver);
    SetDeviceReportSink([](const std::string &) {}); // one report per cycle, expected
    ApplyDefaultSettings();
    VirtualAdapter &adapter = driver.ProAdapter();
    OutputSession session;
    if (session.Open({adapter.Description(), adapter.Serial()}, itDMXPro) != ftd::Ok) {
        std::fputs("reopen_bench: open failed\n", stderr);
        return 1;
    }
    auto waitFor = [](auto done) {
        for (auto end = std::chrono::steady_clock::now() + 10s; !done();
             std::this_thread::sleep_for(100us))
            if (std::chrono::steady_clock::now() > end)
                return false;
        return true;
    };
    std::vector<double> ms;
    for (int i = 0; i < cycles; ++i) {
        adapter.WaitForFrames(adapter.Stats().frames + 2, 10s);
        driver.Unplug(adapter);
        if (!waitFor([&] { return session.State() == OutputState::Lost; }))
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(37 * i % 250)); // any phase
        const uint64_t frames = adapter.Stats().frames;
        const int64_t plugged = SteadyNowNs();
        driver.Plug(adapter);
        if (!adapter.WaitForFrames(frames + 1, 10s))
            return 1;
        DecodedFrame f;
        adapter.LastFrame(f);
        ms.push_back(static_cast<double>(f.firstCallNs - plugged) / 1e6);
    }
    session.Close();
    std::sort(ms.begin(), ms.end());
    std::printf("reappearance to first frame over %d cycles (FrameDelay %d ms): median %.1f ms, "
                "worst %.1f ms, best %.1f ms\n",
                cycles, int(FrameDelay), ms[ms.size() / 2], ms.back(), ms.front());
    SetActiveDriver(nullptr);
    return 0;
}
