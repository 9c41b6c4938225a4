#pragma once

#include <string>

#include "economy/EconomyPopup.h"
#include "engine/core/Object.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Node;
}

namespace Game {

// The WeChat login: the player ticks the agreement, then logs in through the host. The terms and
// privacy pages open from their links; a tap on the background closes the popup.
class PopupWeixin : public EconomyPopup {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr const char* kAgreeFirst = "请同意协议后再次登录";

    void OnCreateOver() override;
    void Init() override;

    bool Agreed() const { return _agree; }
    // True from a login request until its answer.
    bool LoggingIn() const { return _loggingIn; }

    void OnClickAgree();
    void OnClickLogin();

private:
    void OnClickUser();
    void OnClickPrivacy();
    void OnClickBackground();
    void OnLoginAnswer(bool isSuccess, const std::string& message);

    Engine::Ref<Engine::Node> _agreeIcon;
    bool _agree = true;
    bool _loggingIn = false;
};

}  // namespace Game
