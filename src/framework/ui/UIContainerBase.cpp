/*
 * Keeps a view's list of children and disposes them along with the view. Adding a child also sets
 * its parent link, and disposal moves the list out before it calls the children, so they may
 * remove themselves meanwhile.
 */
#include "framework/ui/UIContainerBase.h"

#include <algorithm>


namespace GKIT::UI {

void UIContainerBase::AddChild(UIElementBase* ui) {
    if (!ui) return;
    if (_children.empty()) _children.reserve(10);
    if (std::find(_children.begin(), _children.end(), ui) == _children.end()) _children.emplace_back(ui);
    ui->SetParentUI(this);
}

// Only the list entry goes; the child's parent link is left as it is.
bool UIContainerBase::RemoveChild(UIElementBase* ui) {
    auto it = std::find(_children.begin(), _children.end(), ui);
    if (!ui || it == _children.end()) return false;
    _children.erase(it);
    return true;
}

bool UIContainerBase::RemoveChild(const std::string& childName) {
    UIElementBase* child = GetChildByName(childName);
    return child && RemoveChild(child);
}

UIElementBase* UIContainerBase::GetChildByName(const std::string& childName) const {
    // The first match in order of adding wins; a Ref that has gone empty is passed over.
    for (const auto& c : _children)
        if (c && c->Name() == childName) return c.Get();
    return nullptr;
}

void UIContainerBase::DestroyChild(UIElementBase* ui) {
    if (!ui) return;
    RemoveChild(ui);
    ui->Dispose();
}

void UIContainerBase::DestroyChild(const std::string& childName) { DestroyChild(GetChildByName(childName)); }

void UIContainerBase::SetToTop() {
    if (Engine::Node* n = GetNode()) n->SetAsLastSibling();
}

void UIContainerBase::SetToBottom() {
    if (Engine::Node* n = GetNode()) n->SetAsFirstSibling();
}

void UIContainerBase::OnCreateOver() {
    UIElementBase::OnCreateOver();
    // The canvas group is optional; with one, the view starts fully opaque.
    if (auto* group = GetComponent<Engine::CanvasGroup>()) {
        _canvasGroup = group;
        group->SetAlpha(1.0f);
    }
}

void UIContainerBase::Dispose() {
    ReleaseAllEvents();
    // Also ends a repeated Dispose, as the first one emptied the list.
    if (_children.empty()) return;
    // A child's Dispose may change this list; dispose a copy, once each.
    const auto children = std::move(_children);
    _children.clear();
    for (const auto& c : children)
        if (c) c->Dispose();
}

}  // namespace GKIT::UI
