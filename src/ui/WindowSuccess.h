#pragma once

#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "config/BallConfig.h"
#include "ui/PopupBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Animator;
class Image;
class Node;
struct Sprite;
}  // namespace Engine

namespace Game {

// The level-won popup: the ball that reached the target flies to the centre, shrinks and swells,
// an effect plays, and on the effect's "Over" event the ball flies up into the main window's
// target bubble; then game play's callback starts the next level and the popup closes.
class WindowSuccess : public PopupBase {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    using SpriteOf = std::function<std::shared_ptr<const Engine::Sprite>(int value)>;
    // The ball and number pictures of a value; game play supplies them (the game atlas is its).
    static inline SpriteOf BallSprite;
    static inline SpriteOf NumberSprite;

    static constexpr float kEffectDelay = 0.8f;
    static constexpr const char* kEffectTrigger = "Open";
    static constexpr const char* kEffectOverEvent = "Over";
    static constexpr float kBubbleNumberHeight = 50.0f;
    static constexpr float kCallbackDelay = 0.7f;
    static inline const Engine::Vec2 _targetDefault{164.0f, 164.0f};

    void OnCreateOver() override;
    void Init() override;

    // Right after opening: the world position of the main window's target bubble, the target
    // ball's row, its world position on the board, and what runs once the ball is in the bubble.
    void PlaySuccess(Engine::Vec3 topBubblePos, const BallConfig& config, Engine::Vec3 ballPos,
                     std::function<void()> callBack);

    // The bubble copy is drawn at this world scale, the main window's bubble's own.
    void MatchTopBubbleScale(Engine::Vec2 worldScale);

    Engine::Node* TopBubble() const { return _topBubble.Get(); }
    Engine::Node* TargetBall() const { return _targetBall.Get(); }
    Engine::Node* EffectRoot() const { return _effectRoot.Get(); }
    Engine::Image* ImageTargetBall() const { return _imageTargetBall.Get(); }
    Engine::Image* BallNum() const { return _ballNum.Get(); }
    Engine::Vec2 TargetSize() const { return _targetSize; }
    bool EffectStarted() const { return _effectStarted; }

    // The effect's frame events; only "Over" leads on.
    void OnEffectEvent(const std::string& eventName);

private:
    void PlayAnimation();
    void PlayEffect();
    void PlayBubbleAnimation();
    void PlayBallAnimation();

    Engine::Ref<Engine::Node> _root, _topBubble, _targetBall, _effectRoot;
    Engine::Ref<Engine::Image> _imageTargetBall, _ballNum;
    std::function<void()> _callBack;
    Engine::Vec3 _topBubblePos;
    BallConfig _ballConfig;
    Engine::Vec2 _targetSize;
    bool _effectStarted = false;
    bool _overHandled = false;
};

}  // namespace Game
