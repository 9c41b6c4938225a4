#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "gameplay/BoardView.h"
#include "gameplay/FxMergeLightPool.h"
#include "gameplay/GameController.h"
#include "ui/WindowBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Image;
class Node;
class ParticleSystem;
class SkeletonAnimation;
struct Sprite;
class Text;
}  // namespace Engine

namespace Game {

class FxComboBingo;
class FxComboNumber;
class FxScore;
class GameLevelBase;
class GUIInfoData;
class UITextLabel;

// The full-screen window of the game: it hosts the level scene, the balls, the pointer and the
// effects, and carries the heads-up display (target, 2048 counter, money, lucky-draw progress,
// withdrawal prompt and hand hints, the menus and the skill buttons). The game controller is a
// component on its node. Opened once, when the level is first entered; it lives as long as the
// process.
class WindowGameMain final : public WindowBase, public BoardView {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    // The parts of the window that features of their own bring along. Each is set by the side
    // that provides it; while one is unset its nodes are there and do nothing.
    struct Features {
        // Binds the bullet screen and its menu toggle; `showBulletScreen(true)` shows and starts
        // the bullet screen, false hides it.
        std::function<void(Engine::Node* bulletScreen, Engine::Node* menuItem)> bindBulletScreen;
        std::function<void(Engine::Node* menuItem)> bindMenuItemTask;
        // Binds the flying bird on its host node; `showBird` makes it appear.
        std::function<void(Engine::Node* host)> bindBird;
        std::function<void()> showBird;
        // The settings popup and the three economy popups reached from this window.
        std::function<void()> openSettings;
        std::function<void()> openSignIn;
        std::function<void()> openLuckyDraw;
        std::function<void()> openFinalReward;
    };
    static inline Features features;

    static constexpr const char* kMoneyFormat = "{0}元";
    static constexpr float kMoneyRollSeconds = 1.0f;
    static constexpr float kTargetNumberHeight = 50.0f;
    static constexpr float kCombineFlySeconds = 0.6f;
    static constexpr float kCombineJumpPower = 60.0f;
    static constexpr float kCombineStartDelay = 0.1f;
    static constexpr float kCombineCallbackSeconds = 0.7f;
    static constexpr float kLuckyDrawFillSeconds = 0.3f;
    static constexpr float kMenuSlideSeconds = 1.0f;
    static constexpr float kMenuOutX = 300.0f;
    // Past a menu's own width when it is wider than the slide (the row of the phones).
    static constexpr float kMenuOutMargin = 40.0f;
    // Puts the shown items of the left menu in its first places, in order, so that a hidden one
    // leaves no gap (the host switches some of them on and off).
    void FlowMenu();
    // How far HideMenu slides this menu sideways.
    static float MenuOutX(const Engine::Node* menu);
    // The placement of the window's parts on a pad, over the phone layout of the template.
    static constexpr const char* kPadLayout = "game_main/window_game_main_pad";
    static constexpr float kSkillInY = 114.0f;
    static constexpr float kPanelOutY = 1200.0f;
    static constexpr float kHeartbeatSeconds = 1.0f;
    static inline const Engine::Vec2 kHandStart{11.0f, -68.0f};
    static constexpr float kHandEndY = -130.0f;
    static constexpr float kHandSeconds = 0.5f;

    // The window of the running game, or null.
    static WindowGameMain* Instance() { return _instance.Get(); }

    void OnCreateOver() override;
    void Init() override;
    void OnDestroy() override;

    // ---- the board
    // The level scene, its box lowered under the window's "box_top" where the screen is too short
    // for its full height (the top panel and the menu rows above it stay clear of the drop row).
    GameLevelBase* LoadGameLevel(int id) override;
    GameLevelBase* GameLevel() const { return _gameLevel.Get(); }

    // ---- displays the board asks for
    void UpdateTargetInfo(std::shared_ptr<const Engine::Sprite> ballSp,
                          std::shared_ptr<const Engine::Sprite> numSp) override;
    void HideTargetBall() override;
    void SetGoalNumber(int num) override;
    void ShowScore(int score, Engine::Vec3 pos) override;
    void ShowComboNumber(int number) override;
    void ShowCombineAddExpFX(Engine::Vec3 startPos, std::function<void()> callback) override;
    void UpdateLocalLuckyDraw(bool immediately) override;
    void SetWithdrawHint(bool active);
    void SetWithdraw2Hint(bool active) override;
    void HideMenu() override;
    void ShowMenu() override;
    void ShowRedbagFly() override;
    void OnUIWinningOut(std::function<void()> onMoveOut, std::function<void()> onComplete, bool winning) override;
    void OnGuideFinished() override;
    void ShowTXBubble(Engine::Vec2 localPos) override;
    Engine::Vec3 TargetBubblePos() override { return TrageBubbleNodePos(); }
    Engine::Vec2 TargetBubbleWorldScale() override;
    // The merge light from the window's pool, made under "fx" with four lights in advance.
    void ShowMergeLight(GameBallBase& ball) override;
    FxMergeLightPool* MergeLightPool() const { return _mergeLightPool.get(); }
    // The circle mask closing on the ball the game over is about.
    void PlayCircleMask(GameBallBase& ball) override;

    // ---- the economy popups reached from the window
    void OnClickSignin();
    void OnClickLuckyDraw();
    void OnClickFinalReward();

    // The texts of the lucky-draw info line and of the withdrawal prompt (empty: no prompt).
    static std::string LuckyDrawInfoText(int score, int nextDrawScore);
    static std::string MoneyPromptText(const GUIInfoData& data);
    // Shows the withdrawal prompt for `data`, or hides it (level limit, business off, no phase).
    void RefreshMoneyPrompt(const GUIInfoData& data);

    Engine::Vec3 TrageBubbleNodePos() const { return _trageBubbleNodePos; }
    Engine::Vec3 BombPos() const override;
    Engine::Node* LevelNode() const { return _levelNode.Get(); }
    Engine::Node* BallNode() const { return _ballNode.Get(); }
    Engine::SkeletonAnimation* TxBubble() const { return _txBubble.Get(); }
    Engine::Node* Pointer() const { return _pointer.Get(); }
    Engine::Node* GroundNode() const { return _groundNode.Get(); }
    Engine::Node* PointerNode() const { return _pointerNode.Get(); }
    Engine::Node* FxNode() const { return _fx.Get(); }
    Engine::ParticleSystem* FxHitSparks() const { return _fxHitSparks.Get(); }
    Engine::Image* CircleMask() const { return _circleMask.Get(); }
    bool HasWithdraw() const { return _hasWithdraw; }

private:
    struct MenuSlot {
        Engine::Vec2 anchorMin, anchorMax, position;
    };
    void ApplyLayout(const char* address);
    void OnMoneyChanged();
    void SetHandHint(Engine::Node* hand, bool active);
    Engine::Routine Heartbeat();
    void BindSubViews();
    void BindButton(const char* name, std::function<void()> action);
    static void ShowNode(const Engine::Ref<Engine::Node>& node, bool shown);

    static inline Engine::Ref<WindowGameMain> _instance;

    Engine::Ref<Engine::Node> _root, _levelNode, _ballNode, _pointer, _tmpCombo, _pointerNode, _groundNode, _boxTop;
    Engine::Ref<Engine::Node> _top, _bottom, _targetBubbleNode, _left, _right, _fx, _bomb, _hammer;
    std::unique_ptr<FxMergeLightPool> _mergeLightPool;
    Engine::Ref<Engine::Node> _fxComboBingoNode, _fxComboNumberNode, _fxScoreNode, _fxBird;
    Engine::Ref<Engine::Node> _moneyPrompt, _targetPrompt, _bulletScreen, _menuItemBullet, _menuItemTask;
    Engine::Ref<Engine::Node> _handIcon1, _handIcon2, _withdrawal;
    Engine::Ref<Engine::Image> _targetBall, _targetNumber, _circleMask, _luckyDrawBar;
    Engine::Ref<Engine::SkeletonAnimation> _txBubble, _spineRedbagfly;
    Engine::Ref<Engine::ParticleSystem> _fxHitSparks;
    Engine::Ref<UITextLabel> _txtMoney;
    Engine::Ref<Engine::Text> _txtMoneyPrompt, _txtTargetPrompt, _txtGoalNumber;
    Engine::Ref<Engine::Text> _txtLuckyDrawProgress, _txtLuckyDrawInfo;
    Engine::Ref<FxComboBingo> _fxComboBingo;
    Engine::Ref<FxComboNumber> _fxComboNumber;
    Engine::Ref<FxScore> _fxScore;
    Engine::Ref<GameLevelBase> _gameLevel;
    Engine::Vec3 _trageBubbleNodePos;
    bool _checkGuide = false;
    bool _hasWithdraw = false;
    // How far the combo effects were moved down with the box.
    float _comboLowered = 0;
    std::vector<MenuSlot> _menuSlots;
};

}  // namespace Game
