// The skill half of the game controller: the hammer, which smashes the ball the player taps,
// and the bomb, which blows up to three balls; a press with none in stock offers a rewarded
// video that earns one.

#include <algorithm>
#include <memory>
#include <string>

#include "audio/SFXPath.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "framework/res/ToolsMan.h"
#include "gameplay/BoardView.h"
#include "gameplay/FxBomb.h"
#include "gameplay/FxHammer.h"
#include "config/G.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/PopupRewardProps.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"
#include "ui/PopupPrompt.h"
#include "ui/UIMan.h"

namespace Game {

using Engine::Vec3;

// ---------------------------------------------------------------- releasing a skill

void GameController::ReleaseSkill(SkillType type) {
    if (type != SkillType::Hammer && type != SkillType::Bomb) return;
    if (_balls.size() <= 1) {
        if (UIMan::HasInstance()) UIMan::Instance().Toast(kTooFewBallsToast);
        return;
    }
    if (_skillType != SkillType::None || !_curBall || _isOnMerging) return;
    UserMan& user = UserMan::Instance();
    if (type == SkillType::Bomb) {
        Vendor::Instance().OnClickIconTraceEvent(kBombIconClick);
        if (user.UserData().bombNum > 0) {
            OnUseBombSkill();
            user.AddActionNumber(kUseItemAction, 1);
            return;
        }
    } else {
        Vendor::Instance().OnClickIconTraceEvent(kHammerIconClick);
        if (user.UserData().hammerNum > 0) {
            OnUseHammerSkill();
            return;
        }
    }
    OfferSkillVideo(type);
}

void GameController::OfferSkillVideo(SkillType type) {
    if (!UserMan::Instance().IsOpenBusiness()) return;
    // One more of the skill after a watched video; the player presses again to use it.
    const RewardType reward = type == SkillType::Hammer ? RewardType::Hammer : RewardType::Bomb;
    // One video earns one reward: the host's answer counts once, however often it comes.
    auto answered = std::make_shared<bool>(false);
    Vendor::Instance().ShowRewardVideo(kSkillVideoSource, [reward, answered](bool success) {
        if (*answered) return;
        *answered = true;
        if (!success || !UIMan::HasInstance()) return;
        UIMan::Instance().OpenPopupReward<PopupRewardProps>(reward, 1.0f);
    });
}

// ---------------------------------------------------------------- the hammer

GameBallBase* GameController::GetHighestBall() const {
    GameBallBase* choice = nullptr;
    const GameBallBase* waiting = _curBall.Get();
    for (const auto& ref : _balls) {
        GameBallBase* ball = ref.Get();
        if (!ball) continue;
        if (!choice) choice = ball;
        else if (ball->Value() >= choice->Value() && ball != waiting) choice = ball;
    }
    return choice;
}

void GameController::OnUseHammerSkill() {
    PlaySound(SFXPath::HammerBg, 0, 1);
    if (UIMan::HasInstance()) UIMan::Instance().OpenPopup<PopupPrompt>(G::Address::PopupPrompt);
    if (BoardView* view = View()) view->HideMenu();
    if (GameBallBase* ball = GetHighestBall()) ShowHammer(ball->Position());
    _skillType = SkillType::Hammer;
}

void GameController::ShowHammer(Vec3 pos) {
    if (!_fxHammer) _fxHammer = Engine::Ref<FxHammer>(FxHammer::Create(_fxNode.Get()));
    if (FxHammer* hammer = _fxHammer.Get()) hammer->Show(pos);
}

void GameController::OnHammerMouseUp() {
    GameBallBase* hit = nullptr;
    Engine::Node* ballNode = _ballNode.Get();
    Engine::CanvasScaler* camera = UIMan::HasInstance() ? UIMan::Instance().UICamera() : nullptr;
    if (!camera && ballNode) camera = ballNode->GetComponentInParent<Engine::CanvasScaler>();
    Engine::PhysicsWorld* world = Engine::PhysicsWorld::Find();
    if (camera && world) {
        const Vec3 at = camera->ScreenToWorld(Engine::Input::PointerPosition());
        // Triggers are left out: a zone over the board must not hide the ball under it.
        Engine::Collider2D* collider = world->OverlapPoint(at.XY(), false);
        hit = BallOf(collider);
    }
    // The ball taking part in the merge under way is out of reach, as the one merging away is.
    if (hit && _isOnMerging && (_mergeEvent.host.Get() == hit || _mergeEvent.other.Get() == hit)) hit = nullptr;
    if (hit && (hit == _curBall.Get() || hit->WillDisposed())) hit = nullptr;

    std::function<void()> onHit;
    if (hit) {
        if (FxHammer* hammer = _fxHammer.Get()) hammer->SetPosition(hit->Position());
        PlaySound(SFXPath::Hammer, 0, 1);
        UserMan::Instance().SubHammmerNum(1);
        // Held where it is for the swing: no merge takes it before the hammer lands.
        hit->SetPhysicsEnabled(false);
        Engine::Ref<GameBallBase> ref(hit);
        const int uid = hit->UID;
        Engine::Ref<GameController> self(this);
        onHit = [self, ref, uid] {
            if (GameController* c = self.Get()) c->RemoveBallBySkill(ref, uid, false);
        };
    }
    HideHammer(hit != nullptr, std::move(onHit));
    if (BoardView* view = View()) view->ShowMenu();
    _skillType = SkillType::None;
    UserMan::Instance().AddActionNumber(kUseItemAction, 1);
}

void GameController::PutAwayHammer() {
    if (_skillType != SkillType::Hammer) return;
    HideHammer(false, {});
    if (BoardView* view = View()) view->ShowMenu();
    _skillType = SkillType::None;
    // The press that raised it is over: its release must not strike the swept board.
    _isMouseDown = false;
}

void GameController::HideHammer(bool isPlaySpine, std::function<void()> onHit) {
    FxHammer* hammer = _fxHammer.Get();
    if (!hammer) {
        if (isPlaySpine && onHit) onHit();
        return;
    }
    if (!isPlaySpine) {
        hammer->Hide();
        return;
    }
    Engine::Ref<FxHammer> ref(hammer);
    hammer->RestartSpine(std::move(onHit), [ref] {
        if (FxHammer* fx = ref.Get()) fx->Hide();
    });
}

// ---------------------------------------------------------------- the bomb

FxBomb* GameController::Bomb(int index) const {
    return index >= 0 && index < kBombCount ? _fxBombs[index].Get() : nullptr;
}

std::vector<GameBallBase*> GameController::GetRandomBalls(int count) const {
    std::vector<GameBallBase*> candidates;
    for (const auto& ref : _balls) {
        GameBallBase* ball = ref.Get();
        if (ball && ball != _curBall.Get() && ball->PhysicsEnabled() && !ball->WillDisposed()) candidates.push_back(ball);
    }
    std::vector<GameBallBase*> picked;
    if (_balls.size() <= static_cast<size_t>(count)) {
        // A small board: the balls in list order.
        candidates.resize(std::min(candidates.size(), static_cast<size_t>(count)));
        return candidates;
    }
    // Each draw takes a ball out of those left, so that the picks are distinct after `count`
    // draws, whatever the generator answers (it is reseeded from the clock on every draw).
    while (static_cast<int>(picked.size()) < count && !candidates.empty()) {
        const int i = GKIT::ToolsMan::Instance().GetRandomNumber(0, static_cast<int>(candidates.size()));
        const size_t at = static_cast<size_t>(std::clamp(i, 0, static_cast<int>(candidates.size()) - 1));
        picked.push_back(candidates[at]);
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return picked;
}

void GameController::OnUseBombSkill() {
    const std::vector<GameBallBase*> targets = GetRandomBalls(kBombCount);
    if (targets.empty()) return;  // nothing to throw at: nothing spent, nothing in progress
    _skillType = SkillType::Bomb;
    BoardView* view = View();
    const Vec3 from = view ? view->BombPos() : BombButtonPos();
    Engine::Ref<GameController> self(this);
    for (size_t i = 0; i < targets.size(); ++i) {
        GameBallBase* ball = targets[i];
        PlaySound(SFXPath::Bomb, 0, 1);
        Engine::Ref<GameBallBase> ref(ball);
        const int uid = ball->UID;
        ShowBomb(static_cast<int>(i), from, ball->Position(), [self, ref, uid] {
            GameController* c = self.Get();
            if (!c) return;
            c->RemoveBallBySkill(ref, uid, true);
            if (c->_skillType == SkillType::Bomb) c->_skillType = SkillType::None;
        });
    }
    UserMan::Instance().SubBombNum(1);
}

void GameController::ShowBomb(int index, Vec3 from, Vec3 to, std::function<void()> onComplete) {
    if (index < 0 || index >= kBombCount) return;
    if (!_fxBombs[index]) _fxBombs[index] = Engine::Ref<FxBomb>(FxBomb::Create(_fxNode.Get()));
    if (FxBomb* bomb = _fxBombs[index].Get()) {
        bomb->JumpTo(from, to, std::move(onComplete));
        return;
    }
    // Without the effect the bomb lands at once.
    if (onComplete) onComplete();
}

Vec3 GameController::BombButtonPos() const {
    Engine::Node* window = _window.Get();
    Engine::Node* bomb = window ? window->Find("bomb") : nullptr;
    return bomb ? bomb->WorldPosition() : Vec3{};
}

// ---------------------------------------------------------------- shared

bool GameController::RemoveBallBySkill(const Engine::Ref<GameBallBase>& ref, int uid, bool mustBeInPlay) {
    GameBallBase* ball = ref.Get();
    // Gone, pooled and made again, upgraded by a merge, merging away or swept: not the ball
    // the skill was aimed at any more.
    if (!ball || ball->UID != uid || ball->WillDisposed() || ball == _curBall.Get()) return false;
    if (mustBeInPlay && !ball->PhysicsEnabled()) return false;
    if (std::none_of(_balls.begin(), _balls.end(), [ball](const auto& r) { return r.Get() == ball; })) return false;
    if (std::any_of(_disposedBalls.begin(), _disposedBalls.end(), [ball](const auto& r) { return r.Get() == ball; }))
        return false;
    if (_isOnMerging && (_mergeEvent.host.Get() == ball || _mergeEvent.other.Get() == ball)) return false;
    // Orders still naming the ball would merge a pooled one.
    std::erase_if(_mergeList, [ball](const BallMergeEvent& order) {
        return order.host.Get() == ball || order.other.Get() == ball;
    });
    SaveBallToPool(ball);
    return true;
}

void GameController::ShowRedPacket() {
    if (BoardView* view = View()) view->ShowRedbagFly();
}

}  // namespace Game
