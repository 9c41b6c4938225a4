#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsMaterial2D.h"
#include "config/BallConfig.h"
#include "config/GameConfig.h"
#include "config/LevelConfig.h"
#include "gameplay/BoardEvents.h"
#include "gameplay/BoardView.h"
#include "player/UserData.h"

namespace Engine {
class Node;
class Rigidbody2D;
class SpriteAtlas;
class TemplateAsset;
struct Sprite;
}  // namespace Engine

namespace Game {

class FxBomb;
class FxBubble;
class FxHammer;
class FxMergeLightPool;
class GameBallBase;
class GameLevelBase;
class GamePointNodeBase;

enum class GameState { Enter = 0, Playing = 1, Win = 2, Lose = 3 };
enum class SkillType { None = 0, Hammer = 1, Bomb = 2 };

// One merge order: `host` reported touching `other` while both carried `value`.
struct BallMergeEvent {
    Engine::Ref<GameBallBase> host;
    Engine::Ref<GameBallBase> other;
    Engine::Collision2D collision;  // a copy: its colliders read as empty once gone
    int value = -1;
    // The balls' ids when the order was made. The pool hands a ball out again under a new id, so
    // an id that changed means the ball left play (merged away, pooled, upgraded) since.
    int hostUid = 0;
    int otherUid = 0;
    std::string key;  // "{larger uid}_{smaller uid}", the same from either side of one contact

    // False once either ball is gone, has left play since the order was made, is out of play
    // (waiting at the drop point, entering, pooled), is merging away, or no longer carries `value`.
    bool CanMerge() const;
};

// The game-play controller on the main window: the board (level scene, balls, pool, spawning,
// aiming, dropping, the per-frame pass, saving the board), the merges with their combos, and the
// level flow (level starts, the score, winning and losing). One exists per process.
class GameController final : public Engine::Component {
public:
    static constexpr int kBallCapacity = 50;
    static constexpr int kLevelSceneNumber = 1;
    static constexpr int MAX_BALL_VALUE = 2048;
    static constexpr float kHapticQuietSeconds = 0.3f;
    static constexpr float kChainScoreDelay = 0.7f;
    static inline const Engine::Vec3 kStartPos{0.0f, 1300.0f, 0.0f};
    // Saved balls beyond this distance from the board's centre are damage, not play.
    static constexpr float kSavedPositionLimit = 10000.0f;
    // How far a resting ball may lie in the floor or past the box's top (board units) and still count as inside.
    static constexpr float kRestoreSlack = 4.0f;
    // The floor sits at the bottom of the screen: between a 16:9 phone and the longest phone
    // (1080 × 3000) floors lie 540 units apart. A saved ball further under this floor is damage.
    static constexpr float kFloorsApart = 600.0f;

    // Stored-settings keys and defaults of the physics parameters.
    static constexpr const char* K_GROUND_FRICTION = "param_ground_friction";
    static constexpr const char* K_GROUND_BOUNCE = "param_ground_bounce";
    static constexpr const char* K_BALL_FRICTION = "param_ball_friction";
    static constexpr const char* K_BALL_BOUNCE = "param_ball_bounce";
    static constexpr const char* K_GRAVITY_SCALE = "param_gravity_scale";
    static constexpr float kDefaultGroundFriction = 1.0f;
    static constexpr float kDefaultGroundBounce = 0.0f;
    static constexpr float kDefaultBallFriction = 0.2f;
    static constexpr float kDefaultBallBounce = 0.45f;
    static constexpr float kDefaultGravityScale = 4.0f;

    GameController();
    ~GameController() override;

    // Adds the controller to the main window's node and registers it as the instance. The window
    // holds "level_node", "ball_node", "pointer_node", "ground_node" and "fx"; `view` shows what
    // the board asks for while `viewOwner` lives (without one the board plays and shows nothing,
    // which is logged once here).
    static GameController* CreateOn(Engine::Node* window, BoardView* view, const Engine::Object* viewOwner);
    // Opens the main window on the content layer and adds the controller to it; none when the
    // window cannot be opened.
    static GameController* Create();
    static GameController* Instance() { return _instance.Get(); }

    // What the board tells the managers. They subscribe at start-up, before any board exists.
    static BoardEvents& Events() { return _events; }
    // The window the board plays in; none once it is gone.
    BoardView* View() const { return _viewOwner ? _view : nullptr; }

    // ---- configuration and sprites
    const LevelConfig* GetLevelConfig() const { return _levelConfig; }
    void SetLevelConfig(const LevelConfig* config) { _levelConfig = config; }
    // The level on the board; 0 before the first start.
    int CurLevelId() const { return _levelConfig ? _levelConfig->id : 0; }
    const Engine::SpriteAtlas* Atlas() const { return _atlas.get(); }
    const BallConfig* GetBallConfig(int id) const;
    const BallConfig* GetBallConfigByValue(int value) const;
    std::shared_ptr<const Engine::Sprite> GetSprite(const std::string& name) const;
    std::shared_ptr<const Engine::Sprite> GetBallSprite(int value) const;
    std::shared_ptr<const Engine::Sprite> GetNumberSprite(int value) const;

    // ---- state
    GameState State() const { return _state; }
    void SetState(GameState state) { _state = state; }
    bool IsPlayingState() const { return _state == GameState::Playing; }
    SkillType CurSkillType() const { return _skillType; }

    // ---- physics parameters (stored settings; a setter applies and saves)
    static float GroundFriction() { return _groundFriction; }
    static float GroundBounce() { return _groundBounce; }
    static float BallFriction() { return _ballFriction; }
    static float BallBounce() { return _ballBounce; }
    static float GravityScale() { return _gravityScale; }
    static void SetGroundFriction(float v);
    static void SetGroundBounce(float v);
    static void SetBallFriction(float v);
    static void SetBallBounce(float v);
    static void SetGravityScale(float v);
    static void LoadPhysicParams();
    static void SavePhysicParams();
    void InitPhysicParams();
    void SetPhysicParams(bool save);
    void ResetPhysicParams();
    const Engine::PhysicsMaterial2DPtr& BallMaterial() const { return _ballMaterial; }
    const Engine::PhysicsMaterial2DPtr& GroundMaterial() const { return _groundMaterial; }

    // ---- board
    void LoadGameLevel();
    GameLevelBase* CurGameLevel() const { return _curGameLevel.Get(); }
    GamePointNodeBase* PointNode() const { return _pointNode.Get(); }
    Engine::Node* BallNode() const { return _ballNode.Get(); }
    Engine::Vec2 WarningPos() const { return _warningPos; }
    Engine::Vec2 DeadPos() const { return _deadPos; }
    int WarningCount() const { return _warningCount; }

    int GenUid();
    int Bid() const { return _bid; }
    void SetBid(int bid) { _bid = bid; }
    GameBallBase* CreateNewBall(int id);
    GameBallBase* GetBallFromPool(int id);
    GameBallBase* FetchBall(int id);
    GameBallBase* GetNextBall(int id = 0);
    void NewBallEnter();
    void SaveBallToPool(GameBallBase* ball);
    void CollectBall(GameBallBase* ball);
    static int BallNameToUID(const std::string& name);
    // The ball on the board whose collider this is, or null (a wall, a pooled ball).
    GameBallBase* BallOf(const Engine::Collider2D* collider) const;
    std::vector<GameBallBase*> Balls() const;
    size_t PoolCount() const { return _poolBalls.size(); }
    GameBallBase* CurBall() const;

    void OnInputCheck();
    void OnDrag(Engine::Vec2 pos);
    void OnRelease(Engine::Vec2 pos);
    Engine::Vec2 TouchPos() const { return _touchPos; }
    void ResetSights();
    void UpdateAllBalls();
    // True while the next ball plays its entering animation.
    bool IsBallEntering() const;

    std::vector<UserBallInfo> OutputBallInfo() const;
    void InitBallInfo(const std::vector<UserBallInfo>& list, bool continueLevel);
    // The most balls a saved board brings back: more than the box can hold of the smallest ball
    // lying apart, so no board played for real ever reaches it.
    size_t MaxRestoredBalls() const;
    void DebugSetCurrentBallValue(int value);

    // ---- merges
    // `host` touched `other` (a ball, found from the collider it touched).
    void OnBallsHit(GameBallBase* host, GameBallBase* other, const Engine::Collision2D& collision);
    bool IsBallMerge() const { return !_mergeList.empty(); }
    bool IsOnMerging() const { return _isOnMerging; }
    int ComboNumber() const { return _comboNumber; }
    int MergedValue() const { return _mergedValue; }
    void ShowMergeLight(GameBallBase* ball);
    void ShowFXHitSparks(Engine::Vec2 pos);
    void ShowTXBubble(Engine::Vec2 localPos);
    // The target bubble the ball guide points at, made under the window's "fx" on first use.
    void ShowBubble(Engine::Vec3 worldPos);
    void DebugAdd2048();
    void AddGuideBallNum(int num);
    void SetGuideBallFinished();
    int GuideBallNum() const { return _guideBallNum; }

    // ---- level flow: score, win and loss
    // The game score, progress towards the next lucky draw. The player record keeps it (its
    // `luckydrawScore`); the host's score replaces it whenever the host reports one.
    int Score() const;
    void SetScore(int value);
    void UpdateScore();
    void AddScore(int score);
    int LuckyDrawTotalScore() const { return _luckyDrawTotalScore; }
    void OnGameWin(const BallConfig& ballConfig, Engine::Vec3 ballPos);
    void OnGameLose();
    // Starts the level with that id on the saved board; an unknown id is logged and starts nothing.
    void StartLevel(int levelId);
    // `continueLevel`: the board stays as it is instead of being restored from the record.
    void StartLevel(const LevelConfig* config, bool continueLevel);
    void ShowTargetAnimation();
    void UpdateTargetIcon();
    void DebugSetGameWin();
    static constexpr float kEnterSeconds = 0.5f;
    static constexpr float kContinueEnterSeconds = 1.0f;
    static constexpr float kGameOverMaskSeconds = 1.5f;
    static constexpr float kSweepBallSeconds = 0.2f;
    static constexpr float kSweepEndSeconds = 0.05f;
    static constexpr float kMoveOutSeconds = 0.5f;
    static constexpr float kLoseIntervalSeconds = 0.4f;
    static constexpr float kWinIntervalSeconds = 1.0f;
    static constexpr int kGuideBallTarget = 32;
    // Clears the merge state of the previous level.
    void ResetMergeState();

    // ---- skills: the hammer smashes the ball the player taps, the bomb blows up to three
    static constexpr int kBombCount = 3;
    static constexpr const char* kTooFewBallsToast = "场内没有可消除的球球";
    static constexpr const char* kSkillVideoSource = "1";
    static constexpr int kHammerIconClick = 6;
    static constexpr int kBombIconClick = 7;
    static constexpr int kUseItemAction = 1;
    // A press on a skill button.
    void ReleaseSkill(SkillType type);
    void OnUseHammerSkill();
    void OnHammerMouseUp();
    // A hammer still raised when the level is lost is put away unused, its count kept.
    void PutAwayHammer();
    void OnUseBombSkill();
    void ShowHammer(Engine::Vec3 pos);
    // Without `isPlaySpine` the hammer is simply put away; with it the strike plays and `onHit`
    // runs at the moment of impact.
    void HideHammer(bool isPlaySpine, std::function<void()> onHit);
    void ShowBomb(int index, Engine::Vec3 from, Engine::Vec3 to, std::function<void()> onComplete);
    void ShowRedPacket();
    // The ball the hammer first hovers over: the highest value, ties to the later ball, never the
    // waiting one (unless it is the only ball).
    GameBallBase* GetHighestBall() const;
    // Up to `count` distinct balls that are not waiting at the drop point.
    std::vector<GameBallBase*> GetRandomBalls(int count) const;
    FxHammer* Hammer() const { return _fxHammer.Get(); }
    FxBomb* Bomb(int index) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void AddMergeOrder(GameBallBase* main, GameBallBase* sub, const Engine::Collision2D& collision);
    Engine::Routine OnMergeNextBalls();
    Engine::Routine OnBallsMerging(BallMergeEvent order);
    void CheckWinState(GameBallBase* ball);
    void Add2048Num();
    void Update2048Num();
    void PlayHitFeedback(const Engine::Collision2D& collision);
    void EnsureWaitingBall();
    void BringInsideBox(GameBallBase* ball);
    void PlaySound(const std::string& key, float delay, float pitch) const;
    void Haptic(int type) const;
    static void ApplyPhysicParam(int which, bool save);
    void InstallLevelFlow();
    void ContinueWin(const BallConfig& ballConfig, Engine::Vec3 ballPos);
    Engine::Routine OnGameOver();
    void OnGameOverClosed();
    void OnSweepMoveOut();
    void OnSweepComplete();
    Engine::Vec3 TargetBubblePos() const;
    void PlayCircleMask(GameBallBase& ball);
    void OfferSkillVideo(SkillType type);
    // Takes a ball a skill hit off the board: back to the pool, with the merge orders that still
    // name it. Nothing when it is no longer the ball `uid` named, is merging, or (with
    // `mustBeInPlay`) has left play.
    bool RemoveBallBySkill(const Engine::Ref<GameBallBase>& ref, int uid, bool mustBeInPlay);
    Engine::Vec3 BombButtonPos() const;

    static inline Engine::Ref<GameController> _instance;
    static inline BoardEvents _events;
    BoardView* _view = nullptr;
    Engine::Ref<const Engine::Object> _viewOwner;
    static inline float _groundFriction = kDefaultGroundFriction;
    static inline float _groundBounce = kDefaultGroundBounce;
    static inline float _ballFriction = kDefaultBallFriction;
    static inline float _ballBounce = kDefaultBallBounce;
    static inline float _gravityScale = kDefaultGravityScale;

    // board
    std::vector<Engine::Ref<GameBallBase>> _balls;  // each marked OnBoard while listed
    std::vector<Engine::Ref<GameBallBase>> _poolBalls;  // a stack: the back is the top
    std::vector<Engine::Ref<GameBallBase>> _disposedBalls;
    int _bid = 0;
    Engine::Ref<GameBallBase> _curBall;
    int _enteringUid = 0;  // the ball playing its entering animation, 0 when none
    bool _reportedNoWaitingBall = false;
    // The saved board held more than this screen's box: the level is lost once play starts.
    bool _restoredOverfull = false;
    Engine::Vec3 _startPos = kStartPos;
    std::shared_ptr<const Engine::TemplateAsset> _ballPrefab;
    std::shared_ptr<const Engine::SpriteAtlas> _atlas;
    // A ball's sprites by value, each found in the atlas once (a ball is reskinned at every upgrade).
    mutable std::unordered_map<int, std::shared_ptr<const Engine::Sprite>> _ballSprites, _numberSprites;
    std::shared_ptr<const GameConfig> _gameConfig;  // held: the level and ball rows point into it
    const LevelConfig* _levelConfig = nullptr;  // the level on the board, a row of _gameConfig
    Engine::Ref<GameLevelBase> _curGameLevel;
    Engine::Vec2 _warningPos, _deadPos;
    int _warningCount = 0;
    Engine::Ref<GamePointNodeBase> _pointNode;
    Engine::Vec2 _touchPos;
    bool _isMouseDown = false;
    SkillType _skillType = SkillType::None;
    GameState _state = GameState::Enter;
    Engine::Ref<Engine::Node> _window, _levelNode, _ballNode, _pointerNode, _groundNode, _fxNode;
    Engine::PhysicsMaterial2DPtr _ballMaterial, _groundMaterial;

    // merges
    Engine::Ref<FxBubble> _fxBubble;
    std::vector<BallMergeEvent> _mergeList;  // a stack: the back is the top
    std::unordered_set<uint64_t> _mergeKeys;  // the pairs waiting on the stack, for the duplicate test
    bool _isOnMerging = false;
    BallMergeEvent _mergeEvent;
    int _comboNumber = 0;
    bool _isHapticing = false;
    int _mergedValue = 0;
    const BallConfig* _targetConfig = nullptr;
    Engine::Vec3 _targetPos;
    int _guideBallNum = 0;

    // level flow
    int _luckyDrawTotalScore = 400;
    int _levelStarts = 0;  // tells a level start's delayed entry into play from a later start's

    // skills
    Engine::Ref<FxHammer> _fxHammer;
    Engine::Ref<FxBomb> _fxBombs[kBombCount];
};

}  // namespace Game
