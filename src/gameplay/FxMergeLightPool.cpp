/*
 * Keeps a stack of hidden merge lights for reuse and creates more on demand. Show takes one
 * through Get, places it, and calls the light's Init and then its Show; when the flash ends, the
 * light's GPoolObject callback leads to State::Release, which hides it and pushes it back. The
 * lists sit in a shared State to which the callbacks hold only weak pointers, so a light that
 * outlives the pool finds nothing to return to.
 */
#include "gameplay/FxMergeLightPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "framework/res/ResMan.h"
#include "gameplay/FxMergeLight.h"
#include "config/G.h"
#include "gameplay/GPoolObject.h"

namespace Game {

struct FxMergeLightPool::State {
    Engine::Ref<Engine::Node> container;
    std::string address;
    std::vector<Engine::Ref<FxMergeLight>> idle;  // a stack: the back is the top
    std::vector<Engine::Ref<FxMergeLight>> made;  // every light of this pool
    bool loggedMissing = false;

    void Release(Engine::Object* object) {
        auto* light = dynamic_cast<FxMergeLight*>(object);
        if (!light) return;
        const Engine::Ref<FxMergeLight> ref(light);
        if (std::find(made.begin(), made.end(), ref) == made.end()) return;
        // A light listed twice would be handed to two callers at once.
        if (std::find(idle.begin(), idle.end(), ref) != idle.end()) return;
        light->SetActive(false);
        idle.push_back(ref);
    }
};

FxMergeLightPool::FxMergeLightPool(Engine::Node* container, int prepareCount, std::string address)
    : _state(std::make_shared<State>()) {
    _state->container = Engine::Ref<Engine::Node>(container);
    _state->address = address.empty() ? G::Address::FxMergeLight : std::move(address);
    for (int i = 0; i < prepareCount; ++i) {
        FxMergeLight* light = Make();
        // Further tries would use the same container and address, so the first failure ends the
        // preparation.
        if (!light) break;
        _state->idle.emplace_back(light);
    }
}

FxMergeLightPool::~FxMergeLightPool() = default;

// The new light is hidden and listed in made but not in idle: the constructor adds it there, while
// Get hands it straight out.
FxMergeLight* FxMergeLightPool::Make() {
    Engine::Node* container = _state->container.Get();
    if (!container) return nullptr;
    auto* light = GKIT::ResMan::CreateUI<FxMergeLight>(_state->address, container);
    if (!light) {
        // Get tries again on each call that finds no idle light, so the error is logged just once
        // per pool.
        if (!_state->loggedMissing)
            Engine::Log::Error("FxMergeLightPool: no light template \"" + _state->address + "\"");
        _state->loggedMissing = true;
        return nullptr;
    }
    // The counter is shared by all pools and moves only on success, so two pools never give the
    // same number.
    light->SetName("fx_merge_light_" + std::to_string(_made++));
    std::weak_ptr<State> pool = _state;
    GPoolObject::Attach(light->GetNode(), [pool](Engine::Object* object) {
        if (auto state = pool.lock()) state->Release(object);
    });
    light->SetActive(false);
    _state->made.emplace_back(light);
    return light;
}

FxMergeLight* FxMergeLightPool::Get() {
    auto& idle = _state->idle;
    while (!idle.empty()) {
        Engine::Ref<FxMergeLight> top = idle.back();
        idle.pop_back();
        // Lights destroyed while idle are dropped here one by one until a live one turns up.
        if (FxMergeLight* light = top.Get(); light && !light->GetNode()->IsDestroying()) return light;
    }
    return Make();
}

FxMergeLight* FxMergeLightPool::Show(const BallConfig& config, Engine::Vec3 worldPos) {
    FxMergeLight* light = Get();
    if (!light) return nullptr;
    light->SetPosition(worldPos);
    light->Init(config);
    light->Show();
    return light;
}

void FxMergeLightPool::Release(Engine::Object* object) { _state->Release(object); }

size_t FxMergeLightPool::IdleCount() const { return _state->idle.size(); }

Engine::Node* FxMergeLightPool::Container() const { return _state->container.Get(); }

}  // namespace Game
