/*
 * Plays a short flash on three tinted images with a particle burst, then gives the light back to
 * its pool. OnCreateOver finds the parts, Init fits them to one ball, and Show starts a sequence
 * that runs StartTweens after 0.1 s and Release 1.5 s later. Init has to come before each Show,
 * because the fades leave the images at alpha 0 and Init is what puts kAlpha back.
 */
#include "gameplay/FxMergeLight.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "gameplay/GPoolObject.h"

namespace Game {

const GKIT::UI::ViewNeeds& FxMergeLight::Needs() {
    static const GKIT::UI::ViewNeeds needs{"FxMergeLight", {{"fx_light_1", "Image"}, {"fx_light_2", "Image"}, {"fx_ring", "Image"}, {"fx_spot", "ParticleSystem"}}, {}};
    return needs;
}
namespace {

void Tint(Engine::Image* image, Engine::Color rgb) {
    if (image) image->SetColor({rgb.r, rgb.g, rgb.b, FxMergeLight::kAlpha});
}

void Resize(Engine::Image* image, float side, bool resetScale) {
    if (!image) return;
    Engine::Node* n = image->GetNode();
    n->SetSize({side, side});
    if (resetScale) n->SetLocalScale(1.0f);
}

}  // namespace

void FxMergeLight::OnCreateOver() {
    ViewBase::OnCreateOver();
    _light1 = FindUI<Engine::Image>("fx_light_1");
    _light2 = FindUI<Engine::Image>("fx_light_2");
    _ring = FindUI<Engine::Image>("fx_ring");
    _spot = FindUI<Engine::ParticleSystem>("fx_spot");
    if (!_light1 || !_light2 || !_ring || !_spot)
        Engine::Log::Error("FxMergeLight: the template lacks fx_light_1, fx_light_2, fx_ring or fx_spot");
}

void FxMergeLight::Init(const BallConfig& config) {
    const float r = config.radius;
    // A radius of 50 gives a side of 160 for the first glow and 192 for the second glow and the
    // ring.
    Resize(_light1.Get(), kLight1Size * r, true);
    // The second glow keeps the scale it has, since StartTweens only fades it; the other two have
    // their scale animated and so start again from 1.
    Resize(_light2.Get(), kLight2Size * r, false);
    Resize(_ring.Get(), kLight2Size * r, true);
    Tint(_light1.Get(), config.color);
    Tint(_light2.Get(), config.color);
    Tint(_ring.Get(), config.color);
    if (Engine::ParticleSystem* spot = _spot.Get()) {
        Engine::ParticleSettings& s = spot->Settings();
        s.startColor = s.startColorOther = {config.color.r, config.color.g, config.color.b, kAlpha};
        // The burst widens with the ball's id: id 5 gives a circle radius of 1.5.
        s.circleRadius = 1.0f + 0.1f * static_cast<float>(config.id);
    }
}

void FxMergeLight::Show() {
    // The old sequence would otherwise reach its Release step in the middle of the new show.
    _sequence.Kill();
    // A light shown again before its flash ended starts the flash over.
    for (Engine::Image* part : {_light1.Get(), _light2.Get(), _ring.Get()})
        if (part) {
            // Fades are started on the image and scalings on its node, so both are killed.
            Engine::DOKill(part);
            Engine::DOKill(part->GetNode());
        }
    SetActive(true);
    if (Engine::ParticleSystem* spot = _spot.Get()) spot->Play(true);
    Engine::Ref<FxMergeLight> self(this);
    _sequence = Engine::Tweens::NewSequence();
    _sequence.AppendInterval(kStartDelay)
        .AppendCallback([self] {
            if (FxMergeLight* light = self.Get()) light->StartTweens();
        })
        .AppendInterval(kReleaseDelay)
        .AppendCallback([self] {
            if (FxMergeLight* light = self.Get()) light->Release();
        });
    _sequence.SetTarget(GetNode());
}

void FxMergeLight::StartTweens() {
    // The parts fade through their images' colour alpha: each part is one picture, so no group
    // is needed, and Init gives the alpha back for the next show.
    if (Engine::Image* ring = _ring.Get()) {
        Engine::Node* n = ring->GetNode();
        // The ring grows from nothing to double size in 0.5 s; its fade starts halfway through
        // that and ends at 0.75 s.
        n->SetLocalScale(0.0f);
        Engine::DOScale(n, kRingScaleTo, kRingScaleSeconds);
        Engine::DOFade(ring, 0.0f, kRingFadeSeconds).SetDelay(kRingFadeDelay);
    }
    if (Engine::Image* light = _light1.Get()) {
        Engine::Node* n = light->GetNode();
        // The glow shrinks from double to normal size over 1 s. Its fade fills the second half, so
        // both end 0.5 s before Release.
        n->SetLocalScale(kLightScaleFrom);
        Engine::DOScale(n, 1.0f, kLightScaleSeconds);
        Engine::DOFade(light, 0.0f, kLightFadeSeconds).SetDelay(kLightFadeDelay);
    }
    if (Engine::Image* light = _light2.Get()) Engine::DOFade(light, 0.0f, kLightFadeSeconds).SetDelay(kLightFadeDelay);
}

void FxMergeLight::Release() {
    // When Release is called early, this drops the sequence's own Release step, which could
    // otherwise end a later show.
    _sequence.Kill();
    if (GPoolObject* pooled = GetComponent<GPoolObject>()) pooled->Release(this);
}

}  // namespace Game
