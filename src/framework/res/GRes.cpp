/*
 * Turns loads from the asset system into callbacks that hand over instances, asset lists or maps.
 * A clone follows one path: CloneAsync finds or loads the template, then a shared finishing step
 * makes the copy, records it in the operation and reports it. The label loads differ in what they
 * keep: LoadResMap leaves the assets with the map, while the others release their operation once
 * it completes.
 */
#include "framework/res/GRes.h"

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace GKIT {

Engine::Assets* GRes::_system = nullptr;

Engine::Assets& GRes::System() {
    return _system ? *_system : Engine::Assets::Instance();
}

void GRes::SetSystem(Engine::Assets* assets) { _system = assets; }

CloneHandle GRes::CloneAsync(const std::string& address, Engine::Node* parent,
                             std::function<void(const CloneOperation&)> done) {
    auto op = std::make_shared<CloneOperation>();
    op->_key = address;
    Engine::Ref<Engine::Node> parentRef(parent);
    // A null Ref alone cannot tell a clone asked for without a parent from one whose parent was
    // destroyed during the load; only the second is refused.
    const bool hadParent = parent != nullptr;
    auto finish = [op, parentRef, hadParent, address, done = std::move(done)](
                      std::shared_ptr<const Engine::TemplateAsset> asset) {
        // Set whatever the outcome, so a failed clone is done with a null instance, and the
        // caller's callback still runs.
        op->_done = true;
        if (!asset) {
            Engine::Log::Warning("GRes: no template at \"" + address + "\"");
        } else if (hadParent && !parentRef) {
            Engine::Log::Warning("GRes: the parent for \"" + address + "\" was destroyed before it loaded");
        } else {
            op->_instance = System().Instantiate(*asset, parentRef.Get());
        }
        if (done) done(*op);
    };
    // A template of a loaded label needs no reading, but the copy still arrives on a later frame.
    if (auto loaded = System().Find<Engine::TemplateAsset>(address)) {
        // Without a runtime to post to, control falls through to the ordinary load below.
        if (Engine::Runtime* runtime = Engine::Runtime::Current()) {
            runtime->Post([finish, loaded] { finish(loaded); });
            return op;
        }
    }
    System().LoadAsset(address, [finish](const Engine::AssetOperation& load) {
        std::shared_ptr<const Engine::TemplateAsset> asset;
        for (const auto& a : load.Result())
            if ((asset = std::dynamic_pointer_cast<const Engine::TemplateAsset>(a))) break;
        finish(asset);
    });
    return op;
}

void GRes::Clone(const std::string& address, std::function<void(Engine::Node*)> onComplete, Engine::Node* parent) {
    CloneAsync(address, parent, [onComplete = std::move(onComplete)](const CloneOperation& op) {
        if (onComplete) onComplete(op.Instance());
        // Only sets the operation's flag; the instance just handed over is not touched.
        const_cast<CloneOperation&>(op).Release();
    });
}

void GRes::Unload(Engine::Node* instance) { Engine::Assets::Release(instance); }

void GRes::LoadAssetsAsync(const std::string& key,
                           std::function<void(bool, const std::vector<Engine::AssetPtr>*)> callback) {
    // The callback needs the handle that LoadLabel has yet to return, so both share this holder.
    // Emptying it afterwards drops the callback's own hold on the operation.
    auto holder = std::make_shared<Engine::AssetHandle>();
    *holder = System().LoadLabel(key, [callback = std::move(callback), holder](const Engine::AssetOperation& op) {
        if (callback) callback(op.Succeeded(), op.Succeeded() ? &op.Result() : nullptr);
        if (*holder) (*holder)->Release();
        holder->reset();
    });
}

void GRes::LoadResMap(const std::string& key, std::function<void(bool, std::shared_ptr<GResMap>)> callback) {
    // The operation is not released here, and the map takes its own copy of the asset list.
    System().LoadLabel(key, [key, callback = std::move(callback)](const Engine::AssetOperation& op) {
        if (!callback) return;
        if (op.Succeeded())
            callback(true, std::make_shared<GResMap>(key, op.Result()));
        else
            callback(false, nullptr);
    });
}

int64_t GRes::GetDownloadSize(const std::string&) { return 0; }

Engine::AssetHandle GRes::DownloadDependenciesAsync(const std::string& key) {
    auto holder = std::make_shared<Engine::AssetHandle>();
    *holder = System().LoadLabel(key, [holder](const Engine::AssetOperation&) {
        if (*holder) (*holder)->Release();
        holder->reset();
    });
    // A separate copy of the handle, so the caller's stays set after the callback empties the
    // holder.
    return *holder;
}

}  // namespace GKIT
