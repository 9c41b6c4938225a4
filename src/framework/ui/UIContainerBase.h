#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "framework/ui/UIElementBase.h"
#include "framework/ui/UIElementFactory.h"

namespace GKIT::UI {

// A view that owns child views: it disposes them with itself. Children are held weakly; their
// nodes own them.
class UIContainerBase : public UIElementBase {
public:
    const std::vector<Engine::Ref<UIElementBase>>& Children() const { return _children; }
    // Adds `ui` unless it is a child already, and makes this its parent.
    void AddChild(UIElementBase* ui);
    bool RemoveChild(UIElementBase* ui);
    bool RemoveChild(const std::string& childName);
    UIElementBase* GetChildByName(const std::string& childName) const;
    // Removes the child, then disposes it; its node stays.
    void DestroyChild(UIElementBase* ui);
    void DestroyChild(const std::string& childName);
    void SetToTop();
    void SetToBottom();
    Engine::CanvasGroup* CanvasGroup() const { return _canvasGroup.Get(); }

    // Binds a new T to an existing node; not added to Children. Null when the node is empty or
    // destroyed. Each call makes a new view, even on the same node.
    template <class T>
    T* AddSubUI(Engine::Node* node);
    template <class T>
    T* AddSubUI(Engine::Component* component) { return AddSubUI<T>(component ? component->GetNode() : nullptr); }
    // Creates the template at `address` under `parent` through the factory, adds the view to
    // Children and hands it to `onComplete` (null, and no child, when the load failed).
    template <class T>
    void AddSubUI(const std::string& address, std::function<void(T*)> onComplete, Engine::Node* parent);

    void OnCreateOver() override;
    void Dispose() override;

private:
    std::vector<Engine::Ref<UIElementBase>> _children;
    Engine::Ref<Engine::CanvasGroup> _canvasGroup;
};

template <class T>
T* UIContainerBase::AddSubUI(Engine::Node* node) {
    if (!node || node->IsDestroying()) return nullptr;
    return UIElementBase::Create<T>(node);
}

template <class T>
void UIContainerBase::AddSubUI(const std::string& address, std::function<void(T*)> onComplete, Engine::Node* parent) {
    Engine::Ref<UIContainerBase> self(this);
    UIElementFactory::Load<T>(
        address,
        [self, onComplete = std::move(onComplete)](T* view) {
            if (view && self) self->AddChild(view);
            if (onComplete) onComplete(view);
        },
        parent);
}

}  // namespace GKIT::UI
