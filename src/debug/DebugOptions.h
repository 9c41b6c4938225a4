#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Engine {
class DebugOptionRegistry;
}

namespace Game {

// The game's page of the debug console (debug builds only): win or lose the level at once,
// count a 2048, change the ball in hand, tune the five physics parameters live, inject a
// red-packet offer, and flip the three switches of the stub business wrapper.
class DebugOptions {
public:
    static constexpr const char* K_CAT_DEBUG = "游戏调试";
    static constexpr const char* K_CAT_PARAMS = "参数设置";
    static constexpr const char* K_CAT_SIM_REDPACKET = "模拟红包";
    static constexpr const char* K_CAT_SIM_TASK = "模拟任务";  // holds no member yet
    static constexpr const char* K_CAT_SWITCH = "AB测试开关";

    // The offer DebugSendRedpacketData hands to Vendor, as the host would send it.
    static constexpr const char* K_REDPACKET_MESSAGE =
        R"({"action":"redpacket_config","jsonData":{"code":"0","config":{"antiMode":false,"configId":"2cb9db66-32ff-4d18-a47f-3593b388202e","hasExtraRewardv2":true,"huanChongStatus":false,"index":0,"isFullVideo":false,"isMoveDown":true,"level":0,"nextLevelTitleCount":0,"realSource":1,"source":1001,"times":0,"type":3,"value":1.87,"withdrawmode":0},"msg":""}})";

    static constexpr int kDefaultBallValue = 2;

    // The one instance; none before OnStartup.
    static DebugOptions* Current();
    // Makes the instance and registers it with the console's options, once; later calls do
    // nothing. The entry calls it when the start scene is up.
    static void OnStartup();
    // Registers every member, in the order the console lists them.
    void RegisterMembers(Engine::DebugOptionRegistry& registry);

    // ---- 游戏调试
    void DebugGameWin();
    void DebugGameLose();
    void DebugReport2048();
    int DebugBallValue() const { return _debugBallValue; }
    void DebugBallValue(int value) { _debugBallValue = value; }
    void DebugChangeBallValue();

    // ---- 参数设置: the controller's physics parameters, applied to the board and saved
    void ResetAllPhysicParams();
    float GroundFriction() const;
    void GroundFriction(float value);
    float GroundBounce() const;
    void GroundBounce(float value);
    float BallFriction() const;
    void BallFriction(float value);
    float BallBounce() const;
    void BallBounce(float value);
    float GravityScale() const;
    void GravityScale(float value);

    // ---- 模拟红包
    void DebugSendRedpacketData();

    // ---- AB测试开关: the stub business wrapper's switches
    void DebugGuideSwitchOn();
    void DebugGuideSwitchOff();
    void DebugFloatAdSwitchOn();
    void DebugFloatAdSwitchOff();
    void DebugTaskSwitchOn();
    void DebugTaskSwitchOff();

    // The console's change interface: a typed event and the plain one, both raised by
    // OnPropertyChanged. The members above never raise it themselves.
    using TypedHandler = std::function<void(DebugOptions& sender, const std::string& propertyName)>;
    using Handler = std::function<void(const std::string& propertyName)>;
    void AddPropertyChanged(TypedHandler handler) { _typedChanged.push_back(std::move(handler)); }
    void AddPropertyChanged(Handler handler) { _changed.push_back(std::move(handler)); }
    void OnPropertyChanged(const std::string& propertyName);

private:
    int _debugBallValue = kDefaultBallValue;
    std::vector<TypedHandler> _typedChanged;
    std::vector<Handler> _changed;
};

}  // namespace Game
