/*
 * Registers a parser per effect component under its type name; a parser turns template properties
 * into a recipe. Two components take no properties, while the sequence reads and checks a list of
 * steps.
 */
#include "gameplay/FxComponentTypes.h"

#include <mutex>

#include "engine/assets/ComponentRegistry.h"
#include "gameplay/AnimatorHelper.h"
#include "gameplay/GPoolObject.h"
#include "gameplay/SkeletonSequence.h"

namespace Game {
namespace {

// A missing "Process" gives an empty sequence without an error. Checking stops at the first bad
// step and reports the whole list; the recipe returned then holds the steps before it.
std::shared_ptr<const Engine::ComponentRecipe> ParseSkeletonSequence(Engine::PropertyReader& r) {
    std::vector<SkeletonProcessConfig> steps;
    if (const auto* process = r.Raw("Process")) {
        bool ok = process->is_array();
        for (size_t i = 0; ok && i < process->size(); ++i) {
            const auto& step = (*process)[i];
            ok = step.is_object() && step.contains("name") && step["name"].is_string();
            // Unknown keys fail too, so a misspelt "isloop" is reported instead of being read as
            // false.
            for (auto it = step.begin(); ok && it != step.end(); ++it)
                ok = it.key() == "name" || (it.key() == "isLoop" && it.value().is_boolean());
            if (ok) steps.push_back({step["name"].get<std::string>(), step.value("isLoop", false)});
        }
        if (!ok) r.Fail(r.PathOf("Process"), "expected a list of {\"name\": animation, \"isLoop\": true/false}");
    }
    // The steps are captured by copy, because the recipe outlives this call.
    return std::make_shared<const Engine::SimpleRecipe<SkeletonSequence>>(
        [steps](SkeletonSequence& sequence) { sequence.Process = steps; });
}

template <class T>
std::shared_ptr<const Engine::ComponentRecipe> ParsePlain(Engine::PropertyReader&) {
    return std::make_shared<const Engine::SimpleRecipe<T>>();
}

}  // namespace

void RegisterFxComponentTypes() {
    static std::once_flag once;
    std::call_once(once, [] {
        auto& registry = Engine::ComponentRegistry::Global();
        registry.Register(AnimatorHelper::kTypeName, ParsePlain<AnimatorHelper>);
        registry.Register(GPoolObject::kTypeName, ParsePlain<GPoolObject>);
        registry.Register(SkeletonSequence::kTypeName, ParseSkeletonSequence);
    });
}

}  // namespace Game
