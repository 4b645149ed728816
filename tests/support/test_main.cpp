// SPDX-License-Identifier: Apache-2.0
// Every engine test starts from the process-start state and a quiet driver.
#include "core/global.h"
#include "device/D2XXUnit.h"

#include <gtest/gtest.h>

namespace {
class ResetState : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo &) override
    {
        ResetSharedState();
        SetActiveDriver(nullptr);
        SetDeviceReportSink({});
        DeviceListText.clear();
        DeviceHandle = nullptr;
        DeviceCount = 0;
    }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetState);
    return RUN_ALL_TESTS();
}
