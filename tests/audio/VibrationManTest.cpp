/*
 * Checks VibrationMan with a haptics service that records requests instead of vibrating. The
 * on/off switch lives in the stored settings, is read by Init and is written by
 * SetVibrationEnabled. Requests arrive directly through Haptic or from views through
 * ViewBase::HapticPlayer, and both ways are held to the same switch.
 */
#include "AudioFixture.h"
#include "framework/ui/ViewBase.h"

using Engine::HapticType;
using Game::VibrationMan;

namespace {

class VibrationManTest : public AudioFixture {};

VibrationMan& Vibration() { return VibrationMan::Instance(); }

}  // namespace

TEST_F(VibrationManTest, VibrationSwitchIsReadAndStored) {
    struct Case {
        bool stored;
        int value;
        bool on;
    } cases[] = {{false, 0, true}, {true, 1, true}, {true, 0, false}, {true, 7, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored) + "/" + std::to_string(c.value));
        // Each case begins like a first start. Init is called again without a Shutdown between
        // cases, so it has to read the setting anew every time.
        Engine::Settings::Instance().DeleteAll();
        if (c.stored) Engine::Settings::Instance().SetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, c.value);
        Vibration().Init();
        EXPECT_EQ(Vibration().VibrationEnabled(), c.on);
        // A missing setting is written as 1, while a stored one stays as it is: 7 counts as off
        // but is not turned into 0.
        EXPECT_EQ(Engine::Settings::Instance().GetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, -1), c.stored ? c.value : 1);
    }
    Vibration().SetVibrationEnabled(false);
    ReopenSettings();
    EXPECT_EQ(Engine::Settings::Instance().GetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, -1), 0);
    Vibration().SetVibrationEnabled(true);
    ReopenSettings();
    EXPECT_EQ(Engine::Settings::Instance().GetInt(VibrationMan::K_VIBRATION_ENABLE_FLAG, -1), 1);
}

TEST_F(VibrationManTest, HapticPassesItsArgumentsOnWhileEnabledAndDoesNothingWhenDisabled) {
    Vibration().Init();
    Engine::Node* host = Engine::Node::Create("host");
    Vibration().Haptic(HapticType::MediumImpact, true, true, host, 2);
    ASSERT_EQ(haptics->Requests().size(), 1u);
    const auto& r = haptics->Requests()[0];
    EXPECT_EQ(r.type, HapticType::MediumImpact);
    EXPECT_TRUE(r.defaultToRegularVibrate);
    EXPECT_TRUE(r.allowControllerRumble);
    EXPECT_EQ(r.host.Get(), host);
    EXPECT_EQ(r.controllerId, 2);

    Vibration().SetVibrationEnabled(false);
    Vibration().Haptic(HapticType::LightImpact);
    // The view callback must obey the switch too, so the count stays at the one request made
    // above.
    Game::ViewBase::HapticPlayer(static_cast<int>(HapticType::LightImpact));
    EXPECT_EQ(haptics->Requests().size(), 1u);
}

TEST_F(VibrationManTest, ViewsPulseWithTheDefaultsOnceVibrationIsSwitchedOn) {
    // The start-up sequence switches vibration on without an Init.
    Vibration().SetVibrationEnabled(true);
    ASSERT_TRUE(Game::ViewBase::HapticPlayer);
    Game::ViewBase::HapticPlayer(static_cast<int>(HapticType::LightImpact));
    Game::ViewBase::HapticPlayer(static_cast<int>(HapticType::MediumImpact));
    ASSERT_EQ(haptics->Requests().size(), 2u);
    EXPECT_EQ(haptics->Requests()[0].type, HapticType::LightImpact);
    EXPECT_EQ(haptics->Requests()[1].type, HapticType::MediumImpact);
    // The callback carries only the haptic type, so the other arguments must take their defaults:
    // no fallback, no rumble, no host and controller -1.
    for (const auto& r : haptics->Requests()) {
        EXPECT_FALSE(r.defaultToRegularVibrate);
        EXPECT_FALSE(r.allowControllerRumble);
        EXPECT_EQ(r.host.Get(), nullptr);
        EXPECT_EQ(r.controllerId, -1);
    }
}
