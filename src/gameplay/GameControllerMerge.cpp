// The merge half of the game controller: ball contacts become merge orders on a stack, one
// routine at a time works the stack off, merging each pair into the lower ball and counting the
// chain as a combo.

#include <algorithm>
#include <string>

#include "audio/SFXPath.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collider2D.h"
#include "framework/ui/ViewBase.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/FxBubble.h"
#include "gameplay/FxMergeLightPool.h"
#include "gameplay/GameController.h"
#include "player/UserMan.h"
#include "sdk/Vendor.h"

namespace Game {

namespace {

// Haptic kinds as the platform's haptics service numbers them.
constexpr int kLightImpact = 3;
constexpr int kMediumImpact = 4;

std::string MergeKey(int a, int b) {
    return std::to_string(std::max(a, b)) + "_" + std::to_string(std::min(a, b));
}

// The same pair as MergeKey, as a number.
uint64_t PairKey(int a, int b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::max(a, b))) << 32) | static_cast<uint32_t>(std::min(a, b));
}

}  // namespace

bool BallMergeEvent::CanMerge() const {
    const GameBallBase* h = host.Get();
    const GameBallBase* o = other.Get();
    if (!h || !o || h->UID != hostUid || o->UID != otherUid) return false;
    // Only simulated balls are in play: the waiting, the entering and the pooled ball have no
    // physics and never merge.
    if (!h->PhysicsEnabled() || !o->PhysicsEnabled()) return false;
    return value == h->Value() && !h->WillDisposed() && o->Value() == h->Value() && !o->WillDisposed();
}

void GameController::PlaySound(const std::string& key, float delay, float pitch) const {
    if (ViewBase::SoundPlayer) ViewBase::SoundPlayer(key, delay, pitch);
}

void GameController::Haptic(int type) const {
    if (ViewBase::HapticPlayer) ViewBase::HapticPlayer(type);
}

void GameController::ResetMergeState() {
    _comboNumber = 0;
    _mergedValue = 0;
    _isOnMerging = false;
}

// ---------------------------------------------------------------- contacts and orders

void GameController::OnBallsHit(GameBallBase* host, GameBallBase* other, const Engine::Collision2D& collision) {
    if (!host || !other || !other->OnBoard() || other->Controller.Get() != this) return;
    // A pair that cannot merge and where neither ball is protected changes nothing: its contact
    // points are never worked out (most of a resting pile's contacts every step).
    const bool same = host->Value() == other->Value();
    const bool guarded = host->DropProtected() || other->DropProtected();
    if (!same && !guarded) return;
    // Nor does a pair already waiting to merge, reported again by the next step.
    if (same && !guarded && _mergeKeys.contains(PairKey(host->UID, other->UID))) return;
    if (collision.ContactCount() == 0) return;
    if (host->Value() == other->Value()) {
        AddMergeOrder(host, other, collision);
        if (other->DropProtected()) PlayHitFeedback(collision);
    } else if (host->DropProtected() || other->DropProtected()) {
        PlayHitFeedback(collision);
    }
    host->SetDropProtected(false);
    other->SetDropProtected(false);
}

void GameController::PlayHitFeedback(const Engine::Collision2D& collision) {
    if (!_isHapticing) {
        _isHapticing = true;
        Haptic(kLightImpact);
        Engine::Ref<GameController> self(this);
        Engine::Delay(GetNode(), kHapticQuietSeconds, [self] {
            if (GameController* c = self.Get()) c->_isHapticing = false;
        });
    }
    ShowFXHitSparks(collision.GetContact(0).point);
}

void GameController::AddMergeOrder(GameBallBase* main, GameBallBase* sub, const Engine::Collision2D& collision) {
    if (!main->PhysicsEnabled() || !sub->PhysicsEnabled()) return;
    // Every step of a contact reports it again, from both balls: the pair waits once (and the
    // repeats are turned away before anything is copied).
    if (!_mergeKeys.insert(PairKey(main->UID, sub->UID)).second) return;
    BallMergeEvent order;
    order.host = Engine::Ref<GameBallBase>(main);
    order.other = Engine::Ref<GameBallBase>(sub);
    order.collision = collision;
    order.value = main->Value();
    order.hostUid = main->UID;
    order.otherUid = sub->UID;
    order.key = MergeKey(main->UID, sub->UID);
    _mergeList.push_back(std::move(order));
    if (!_isOnMerging) Engine::StartRoutine(GetNode(), OnMergeNextBalls());
}

// ---------------------------------------------------------------- the merge routine

Engine::Routine GameController::OnMergeNextBalls() {
    _isOnMerging = true;
    _comboNumber = 0;
    int chainScore = 0;
    int comboReports = 100;
    Engine::Vec3 chainPos;
    while (!_mergeList.empty()) {
        _mergeEvent = std::move(_mergeList.back());
        _mergeList.pop_back();
        _mergeKeys.erase(PairKey(_mergeEvent.hostUid, _mergeEvent.otherUid));
        if (!_mergeEvent.CanMerge()) continue;
        GameBallBase* host = _mergeEvent.host.Get();
        chainPos = host->Position();
        if (const BallConfig* row = host->Config()) chainScore += row->score;
        ++_comboNumber;
        Haptic(kMediumImpact);
        PlaySound(SFXPath::Merge, 0, 0.9f + 0.1f * static_cast<float>(_comboNumber));
        co_await OnBallsMerging(_mergeEvent);
        // Once the host says no more, the rest of this chain is not reported.
        if (comboReports > 0) comboReports = _events.comboCount.Ask().value_or(comboReports);
    }
    if (_comboNumber >= 2) {
        PlaySound(SFXPath::ComboVoicePath(_comboNumber), 0, 1);
        if (BoardView* view = View()) view->ShowComboNumber(_comboNumber);
    }
    // The score lands when the spark reaches the lucky-draw bar.
    Engine::Ref<GameController> self(this);
    auto addScore = [self, chainScore] {
        if (GameController* c = self.Get()) c->AddScore(chainScore);
    };
    if (BoardView* view = View()) view->ShowCombineAddExpFX(chainPos, addScore);
    else Engine::Delay(GetNode(), kChainScoreDelay, addScore);
    AddGuideBallNum(_comboNumber);
    _isOnMerging = false;
}

Engine::Routine GameController::OnBallsMerging(BallMergeEvent order) {
    GameBallBase* survivor = order.host.Get();
    GameBallBase* absorbed = order.other.Get();
    if (!survivor || !absorbed) co_return;
    // The lower ball survives; at equal heights the reporting ball does.
    if (absorbed->LocalPosition().y < survivor->LocalPosition().y) std::swap(survivor, absorbed);
    absorbed->MergeToPos(survivor->LocalPosition());
    const BallConfig* next = _gameConfig && survivor->Config() ? _gameConfig->balls.GetNext(survivor->Config()->id) : nullptr;
    if (!next) {
        co_await Engine::NextFrame();
        co_return;
    }
    Engine::ContactPoint2D contact;
    const auto& contacts = order.collision.Contacts();
    if (contacts.size() == 1) {
        contact = contacts[0];
    } else {
        const std::string survivorName = survivor->Name();
        for (const auto& c : contacts)
            if (Engine::Collider2D* col = c.Collider(); col && col->GetNode() && col->GetNode()->Name() == survivorName) {
                contact = c;
                break;
            }
    }
    if (BoardView* view = View(); view && survivor->Config()) view->ShowScore(survivor->Config()->score, survivor->Position());
    const float settle = survivor->Upgrade(*next, GenUid(), contact);
    ShowMergeLight(survivor);
    Engine::Ref<GameBallBase> kept(survivor);
    co_await Engine::WaitForSeconds(settle);
    if (GameBallBase* ball = kept.Get()) CheckWinState(ball);
}

// ---------------------------------------------------------------- after a merge

void GameController::CheckWinState(GameBallBase* ball) {
    const int value = ball->Value();
    _mergedValue = std::max(_mergedValue, value);
    _events.valueReached.Send(value);
    if (value >= MAX_BALL_VALUE) Add2048Num();
    if (_levelConfig && _mergedValue >= _levelConfig->targetValue) {
        _targetConfig = ball->Config();
        _targetPos = ball->Position();
        const BallConfig target = _targetConfig ? *_targetConfig : BallConfig{};
        if (value >= MAX_BALL_VALUE) {
            SaveBallToPool(ball);
            UserMan::Instance().AddActionNumber(0, 1);
        }
        OnGameWin(target, _targetPos);
    }
}

void GameController::Add2048Num() {
    // A count read from a damaged save may stand at the int maximum: it stops there.
    if (int& goals = UserMan::Instance().UserData().totalGoalNum; goals < std::numeric_limits<int>::max()) ++goals;
    Engine::Ref<GameController> self(this);
    Vendor::Instance().Report2048([self] {
        if (GameController* c = self.Get()) c->Update2048Num();
    });
}

void GameController::Update2048Num() {
    if (BoardView* view = View()) view->SetGoalNumber(Vendor::Instance().Get2048Count());
}

void GameController::DebugAdd2048() { Add2048Num(); }

void GameController::AddGuideBallNum(int num) {
    if (!Vendor::Instance().GuideWithdrawEnabled() || UserMan::Instance().IsGuideBallFinished()) return;
    _guideBallNum += num;
    const int left = Vendor::Instance().GuideWithdrawFirstNum() - _guideBallNum;
    if (left <= 0) {
        SetGuideBallFinished();
        return;
    }
    _events.guideMoneyWanted.Send(Vendor::Instance().GuideWithdrawReward(), left);
}

void GameController::SetGuideBallFinished() {
    UserMan::Instance().SetGuideBallFinished(true);
    if (BoardView* view = View()) view->OnGuideFinished();
    _events.guideFinished.Send();
}

// ---------------------------------------------------------------- effects

void GameController::ShowMergeLight(GameBallBase* ball) {
    if (!ball) return;
    if (BoardView* view = View()) view->ShowMergeLight(*ball);
}

void GameController::ShowBubble(Engine::Vec3 worldPos) {
    if (!_fxBubble) _fxBubble = Engine::Ref<FxBubble>(FxBubble::Create(_fxNode.Get()));
    if (FxBubble* bubble = _fxBubble.Get()) bubble->Show(worldPos);
}

void GameController::ShowFXHitSparks(Engine::Vec2 pos) {
    Engine::Node* window = _window.Get();
    Engine::Node* sparks = window ? window->Find("fx_hit_sparks") : nullptr;
    if (!sparks) return;
    sparks->SetWorldPosition({pos.x, pos.y, sparks->WorldPosition().z});
    sparks->SetActive(true);
    if (auto* particles = sparks->GetComponent<Engine::ParticleSystem>()) particles->Play(true);
}

void GameController::ShowTXBubble(Engine::Vec2 localPos) {
    if (BoardView* view = View()) view->ShowTXBubble(localPos);
}

}  // namespace Game
