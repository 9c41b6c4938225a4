// The board half of the game controller: creation, physics parameters, the level scene, the
// ball list with its pool and ids, spawning, touch input, aiming and dropping, the per-frame
// pass and saving the board.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "audio/SFXPath.h"
#include "audio/SoundMan.h"
#include "engine/assets/SpriteAtlas.h"
#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Settings.h"
#include "engine/input/CanvasScaler.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "framework/res/GRes.h"
#include "framework/res/ResMan.h"
#include "gameplay/FxMergeLightPool.h"
#include "config/G.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "gameplay/GameLevelBase.h"
#include "gameplay/GamePointNodeBase.h"
#include "player/UserMan.h"
#include "ui/UIMan.h"

namespace Game {

using Engine::Vec2;
using Engine::Vec3;

namespace {

Engine::Node* Child(Engine::Node* window, const char* name) {
    return window ? window->Find(name) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- creation

GameController::GameController() {
    _balls.reserve(kBallCapacity);
    _poolBalls.reserve(kBallCapacity);
    _disposedBalls.reserve(10);
    _mergeList.reserve(10);
    _gameConfig = GameConfig::Shared();
    _atlas = GKIT::ResMan::LoadSpriteAtlas(G::Address::AtlasGameMain);
    _ballPrefab = GKIT::ResMan::LoadTemplate(G::Address::GameBall);
    if (!_atlas) Engine::Log::Warning(std::string("GameController: no atlas \"") + G::Address::AtlasGameMain + "\"");
    if (!_ballPrefab) Engine::Log::Error(std::string("GameController: no ball template \"") + G::Address::GameBall + "\"");
    if (_gameConfig) _luckyDrawTotalScore = _gameConfig->luckydrawTotalScore;
}

GameController::~GameController() = default;

GameController* GameController::CreateOn(Engine::Node* window, BoardView* view, const Engine::Object* viewOwner) {
    if (!window || window->IsDestroying()) return nullptr;
    auto* controller = window->AddComponent<GameController>();
    _instance = Engine::Ref<GameController>(controller);
    controller->_window = Engine::Ref<Engine::Node>(window);
    if (view && viewOwner) {
        controller->_view = view;
        controller->_viewOwner = Engine::Ref<const Engine::Object>(viewOwner);
    } else {
        Engine::Log::Warning("GameController: no board view on \"" + window->Name() +
                             "\"; the board plays without scores, target or transitions on screen");
    }
    controller->_levelNode = Engine::Ref<Engine::Node>(Child(window, "level_node"));
    controller->_ballNode = Engine::Ref<Engine::Node>(Child(window, "ball_node"));
    controller->_pointerNode = Engine::Ref<Engine::Node>(Child(window, "pointer_node"));
    controller->_groundNode = Engine::Ref<Engine::Node>(Child(window, "ground_node"));
    controller->_fxNode = Engine::Ref<Engine::Node>(Child(window, "fx"));
    if (!controller->_levelNode || !controller->_ballNode)
        Engine::Log::Error("GameController: the window \"" + window->Name() + "\" has no level_node or ball_node");
    // Saves copy the level, the score and the balls in play from here.
    UserMan::Instance().SetPlayStateSource([ref = Engine::Ref<GameController>(controller)]() {
        std::optional<UserMan::PlayState> state;
        if (GameController* c = ref.Get()) state = UserMan::PlayState{c->CurLevelId(), c->Score(), c->OutputBallInfo()};
        return state;
    });
    controller->InstallLevelFlow();
    return controller;
}

void GameController::OnDestroy() {
    if (_instance.Get() == this) _instance.Reset();
}

void GameController::Update() {
    UpdateAllBalls();
    OnInputCheck();
}

// ---------------------------------------------------------------- configuration and sprites

const BallConfig* GameController::GetBallConfig(int id) const {
    return _gameConfig ? _gameConfig->balls.Get(id) : nullptr;
}

const BallConfig* GameController::GetBallConfigByValue(int value) const {
    return _gameConfig ? _gameConfig->balls.GetByValue(value) : nullptr;
}

std::shared_ptr<const Engine::Sprite> GameController::GetSprite(const std::string& name) const {
    return _atlas ? _atlas->GetSprite(name) : nullptr;
}

namespace {

template <class Find>
std::shared_ptr<const Engine::Sprite> Kept(std::unordered_map<int, std::shared_ptr<const Engine::Sprite>>& kept,
                                          int value, Find find) {
    if (auto it = kept.find(value); it != kept.end()) return it->second;
    auto sprite = find();
    if (sprite) kept.emplace(value, sprite);  // a missing one is asked again (and reported) next time
    return sprite;
}

}  // namespace

std::shared_ptr<const Engine::Sprite> GameController::GetBallSprite(int value) const {
    return Kept(_ballSprites, value, [&] { return GetSprite("ball_n" + std::to_string(value) + "a"); });
}

std::shared_ptr<const Engine::Sprite> GameController::GetNumberSprite(int value) const {
    return Kept(_numberSprites, value, [&] { return GetSprite("txt_" + std::to_string(value)); });
}

// ---------------------------------------------------------------- physics parameters

namespace {
enum Param { kGroundFriction, kGroundBounce, kBallFriction, kBallBounce, kGravity };
}

void GameController::LoadPhysicParams() {
    auto& s = Engine::Settings::Instance();
    _groundFriction = s.GetFloat(K_GROUND_FRICTION, kDefaultGroundFriction);
    _groundBounce = s.GetFloat(K_GROUND_BOUNCE, kDefaultGroundBounce);
    _ballFriction = s.GetFloat(K_BALL_FRICTION, kDefaultBallFriction);
    _ballBounce = s.GetFloat(K_BALL_BOUNCE, kDefaultBallBounce);
    _gravityScale = s.GetFloat(K_GRAVITY_SCALE, kDefaultGravityScale);
}

void GameController::SavePhysicParams() {
    auto& s = Engine::Settings::Instance();
    s.SetFloat(K_GROUND_FRICTION, _groundFriction);
    s.SetFloat(K_GROUND_BOUNCE, _groundBounce);
    s.SetFloat(K_BALL_FRICTION, _ballFriction);
    s.SetFloat(K_BALL_BOUNCE, _ballBounce);
    s.SetFloat(K_GRAVITY_SCALE, _gravityScale);
    s.SaveSoon();
}

void GameController::ApplyPhysicParam(int which, bool save) {
    GameController* c = Instance();
    if (!c) return;
    bool applied = false;
    switch (which) {
        case kGroundFriction:
            if ((applied = c->_groundMaterial != nullptr)) c->_groundMaterial->SetFriction(_groundFriction);
            break;
        case kGroundBounce:
            if ((applied = c->_groundMaterial != nullptr)) c->_groundMaterial->SetBounciness(_groundBounce);
            break;
        case kBallFriction:
            if ((applied = c->_ballMaterial != nullptr)) c->_ballMaterial->SetFriction(_ballFriction);
            break;
        case kBallBounce:
            if ((applied = c->_ballMaterial != nullptr)) c->_ballMaterial->SetBounciness(_ballBounce);
            break;
        case kGravity:
            // Stored only: every ball sets its own gravity scale when it is initialised, so the
            // template's value never reaches the board.
            applied = true;
            break;
    }
    if (applied && save) SavePhysicParams();
}

void GameController::SetGroundFriction(float v) { _groundFriction = v; ApplyPhysicParam(kGroundFriction, true); }
void GameController::SetGroundBounce(float v) { _groundBounce = v; ApplyPhysicParam(kGroundBounce, true); }
void GameController::SetBallFriction(float v) { _ballFriction = v; ApplyPhysicParam(kBallFriction, true); }
void GameController::SetBallBounce(float v) { _ballBounce = v; ApplyPhysicParam(kBallBounce, true); }
void GameController::SetGravityScale(float v) { _gravityScale = v; ApplyPhysicParam(kGravity, true); }

void GameController::InitPhysicParams() {
    // Every copy of the ball template shares the material its template made, so any ball's body
    // leads to it.
    if (!_ballMaterial) {
        for (const auto& list : {&_balls, &_poolBalls})
            for (const auto& ref : *list)
                if (GameBallBase* ball = ref.Get(); ball && ball->Body() && !_ballMaterial)
                    _ballMaterial = ball->Body()->SharedMaterial();
    }
    if (GameLevelBase* level = _curGameLevel.Get())
        if (Engine::Node* ground = level->GroundNode()) {
            if (auto* body = ground->GetComponent<Engine::Rigidbody2D>(); body && body->SharedMaterial())
                _groundMaterial = body->SharedMaterial();
            else if (auto* collider = ground->GetComponent<Engine::Collider2D>())
                _groundMaterial = collider->SharedMaterial();
        }
    LoadPhysicParams();
    SetPhysicParams(false);
}

void GameController::SetPhysicParams(bool save) {
    for (int p = kGroundFriction; p <= kGravity; ++p) ApplyPhysicParam(p, false);
    if (save) SavePhysicParams();
}

void GameController::ResetPhysicParams() {
    _groundFriction = kDefaultGroundFriction;
    _groundBounce = kDefaultGroundBounce;
    _ballFriction = kDefaultBallFriction;
    _ballBounce = kDefaultBallBounce;
    _gravityScale = kDefaultGravityScale;
    SetPhysicParams(true);
}

// ---------------------------------------------------------------- level scene

void GameController::LoadGameLevel() {
    if (GameLevelBase* level = _curGameLevel.Get()) {
        level->HideWarning();
        return;
    }
    GameLevelBase* level = View() ? View()->LoadGameLevel(kLevelSceneNumber)
                                  : GameLevelBase::Create(_levelNode.Get(), kLevelSceneNumber);
    if (!level) return;
    _curGameLevel = Engine::Ref<GameLevelBase>(level);
    // The floor sits at the bottom of the fitted screen.
    if (Engine::Node* ground = _groundNode.Get()) {
        const float fitHeight = UIMan::HasInstance() ? UIMan::Instance().FitScreenSize().y
                                                     : Engine::CanvasScaler::kReferenceResolution.y;
        const Vec3 g = ground->LocalPosition();
        if (Engine::Node* floor = level->GroundNode()) floor->SetLocalPosition({g.x, g.y - fitHeight / 2, 0});
    }
    if (Engine::Node* n = level->WarningNode()) _warningPos = n->AnchoredPosition();
    if (Engine::Node* n = level->DeadNode()) _deadPos = n->AnchoredPosition();
    level->HideWarning();
    SoundMan::Instance().PlayMusic(SFXPath::GetPath("bgm_1"));
    if (BoardView* view = View()) view->UpdateLocalLuckyDraw(true);
}

// ---------------------------------------------------------------- ids and spawning

int GameController::GenUid() {
    if (_bid == std::numeric_limits<int>::max()) _bid = 1;
    else ++_bid;
    return _bid;
}

GameBallBase* GameController::CreateNewBall(int id) {
    const BallConfig* row = GetBallConfig(id);
    if (!row || !_ballPrefab || !_ballNode) return nullptr;
    Engine::Node* copy = GKIT::GRes::System().Instantiate(*_ballPrefab, _ballNode.Get());
    if (!copy) return nullptr;
    auto* ball = GKIT::UI::UIElementBase::Create<GameBallBase>(copy);
    if (!ball) return nullptr;
    ball->Controller = Engine::Ref<GameController>(this);
    ball->SetLocalPosition(_startPos.XY());
    ball->SetPhysicsEnabled(false);
    ball->InitWithData(*row, GenUid(), false);
    if (!_ballMaterial && ball->Body()) {
        // The first ball brings the template's shared material: tune it now.
        _ballMaterial = ball->Body()->SharedMaterial();
        ApplyPhysicParam(kBallFriction, false);
        ApplyPhysicParam(kBallBounce, false);
    }
    return ball;
}

GameBallBase* GameController::GetBallFromPool(int id) {
    const BallConfig* row = GetBallConfig(id);
    while (!_poolBalls.empty() && !_poolBalls.back()) _poolBalls.pop_back();
    if (_poolBalls.empty() || !row) return nullptr;
    GameBallBase* ball = _poolBalls.back().Get();
    _poolBalls.pop_back();
    ball->SetActive(true);
    ball->SetScale(1);
    ball->InitWithData(*row, GenUid(), false);
    return ball;
}

GameBallBase* GameController::FetchBall(int id) {
    GameBallBase* ball = GetBallFromPool(id);
    if (!ball) ball = CreateNewBall(id);
    if (ball) {
        _balls.emplace_back(ball);
        ball->SetOnBoard(true);
    }
    return ball;
}

GameBallBase* GameController::GetNextBall(int id) {
    if (id == 0) {
        if (!_levelConfig || _levelConfig->dropValues.empty()) return nullptr;
        const auto& drops = _levelConfig->dropValues;
        const int index = _balls.empty() ? 0 : Engine::Random::Global().Range(0, static_cast<int>(drops.size()));
        const BallConfig* row = GetBallConfigByValue(drops[static_cast<size_t>(index)]);
        id = row ? row->id : 1;
    }
    return FetchBall(id);
}

void GameController::NewBallEnter() {
    GameBallBase* ball = GetNextBall(0);
    if (!ball) return;
    const Vec2 enter = _curGameLevel ? _curGameLevel->EnterPos() : Vec2{};
    Engine::Ref<GameBallBase> ref(ball);
    _enteringUid = ball->UID;
    ball->Enter(enter, [this, ref] {
        GameBallBase* b = ref.Get();
        if (!b) return;
        if (_enteringUid == b->UID) _enteringUid = 0;
        _curBall = ref;
        if (_state == GameState::Win || _state == GameState::Lose) {
            SaveBallToPool(b);
            _curBall.Reset();
        }
    });
}

void GameController::SaveBallToPool(GameBallBase* ball) {
    if (!ball) return;
    ball->Restored();
    ball->SetOnBoard(false);
    for (auto it = _balls.begin(); it != _balls.end(); ++it)
        if (it->Get() == ball) {
            _balls.erase(it);
            break;
        }
    _poolBalls.emplace_back(ball);
    ball->SetLocalPosition(_startPos.XY());
}

void GameController::CollectBall(GameBallBase* ball) {
    if (ball) _disposedBalls.emplace_back(ball);
}

int GameController::BallNameToUID(const std::string& name) {
    if (name.empty()) return -1;
    std::string rest = name;
    for (auto at = rest.find("ball_"); at != std::string::npos; at = rest.find("ball_")) rest.erase(at, 5);
    int uid = 0;
    const char* end = rest.data() + rest.size();
    const auto [ptr, ec] = std::from_chars(rest.data(), end, uid);
    if (ec != std::errc() || ptr != end || rest.empty()) return -1;
    return uid;
}

GameBallBase* GameController::BallOf(const Engine::Collider2D* collider) const {
    GameBallBase* ball = collider ? collider->Owner<GameBallBase>() : nullptr;
    return ball && ball->OnBoard() && ball->Controller.Get() == this ? ball : nullptr;
}

std::vector<GameBallBase*> GameController::Balls() const {
    std::vector<GameBallBase*> out;
    out.reserve(_balls.size());
    for (const auto& ref : _balls)
        if (GameBallBase* b = ref.Get()) out.push_back(b);
    return out;
}

GameBallBase* GameController::CurBall() const { return _curBall.Get(); }

// ---------------------------------------------------------------- input, aiming, dropping

void GameController::OnInputCheck() {
    if (_state != GameState::Playing || Engine::Input::IsPointerOverUI() || Engine::Input::TouchCount() == 0) return;
    const Engine::Touch touch = Engine::Input::GetTouch(0);
    if (Engine::Input::IsPointerOverUI(touch.fingerId)) return;
    Engine::Node* ballNode = _ballNode.Get();
    if (!ballNode) return;
    Engine::CanvasScaler* camera = UIMan::HasInstance() ? UIMan::Instance().UICamera() : nullptr;
    if (!camera) camera = ballNode->GetComponentInParent<Engine::CanvasScaler>();
    if (!camera) return;
    _touchPos = ballNode->InverseTransformPoint(camera->ScreenToWorld(touch.position));
    switch (touch.phase) {
        case Engine::TouchPhase::Began:
        case Engine::TouchPhase::Moved: OnDrag(_touchPos); break;
        case Engine::TouchPhase::Ended:
        case Engine::TouchPhase::Canceled: OnRelease(_touchPos); break;
        case Engine::TouchPhase::Stationary: break;
    }
}

void GameController::OnDrag(Vec2 pos) {
    GameBallBase* ball = _curBall.Get();
    if (!ball) return;
    _isMouseDown = true;
    if (_skillType != SkillType::None) return;
    // No clamping while aiming: the release brings the ball inside the box.
    ball->SetLocalPosition({pos.x, ball->LocalPosition().y});
    if (GamePointNodeBase* pointer = _pointNode.Get()) {
        pointer->MovePoint(pos.x);
        pointer->RefreshSight();
    }
}

void GameController::OnRelease(Vec2 /*pos*/) {
    if (!_isMouseDown) return;
    _isMouseDown = false;
    if (_skillType == SkillType::Hammer) {
        OnHammerMouseUp();
        return;
    }
    if (GameBallBase* ball = _curBall.Get()) {
        PlaySound(SFXPath::Fire, 0, 1);
        BringInsideBox(ball);
        ball->SetPhysicsEnabled(true);
        ball->SetDropProtected(true);
        _curBall.Reset();
        if (_state == GameState::Playing) NewBallEnter();
    }
    if (GamePointNodeBase* pointer = _pointNode.Get()) pointer->StopMovePoint();
}

void GameController::BringInsideBox(GameBallBase* ball) {
    // The aim may go past the walls (on a wide screen far past them), but the ball falls between
    // them: released beyond or inside a wall, it would be pushed out of the box and leave the board.
    GameLevelBase* level = _curGameLevel.Get();
    const auto inside = level ? level->Inside(_ballNode.Get()) : std::nullopt;
    if (!inside) return;
    const float r = GameBallBase::kColliderScale * ball->Radius();
    const float lo = inside->Min().x + r, hi = inside->Max().x - r;
    const Vec2 at = ball->LocalPosition();
    const float x = lo <= hi ? std::clamp(at.x, lo, hi) : inside->Center().x;
    if (x != at.x) ball->SetLocalPosition({x, at.y});
}

void GameController::ResetSights() {
    if (_pointNode) return;
    Engine::Node* node = _pointerNode.Get();
    if (!node) return;
    auto* pointer = GKIT::UI::UIElementBase::Create<GamePointNodeBase>(node);
    if (!pointer) return;
    _pointNode = Engine::Ref<GamePointNodeBase>(pointer);
    pointer->SetAnchorDrop(_curGameLevel ? _curGameLevel->EnterPos().y : 0.0f);
}

// ---------------------------------------------------------------- per-frame pass

void GameController::UpdateAllBalls() {
    if (_state == GameState::Lose) return;
    _warningCount = 0;
    // Indexes, not iterators: a ball's step may lose the level, which may touch the list.
    for (size_t i = 0; i < _balls.size(); ++i) {
        GameBallBase* ball = _balls[i].Get();
        if (!ball || ball->WillDisposed() || !ball->PhysicsEnabled()) continue;
        ball->Tick();
        if (_state != GameState::Playing || ball->DropProtected()) continue;
        const float top = ball->Top();
        if (top > _warningPos.y) {
            ++_warningCount;
            if (top > _deadPos.y) OnGameLose();
        }
    }
    if (GameLevelBase* level = _curGameLevel.Get()) {
        if (_warningCount > 0) level->ShowWarning();
        else level->HideWarning();
    }
    if (!_disposedBalls.empty()) {
        // Taken first: pooling a ball may hand in more.
        auto disposed = std::move(_disposedBalls);
        _disposedBalls.clear();
        for (const auto& ref : disposed)
            if (GameBallBase* ball = ref.Get()) SaveBallToPool(ball);
    }
    EnsureWaitingBall();
}

bool GameController::IsBallEntering() const {
    if (_enteringUid == 0) return false;
    for (const auto& ref : _balls)
        if (const GameBallBase* ball = ref.Get(); ball && ball->UID == _enteringUid)
            return !ball->WillDisposed() && !ball->PhysicsEnabled();
    return false;
}

void GameController::EnsureWaitingBall() {
    // While playing, a ball always waits at the drop point or is on its way there. A ball taken
    // from the drop point by anything but the player's release would otherwise leave the player
    // nothing to drop, for ever.
    if (_state != GameState::Playing) return;
    if (const GameBallBase* waiting = _curBall.Get()) {
        const bool onBoard = waiting->GetNode()->ActiveSelf() && !waiting->WillDisposed() &&
                             std::any_of(_balls.begin(), _balls.end(), [waiting](const auto& r) { return r.Get() == waiting; });
        if (onBoard) return;
        _curBall.Reset();
    }
    if (IsBallEntering() || _isOnMerging || !_mergeList.empty() || !_disposedBalls.empty()) return;
    if (!_reportedNoWaitingBall) {
        Engine::Log::Warning("GameController: no ball was waiting at the drop point; the next one enters");
        _reportedNoWaitingBall = true;
    }
    NewBallEnter();
    if (IsBallEntering()) _reportedNoWaitingBall = false;
}

// ---------------------------------------------------------------- saving the board

std::vector<UserBallInfo> GameController::OutputBallInfo() const {
    std::vector<UserBallInfo> out;
    for (const auto& ref : _balls) {
        GameBallBase* ball = ref.Get();
        if (!ball || !ball->PhysicsEnabled() || !ball->Config()) continue;
        UserBallInfo info;
        info.id = ball->Config()->id;
        info.SetLocalPosition(ball->LocalPosition());
        out.push_back(info);
    }
    return out;
}

size_t GameController::MaxRestoredBalls() const {
    // Balls lying apart in the box each hold a square of side r·√2 inside their circle that no
    // other ball's square overlaps, so at most (box area) / 2r² of the smallest ball fit. Real
    // piles pack far looser (hexagonal packing reaches 0.29 of the area over r²), so a board
    // played for real stays well below this; only a damaged or forged save reaches it.
    float smallest = 0;
    if (_gameConfig)
        for (const BallConfig& row : _gameConfig->balls.datas)
            if (row.radius > 0 && (smallest == 0 || row.radius < smallest)) smallest = row.radius;
    std::optional<Engine::Rect> box;
    if (GameLevelBase* level = _curGameLevel.Get()) box = level->Inside(_ballNode.Get());
    if (!box && _ballNode) box = Engine::Rect{{}, _ballNode->Size()};
    if (!box || smallest <= 0) return kBallCapacity;
    const float r = GameBallBase::kColliderScale * smallest;
    return static_cast<size_t>(box->size.x * box->size.y / (2 * r * r));
}

void GameController::InitBallInfo(const std::vector<UserBallInfo>& list, bool continueLevel) {
    if (continueLevel) return;
    _restoredOverfull = false;
    const size_t most = MaxRestoredBalls();
    // A damaged save may hold any number: a ball far outside the world is left out rather than
    // handed to the physics.
    auto possible = [](const UserBallInfo& info) {
        return std::isfinite(info.x) && std::isfinite(info.y) && std::abs(info.x) <= kSavedPositionLimit &&
               std::abs(info.y) <= kSavedPositionLimit;
    };

    // The floor sits at the bottom of the screen and a short screen lowers the box's top, so a
    // board saved on a taller screen lies lower than this box's floor. It is raised as a whole
    // until its lowest ball stands on this floor: every ball keeps its height above the floor and
    // its place in the pile, and is kept between the walls. A board that already stands on the
    // floor comes back where it was.
    GameLevelBase* level = _curGameLevel.Get();
    const std::optional<Engine::Rect> box = level ? level->Inside(_ballNode.Get()) : std::nullopt;
    const std::optional<float> top = level ? level->TopIn(_ballNode.Get()) : std::nullopt;
    // Deeper under this floor than any screen's floor lies is damage, not another screen.
    const float floorY = box ? box->Min().y : 0.0f;
    auto tooDeep = [&](const UserBallInfo& info) { return box && info.y < floorY - kFloorsApart; };
    float raise = 0;
    if (box) {
        float lowest = std::numeric_limits<float>::infinity();
        for (const UserBallInfo& info : list)
            if (const BallConfig* row = possible(info) && !tooDeep(info) ? GetBallConfig(info.id) : nullptr)
                lowest = std::min(lowest, info.y - GameBallBase::kColliderScale * row->radius);
        if (std::isfinite(lowest) && lowest < floorY - kRestoreSlack) raise = floorY - lowest;
    }

    size_t beyond = 0, inside = 0, overTop = 0;
    struct Placed {
        Vec2 at;
        float radius;
    };
    std::vector<Placed> placed;
    placed.reserve(std::min(list.size(), most));
    for (const UserBallInfo& info : list) {
        const size_t restored = placed.size();
        if (restored >= most) {
            ++beyond;
            continue;
        }
        if (!possible(info) || tooDeep(info)) {
            Engine::Log::Warning("GameController: a saved ball at an impossible position was left out");
            continue;
        }
        const BallConfig* row = GetBallConfig(info.id);
        GameBallBase* ball = nullptr;
        Vec2 at = info.GetLocalPosition() + Vec2{0, raise};
        if (row) {
            const float r = GameBallBase::kColliderScale * row->radius;
            if (box && raise > 0) {
                // Between the walls; a ball a wall moved is lifted off the balls it would lie in.
                const float lo = box->Min().x + r, hi = box->Max().x - r;
                const float x = lo <= hi ? std::clamp(at.x, lo, hi) : box->Center().x;
                if (x != at.x) {
                    at.x = x;
                    for (size_t pass = 0; pass <= placed.size(); ++pass) {
                        bool lifted = false;
                        for (const Placed& p : placed) {
                            const float apart = GameBallBase::kColliderScale * p.radius + r;
                            const float dx = at.x - p.at.x;
                            if (std::abs(dx) >= apart || Vec2::Distance(p.at, at) >= apart) continue;
                            at.y = p.at.y + std::sqrt(apart * apart - dx * dx);
                            lifted = true;
                        }
                        if (!lifted) break;
                    }
                }
            }
            // A raised board whose ball would stand above the box's top does not fit this box:
            // it is full, and is lost as a full box is once play starts.
            if (raise > 0 && top && at.y + r > *top + kRestoreSlack) {
                ++overTop;
                continue;
            }
            // Balls on a real board lie on one another, never deep in one another: a ball growing
            // from a merge overlaps its neighbours by the growth only, less than the smallest
            // radius. A centre inside another ball is damage, and would burst the pile apart.
            const bool deepInAnother = std::any_of(placed.begin(), placed.end(), [&](const Placed& p) {
                return Vec2::Distance(p.at, at) < std::max(p.radius, row->radius);
            });
            if (deepInAnother) {
                ++inside;
                continue;
            }
            ball = FetchBall(info.id);
        }
        if (!ball) {
            Engine::Log::Warning("GameController: a saved ball with the unknown id " + std::to_string(info.id) +
                                 " was left out");
            continue;
        }
        ball->SetLocalPosition(at);
        ball->SetPhysicsEnabled(true);
        placed.push_back({at, row->radius});
    }
    if (raise > 0)
        Engine::Log::Info("GameController: the saved board stood lower than this floor; raised by " +
                          std::to_string(static_cast<int>(std::lround(raise))));
    if (overTop > 0) {
        Engine::Log::Warning("GameController: " + std::to_string(overTop) +
                             " saved balls do not fit under the top of this screen's box; the box is full");
        _restoredOverfull = true;
    }
    if (inside > 0)
        Engine::Log::Warning("GameController: " + std::to_string(inside) +
                             " saved balls lying deep in other saved balls were left out");
    if (beyond > 0)
        Engine::Log::Warning("GameController: the saved board holds more balls than the box can; " +
                             std::to_string(beyond) + " beyond the first " + std::to_string(most) + " were left out");
}

void GameController::DebugSetCurrentBallValue(int value) {
    GameBallBase* ball = _curBall.Get();
    const BallConfig* row = GetBallConfigByValue(value);
    if (ball && row) ball->Upgrade(*row, GenUid(), Engine::ContactPoint2D{});
}

}  // namespace Game
