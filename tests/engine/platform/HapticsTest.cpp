/*
 * Checks that haptic requests go to whichever service is installed, and that installing null
 * brings the desktop one back, which also leaves the shared service as the next test expects it.
 */
#include <gtest/gtest.h>

#include "engine/platform/Haptics.h"
#include "engine/platform/RecordingHaptics.h"

using namespace Engine;

TEST(Haptics, TheDesktopServiceIsTheDefaultAndComesBackOnAnEmptyInstall) {
    EXPECT_STREQ(Haptics::Current().Name(), "desktop");
    Haptics::Current().Pulse({});  // nowhere to go, and no harm
    // Install takes ownership and returns the service now current, so the downcast holds for the
    // object just passed in.
    auto& recording = static_cast<RecordingHaptics&>(Haptics::Install(std::make_unique<RecordingHaptics>()));
    EXPECT_EQ(&Haptics::Current(), &recording);
    HapticRequest request;
    request.type = HapticType::HeavyImpact;
    request.controllerId = 3;
    Haptics::Current().Pulse(request);
    ASSERT_EQ(recording.Requests().size(), 1u);
    EXPECT_EQ(recording.Requests()[0].type, HapticType::HeavyImpact);
    EXPECT_EQ(recording.Requests()[0].controllerId, 3);
    EXPECT_STREQ(Haptics::Install(nullptr).Name(), "desktop");
    EXPECT_STREQ(HapticTypeName(HapticType::LightImpact), "LightImpact");
    EXPECT_STREQ(HapticTypeName(static_cast<HapticType>(99)), "Unknown");
}
