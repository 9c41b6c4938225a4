#pragma once

#include <functional>
#include <string>

#include "framework/res/GRes.h"
#include "framework/ui/UIElementBase.h"

namespace GKIT::UI {

// Creates views from templates by address.
class UIElementFactory {
public:
    // Instantiates the template at `address` under `parent` through the resource loader; when
    // that succeeds, names the node after the address's last segment, binds a new T to it and
    // hands it to `callback`; when it fails, hands over null.
    template <class T>
    static void Load(const std::string& address, std::function<void(T*)> callback, Engine::Node* parent);
    // The same request, without binding; the loader's handle.
    static GKIT::CloneHandle LoadAsync(const std::string& address, Engine::Node* parent) {
        return GRes::CloneAsync(address, parent);
    }
    static std::string LastSegment(const std::string& address) {
        const size_t slash = address.rfind('/');
        return slash == std::string::npos ? address : address.substr(slash + 1);
    }
};

template <class T>
void UIElementFactory::Load(const std::string& address, std::function<void(T*)> callback, Engine::Node* parent) {
    GRes::CloneAsync(address, parent, [address, callback = std::move(callback)](const CloneOperation& op) {
        Engine::Node* node = op.Succeeded() ? op.Instance() : nullptr;
        T* view = nullptr;
        if (node) {
            node->SetName(LastSegment(address));
            view = UIElementBase::Create<T>(node);
        }
        if (callback) callback(view);
    });
}

}  // namespace GKIT::UI
