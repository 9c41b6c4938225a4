/*
 * Fills the game-over popup and answers its two buttons. OnCreateOver looks the parts up and must
 * run before Init, which wires the buttons and writes the scores. A press runs the callback, then
 * closes the popup.
 */
#include "ui/WindowFailure.h"

#include <string>

#include "engine/core/Log.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "config/TextFormat.h"
#include "ui/UIButton.h"
#include "ui/UITextLabel.h"

namespace Game {

const GKIT::UI::ViewNeeds& WindowFailure::Needs() {
    static const GKIT::UI::ViewNeeds needs{"WindowFailure", {{"btn_close", UIButton::kTypeName}, {"btn_again", UIButton::kTypeName}}, {}};
    return needs;
}

void WindowFailure::OnCreateOver() {
    PopupBase::OnCreateOver();
    _txtScore = FindUI<UITextLabel>("txt_score");
    _txtMaxScore = FindUI<UITextLabel>("txt_maxscore");
    _txtCumulative = FindUI<UITextLabel>("txt_cumulative");
    _btnClose = FindUI<UIButton>("btn_close");
    _btnAgain = FindUI<UIButton>("btn_again");
    // The three labels are not checked here because Init skips a missing one.
    if (!_btnClose || !_btnAgain) Engine::Log::Error("WindowFailure: the template lacks btn_close or btn_again");
}

void WindowFailure::Init() {
    PopupBase::Init();
    const auto onClick = ButtonCallback::Member(this, &WindowFailure::OnClickButton);
    if (UIButton* b = _btnClose.Get()) AddButton(b, onClick);
    if (UIButton* b = _btnAgain.Get()) AddButton(b, onClick);

    // Without a score supplier the popup shows 0.
    const int score = GameScore ? GameScore() : 0;
    // The int64_t values pick the integer overload; plain ints would be ambiguous between it and
    // the float one. A score of 120 counts up from 0 to 120 in half a second.
    if (UITextLabel* label = _txtScore.Get()) label->RollNum(int64_t{0}, int64_t{score}, kScoreRollSeconds);
    if (UITextLabel* label = _txtMaxScore.Get()) label->SetText(std::to_string(UserMan::Instance().UserData().score));
    if (UITextLabel* label = _txtCumulative.Get())
        label->SetText(TextFormat::Format(kCumulativeFormat, int64_t{Vendor::Instance().Get2048Count()}));
}

void WindowFailure::OnClickButton() {
    // A second press while the close animation runs must not restart the game twice.
    if (_answered) return;
    // Set before the callback, so a press arriving while it runs is ignored as well.
    _answered = true;
    Engine::Ref<WindowFailure> self(this);
    // Called through a copy, so the function stays alive even if the callback replaces CallBack or
    // destroys the popup. The Ref then tells whether there is still a popup to close.
    if (auto callBack = CallBack) callBack();
    if (WindowFailure* w = self.Get(); w && !w->IsClosed()) w->OnClose();
}

}  // namespace Game
