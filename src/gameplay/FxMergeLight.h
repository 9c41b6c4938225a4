#pragma once

#include "engine/core/Object.h"
#include "engine/core/Tween.h"
#include "framework/ui/ViewBase.h"
#include "config/BallConfig.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Image;
class ParticleSystem;
}  // namespace Engine

namespace Game {

// The light that flashes on a ball when it is upgraded by a merge: two glows and a ring in the
// ball's colour with a burst of spots. Pooled: once its show is over it releases itself to its
// pool (through the node's GPoolObject).
class FxMergeLight : public ViewBase {
public:
    // The binder variables the view cannot work without (checked when the view is made and by --check-assets).
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr float kAlpha = 0.5f;
    static constexpr float kLight1Size = 3.2f;   // times the radius: 1.6 times the diameter
    static constexpr float kLight2Size = 3.84f;  // and the ring: 1.92 times the diameter
    static constexpr float kStartDelay = 0.1f;
    static constexpr float kRingScaleTo = 2.0f;
    static constexpr float kRingScaleSeconds = 0.5f;
    static constexpr float kRingFadeDelay = 0.25f;
    static constexpr float kRingFadeSeconds = 0.5f;
    static constexpr float kLightScaleFrom = 2.0f;
    static constexpr float kLightScaleSeconds = 1.0f;
    static constexpr float kLightFadeDelay = 0.5f;
    static constexpr float kLightFadeSeconds = 0.5f;
    // After the tweens started; by then every part has faded out.
    static constexpr float kReleaseDelay = 1.5f;

    using ViewBase::Init;
    void OnCreateOver() override;

    // Sizes and tints the parts from the ball's row.
    void Init(const BallConfig& config);
    // Shows the light and plays its flash; it releases itself when done.
    void Show();
    // Hands the light back to its pool.
    void Release();
    bool Playing() const { return _sequence.IsActive(); }

    Engine::Image* Light1() const { return _light1.Get(); }
    Engine::Image* Light2() const { return _light2.Get(); }
    Engine::Image* Ring() const { return _ring.Get(); }
    Engine::ParticleSystem* Spot() const { return _spot.Get(); }

private:
    void StartTweens();

    Engine::Ref<Engine::Image> _light1, _light2, _ring;
    Engine::Ref<Engine::ParticleSystem> _spot;
    Engine::Sequence _sequence;
};

}  // namespace Game
