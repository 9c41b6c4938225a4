/*
 * Lets templates build audio sources and listeners from JSON. Registration puts one parse function
 * per type name in the global registry; each reads an entry's properties and returns a const
 * recipe that later makes the components. A source is built in two steps: Create sets the plain
 * values, and Link fetches the clip afterwards through the linker. CheckLinks makes the same
 * lookup without needing a component, so a missing clip can be reported as a template fault.
 */
#include "engine/audio/AudioComponents.h"

#include <mutex>

#include "engine/assets/AudioClip.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"

namespace Engine {
namespace {

class SourceRecipe final : public ComponentRecipe {
public:
    TemplateRef clip;
    float pitch = 1, volume = 1;
    bool loop = false, playOnAwake = false;
    Component* Create(Node& node) const override {
        auto* s = node.AddComponent<AudioSource>();
        s->SetPitch(pitch);
        s->SetVolume(volume);
        s->SetLoop(loop);
        s->SetPlayOnAwake(playOnAwake);
        return s;
    }
    void Link(Component& c, const TemplateLinker& linker) const override {
        if (clip.kind != TemplateRef::Kind::Asset) return;
        auto& s = static_cast<AudioSource&>(c);
        // The cast gives null both when the address finds nothing and when the asset there is not
        // an AudioClip. The error is logged, and the source is then given the null clip.
        auto found = std::dynamic_pointer_cast<const AudioClip>(linker.AssetAt(clip.address));
        if (!found) Log::Error("AudioSource on \"" + s.GetNode()->Path() + "\": no loaded clip \"" + clip.address + "\"");
        s.SetClip(std::move(found));
    }
    void CheckLinks(const TemplateLinker& linker, const ComponentSource& where, std::vector<AssetError>& errors) const override {
        if (clip.kind == TemplateRef::Kind::Asset && !std::dynamic_pointer_cast<const AudioClip>(linker.AssetAt(clip.address)))
            errors.push_back(where.At("clip", "no loaded clip \"" + clip.address + "\""));
    }
};

}  // namespace

void RegisterAudioComponents() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = ComponentRegistry::Global();
        registry.Register("AudioSource", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            auto recipe = std::make_shared<SourceRecipe>();
            if (const auto* v = r.Raw("clip")) {
                recipe->clip = r.Reference(*v, r.PathOf("clip"));
                if (recipe->clip.kind != TemplateRef::Kind::Asset)
                    r.Fail(r.PathOf("clip"), "expected a clip reference {\"asset\": \"sounds/name\"}");
            }
            recipe->pitch = r.Float("pitch", 1);
            recipe->volume = r.Float("volume", 1);
            recipe->loop = r.Bool("loop", false);
            recipe->playOnAwake = r.Bool("playOnAwake", false);
            return recipe;
        });
        registry.Register("AudioListener", [](PropertyReader& r) -> std::shared_ptr<const ComponentRecipe> {
            // Read while the entry is parsed and captured by value, so the lambda needs nothing
            // from the reader when it runs later on a new listener.
            const float volume = r.Float("volume", 1);
            return std::make_shared<const SimpleRecipe<AudioListener>>([=](AudioListener& l) { l.SetVolume(volume); });
        });
    });
}

}  // namespace Engine
