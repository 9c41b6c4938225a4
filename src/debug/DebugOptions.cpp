/*
 * Offers the debug console its buttons and numeric options and carries out what they ask; all of
 * it is compiled only when PLUMORY_DEBUG_BUILD is defined. OnStartup creates the single
 * DebugOptions object and registers its members, handing the registry callbacks into that object.
 * Game actions and the physics setters first ask Controller for the current game and only log when
 * there is none. The switch buttons go to the SDK stub and the red-packet button to Vendor, so
 * these work without a game controller.
 */
#include "debug/DebugOptions.h"

#if defined(PLUMORY_DEBUG_BUILD)

#include <memory>

#include "engine/core/Log.h"
#include "engine/debug/DebugOptionRegistry.h"
#include "gameplay/GameController.h"
#include "sdk/VantaBusiSDKStub.h"
#include "sdk/Vendor.h"

namespace Game {
namespace {

std::unique_ptr<DebugOptions>& Holder() {
    // Set up at the first call instead of during static initialisation. The holder owns the
    // object, and returning a reference lets OnStartup fill it.
    static std::unique_ptr<DebugOptions> current;
    return current;
}

// The current game controller; none (with a log line naming the member) before the first level.
GameController* Controller(const char* member) {
    GameController* c = GameController::Instance();
    if (!c) Engine::Log::Info(std::string("DebugOptions: ") + member + ": there is no game controller yet; nothing done");
    return c;
}

}  // namespace

// Null until OnStartup has run; the caller does not own the result.
DebugOptions* DebugOptions::Current() { return Holder().get(); }

void DebugOptions::OnStartup() {
    // A second call must stop here: a new object would destroy the one whose `this` the registered
    // callbacks hold, and the members would be registered again.
    if (Holder()) return;
    Holder() = std::make_unique<DebugOptions>();
    Holder()->RegisterMembers(Engine::DebugOptionRegistry::Instance());
}

// The callbacks capture a bare `this`, so the object has to outlive them. Getter and setter share
// one name: the lambda without an argument calls the getter, the one with `v` the setter.
void DebugOptions::RegisterMembers(Engine::DebugOptionRegistry& r) {
    r.AddButton("DebugGameWin", K_CAT_DEBUG, "立即胜利", [this] { DebugGameWin(); });
    r.AddButton("DebugGameLose", K_CAT_DEBUG, "立即失败", [this] { DebugGameLose(); });
    r.AddButton("DebugReport2048", K_CAT_DEBUG, "上报2048", [this] { DebugReport2048(); });
    r.AddInt("DebugBallValue", K_CAT_DEBUG, "上报2048", 2, 1024, 2, [this] { return DebugBallValue(); },
             [this](int v) { DebugBallValue(v); });
    r.AddButton("DebugChangeBallValue", K_CAT_DEBUG, "更新当前的球球", [this] { DebugChangeBallValue(); });

    r.AddButton("ResetAllPhysicParams", K_CAT_PARAMS, "重置物理参数", [this] { ResetAllPhysicParams(); });
    r.AddFloat("GroundFriction", K_CAT_PARAMS, "地面摩擦力(越大越难滑动)", 0, 1, 0, [this] { return GroundFriction(); },
               [this](float v) { GroundFriction(v); });
    r.AddFloat("GroundBounce", K_CAT_PARAMS, "地面弹力(越大越容易弹起)", 0, 1, 0, [this] { return GroundBounce(); },
               [this](float v) { GroundBounce(v); });
    r.AddFloat("BallFriction", K_CAT_PARAMS, "球体摩擦力(越大越难滑动)", 0, 1, 0, [this] { return BallFriction(); },
               [this](float v) { BallFriction(v); });
    r.AddFloat("BallBounce", K_CAT_PARAMS, "球体弹力(越大越容易弹起)", 0, 1, 0, [this] { return BallBounce(); },
               [this](float v) { BallBounce(v); });
    r.AddFloat("GravityScale", K_CAT_PARAMS, "重力倍数(越大下落越快)", 1, 10, 0, [this] { return GravityScale(); },
               [this](float v) { GravityScale(v); });

    r.AddButton("DebugSendRedpacketData", K_CAT_SIM_REDPACKET, "发送红包数据", [this] { DebugSendRedpacketData(); });

    r.AddButton("DebugGuideSwitchOn", K_CAT_SWITCH, "引导 ON", [this] { DebugGuideSwitchOn(); });
    r.AddButton("DebugGuideSwitchOff", K_CAT_SWITCH, "引导 OFF", [this] { DebugGuideSwitchOff(); });
    r.AddButton("DebugFloatAdSwitchOn", K_CAT_SWITCH, "浮层广告 ON", [this] { DebugFloatAdSwitchOn(); });
    r.AddButton("DebugFloatAdSwitchOff", K_CAT_SWITCH, "浮层广告 OFF", [this] { DebugFloatAdSwitchOff(); });
    r.AddButton("DebugTaskSwitchOn", K_CAT_SWITCH, "任务 ON", [this] { DebugTaskSwitchOn(); });
    r.AddButton("DebugTaskSwitchOff", K_CAT_SWITCH, "任务 OFF", [this] { DebugTaskSwitchOff(); });
}

// ---------------------------------------------------------------- 游戏调试

void DebugOptions::DebugGameWin() {
    // Controller has already logged the reason when it returns null, so these actions need no else
    // branch.
    if (GameController* c = Controller("DebugGameWin")) c->DebugSetGameWin();
}

void DebugOptions::DebugGameLose() {
    if (GameController* c = Controller("DebugGameLose")) c->OnGameLose();
}

void DebugOptions::DebugReport2048() {
    if (GameController* c = Controller("DebugReport2048")) c->DebugAdd2048();
}

void DebugOptions::DebugChangeBallValue() {
    GameController* c = Controller("DebugChangeBallValue");
    if (!c) return;
    // A controller can exist with no ball in hand, so this case has its own check and log line
    // before the value is set.
    if (!c->CurBall()) {
        Engine::Log::Info("DebugOptions: DebugChangeBallValue: no ball in hand; nothing done");
        return;
    }
    c->DebugSetCurrentBallValue(_debugBallValue);
}

// ---------------------------------------------------------------- 参数设置

void DebugOptions::ResetAllPhysicParams() {
    if (GameController* c = Controller("ResetAllPhysicParams")) c->ResetPhysicParams();
}

// The setters go through the controller's static properties, which apply to the board and save;
// without a board a value would be lost at the next level start, so none is taken.
float DebugOptions::GroundFriction() const { return GameController::GroundFriction(); }
// The controller's setter is static and could be called without an instance; Controller serves
// here only for its null test and log line. The getters have no such test, so values can be read
// before the first level.
void DebugOptions::GroundFriction(float v) {
    if (Controller("GroundFriction")) GameController::SetGroundFriction(v);
}
float DebugOptions::GroundBounce() const { return GameController::GroundBounce(); }
void DebugOptions::GroundBounce(float v) {
    if (Controller("GroundBounce")) GameController::SetGroundBounce(v);
}
float DebugOptions::BallFriction() const { return GameController::BallFriction(); }
void DebugOptions::BallFriction(float v) {
    if (Controller("BallFriction")) GameController::SetBallFriction(v);
}
float DebugOptions::BallBounce() const { return GameController::BallBounce(); }
void DebugOptions::BallBounce(float v) {
    if (Controller("BallBounce")) GameController::SetBallBounce(v);
}
float DebugOptions::GravityScale() const { return GameController::GravityScale(); }
// Like the other setters, this checks no range and passes the value on as received.
void DebugOptions::GravityScale(float v) {
    if (Controller("GravityScale")) GameController::SetGravityScale(v);
}

// ---------------------------------------------------------------- 模拟红包

void DebugOptions::DebugSendRedpacketData() {
    // Through the business switch and the dispatcher, like a message from the host.
    Vendor::Instance().OnGetSDKData(K_REDPACKET_MESSAGE);
}

// ---------------------------------------------------------------- AB测试开关

void DebugOptions::DebugGuideSwitchOn() {
    // The log line follows the call and states the requested setting; nothing is read back from
    // the stub.
    VantaBusiSDKStub::GuideSwitch(true);
    Engine::Log::Info("引导开关: <color=#88ff00>ON</color>");
}

void DebugOptions::DebugGuideSwitchOff() {
    VantaBusiSDKStub::GuideSwitch(false);
    Engine::Log::Info("引导开关: <color=orange>OFF</color>");
}

void DebugOptions::DebugFloatAdSwitchOn() {
    VantaBusiSDKStub::FloatAdSwitch(true);
    Engine::Log::Info("浮层广告: <color=#88ff00>ON</color>");
}

void DebugOptions::DebugFloatAdSwitchOff() {
    VantaBusiSDKStub::FloatAdSwitch(false);
    Engine::Log::Info("浮层广告: <color=orange>OFF</color>");
}

// Unlike the guide and float-ad switches, these two write no log line of their own.
void DebugOptions::DebugTaskSwitchOn() { VantaBusiSDKStub::TaskSwitch(true); }
void DebugOptions::DebugTaskSwitchOff() { VantaBusiSDKStub::TaskSwitch(false); }

// ---------------------------------------------------------------- change notification

void DebugOptions::OnPropertyChanged(const std::string& propertyName) {
    // Handlers with the sender run before those that get only the name, and empty ones are
    // skipped. The loops walk the member lists themselves, so a handler must not add or remove
    // handlers during the call.
    for (const TypedHandler& h : _typedChanged)
        if (h) h(*this, propertyName);
    for (const Handler& h : _changed)
        if (h) h(propertyName);
}

}  // namespace Game

#endif  // PLUMORY_DEBUG_BUILD
