#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "ui/PopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Game {

class UIButton;
class UITextLabel;

// The game-over popup: the score of the lost game, the score kept in the player record and the
// number of 2048 balls made. Both buttons run game play's callback, then close the popup; there
// is no way out without the callback.
class WindowFailure : public PopupBase {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr float kScoreRollSeconds = 0.5f;
    static constexpr const char* kCumulativeFormat = "x {0}";
    // The score of the game that was just lost; game play supplies it.
    static inline std::function<int()> GameScore;

    // Set by game play right after opening.
    std::function<void()> CallBack;

    void OnCreateOver() override;
    void Init() override;

    UITextLabel* TxtScore() const { return _txtScore.Get(); }
    UITextLabel* TxtMaxScore() const { return _txtMaxScore.Get(); }
    UITextLabel* TxtCumulative() const { return _txtCumulative.Get(); }
    UIButton* BtnClose() const { return _btnClose.Get(); }
    UIButton* BtnAgain() const { return _btnAgain.Get(); }

private:
    void OnClickButton();

    Engine::Ref<UITextLabel> _txtScore, _txtMaxScore, _txtCumulative;
    Engine::Ref<UIButton> _btnClose, _btnAgain;
    bool _answered = false;
};

}  // namespace Game
