/*
 * Hands a text message to the components of one scene object. The object is looked up by name
 * among the current scene's roots, and its components that are MessageReceivers are offered the
 * method and text in component order. The result is true once at least one took it.
 */
#include "engine/platform/MessageDelivery.h"

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

namespace Engine {

bool MessageDelivery::Deliver(std::string_view objectName, std::string_view method, const std::string& text) {
    Scene* scene = Scene::Current();
    Node* node = scene ? scene->FindRoot(objectName) : nullptr;
    if (!node || node->IsDestroying()) {
        Log::Warning("Message to a missing object \"" + std::string(objectName) + "\" dropped");
        return false;
    }
    // A receiver may destroy components or the node itself; collect weak references first.
    std::vector<Ref<Component>> components;
    for (size_t i = 0; i < node->ComponentCount(); ++i) components.emplace_back(node->GetComponentAt(i));
    bool taken = false;
    for (const Ref<Component>& ref : components) {
        Component* c = ref.Get();
        if (!c || c->IsDestroying()) continue;
        // ReceiveMessage stands left of the || so it runs even when an earlier receiver took the
        // message; swapped, the first taker would silence the rest.
        if (auto* receiver = dynamic_cast<MessageReceiver*>(c)) taken = receiver->ReceiveMessage(method, text) || taken;
    }
    if (!taken) {
        Log::Warning("No receiver for \"" + std::string(method) + "\" on \"" + std::string(objectName) +
                     "\"; message dropped");
    }
    return taken;
}

}  // namespace Engine
