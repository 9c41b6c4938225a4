/*
 * Shows a ball's picture and number with sprites whose names are built from the value.
 * OnCreateOver binds the two images, and SetBallValue then swaps their sprites and scales the
 * number against the width of the ball.
 */
#include "gameplay/UIBallIcon.h"

#include <string>

#include "engine/assets/SpriteAtlas.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/ui/Image.h"
#include "framework/res/ResMan.h"
#include "config/G.h"
#include "gameplay/GameController.h"

namespace Game {
namespace {

// From the controller when there is one (the board's atlas); otherwise straight from the game
// atlas, so icons in popups work before the board exists.
std::shared_ptr<const Engine::Sprite> GameSprite(const std::string& name) {
    // With a controller its answer is final: a null from it does not lead on to the atlas.
    if (GameController* controller = GameController::Instance()) return controller->GetSprite(name);
    auto atlas = GKIT::ResMan::LoadSpriteAtlas(G::Address::AtlasGameMain);
    return atlas ? atlas->GetSprite(name) : nullptr;
}

}  // namespace

void UIBallIcon::OnCreateOver() {
    ViewBase::OnCreateOver();
    _ballIcon = FindUI<Engine::Image>("ball_icon");
    _ballNum = FindUI<Engine::Image>("ball_num");
    if (!_ballIcon || !_ballNum) Engine::Log::Error("UIBallIcon: the binder lacks ball_icon or ball_num");
}

float UIBallIcon::NumberWidthFactor(int v) {
    if (v < 128) return 0.7f;
    if (v < 1024) return 0.8f;
    return 0.9f;
}

void UIBallIcon::SetBallValue(int v) {
    _value = v;
    Engine::Image* icon = _ballIcon.Get();
    Engine::Image* number = _ballNum.Get();
    if (icon)
        if (auto sprite = GameSprite("ball_n" + std::to_string(v) + "a")) icon->SetSprite(sprite);
    if (!number) return;
    if (auto sprite = GameSprite("txt_" + std::to_string(v))) number->SetSprite(sprite);
    if (!number->GetSprite()) return;
    // Must precede the measuring below, so that the width is that of the new sprite and not of the
    // previous number.
    number->SetNativeSize();
    const float numberWidth = number->GetNode()->Size().x;
    const float iconWidth = icon ? icon->GetNode()->Size().x : 0.0f;
    // Avoids dividing by zero, and also ends here when there is no icon, whose width then counts
    // as 0.
    if (numberWidth <= 0 || iconWidth <= 0) return;
    // For 256 on an icon 100 wide with a number 160 wide, 0.8 * 100 / 160 = 0.5, so the number
    // appears 80 wide.
    number->GetNode()->SetLocalScale(NumberWidthFactor(v) * iconWidth / numberWidth);
}

}  // namespace Game
