/*
 * Owns the UI root: its layers, the loading screen, the toast and the lists of open windows and
 * popups. Instance() builds the root on first use, from the built-in template or else in code, and
 * the parts are then found by binder name or by path. The two registries hold Refs that may have
 * gone empty, so counts and listings skip those. Loading progress is not stored apart from the
 * bar: its fill amount is the value.
 */
#include "ui/UIMan.h"

#include <algorithm>

#include "engine/assets/TemplateAsset.h"
#include "engine/core/Scene.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/input/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "framework/res/GRes.h"
#include "ui/PopupToast.h"

namespace Game {
namespace {

// In the order of UILayer. BuildPlainRoot creates the layers in this order, and the paths in
// OnCreateOver use the same names.
const char* const kLayerNames[] = {"layer_content", "layer_popup", "layer_toast", "layer_top", "layer_tutorial"};

// The parts of the UI root, made in code when the built-in template is missing, so that the
// game can still show its windows.
Engine::Node* BuildPlainRoot() {
    // Node names and nesting have to match the paths in OnCreateOver, which is how the parts of
    // this root can be found without a binder.
    Engine::Node* root = Engine::Node::Create(UIMan::kRootName);
    root->AddComponent<Engine::CanvasScaler>();
    Engine::Node* rootNode = Engine::Node::Create("root_node", root);
    rootNode->SetAnchors({0, 0}, {1, 1});
    for (const char* name : kLayerNames) Engine::Node::Create(name, rootNode)->SetAnchors({0, 0}, {1, 1});
    Engine::Node* loading = Engine::Node::Create("loading_node", rootNode);
    loading->SetAnchors({0, 0}, {1, 1});
    Engine::Node* bar = Engine::Node::Create("loading_bar", loading);
    auto* image = bar->AddComponent<Engine::Image>();
    // Progress is shown through the fill amount, which needs the Filled type.
    image->SetType(Engine::Image::Type::Filled);
    image->SetFillMethod(Engine::Image::FillMethod::Horizontal);
    loading->SetActive(false);
    Engine::Node::Create("privacy_node", rootNode)->SetActive(false);
    return root;
}

}  // namespace

// Builds the root when there is none, including after an earlier one was destroyed and left the
// Ref empty.
UIMan& UIMan::Instance() {
    if (UIMan* man = _instance.Get()) return *man;
    Engine::Node* node = nullptr;
    if (auto asset = GKIT::ResMan::ResourcesLoad<Engine::TemplateAsset>(kRootName))
        node = GKIT::GRes::System().Instantiate(*asset, nullptr);
    if (!node) {
        Engine::Log::Error("UIMan: the built-in resource \"UIRoot\" is missing; using a plain UI root");
        node = BuildPlainRoot();
    }
    node->SetName(kRootName);
    UIMan* man = UIElementBase::Create<UIMan>(node);
    // Set only once Create has returned, so a call to Instance() from within Create would start
    // building a second root.
    _instance = man;
    return *man;
}

bool UIMan::HasInstance() { return static_cast<bool>(_instance); }

// The binder entry wins; the path is the fallback for a root that has none.
Engine::Node* UIMan::Part(const char* binderName, const char* path) const {
    if (Engine::Node* n = FindUI<Engine::Node>(binderName)) return n;
    return UIElementBase::Find(path);
}

void UIMan::OnCreateOver() {
    ViewBase::OnCreateOver();
    uiCamera = FindUI<Engine::CanvasScaler>("ui_camera");
    rootNode = Part("root_node", "root_node");
    layerContent = Part("layer_content", "root_node/layer_content");
    layerPopup = Part("layer_popup", "root_node/layer_popup");
    layerToast = Part("layer_toast", "root_node/layer_toast");
    layerTop = Part("layer_top", "root_node/layer_top");
    layerTutorial = Part("layer_tutorial", "root_node/layer_tutorial");
    loadingNode = Part("loading_node", "root_node/loading_node");
    loadingBar = FindUI<Engine::Image>("loading_bar");
    // The same fallback as Part, written out because the Image component is wanted here and not
    // its node.
    if (!loadingBar)
        if (Engine::Node* bar = UIElementBase::Find("root_node/loading_node/loading_bar")) loadingBar = bar->GetComponent<Engine::Image>();
    privacyNode = Part("privacy_node", "root_node/privacy_node");
}

void UIMan::Init() {
    Engine::Node* node = GetNode();
    _rootCanvas = GetComponent<Engine::CanvasScaler>();
    // A root without its own "ui_camera" entry uses the scaler on the root node.
    if (!uiCamera) uiCamera = _rootCanvas;
    // Only a root with no parent is handed to the scene to be kept across loads; a nested one is
    // left where it is.
    if (node && !node->Parent())
        if (Engine::Scene* scene = node->GetScene()) scene->DontDestroyOnLoad(node);
    _popups.clear();
    _windows.clear();
    _screenFitter.Init(node);
    if (Engine::Node* privacy = privacyNode.Get()) privacy->SetActive(false);
}

// Creates the UI root if needed. Content shares the default case, so an unknown value lands there
// too. The result is null when the layer was not found.
Engine::Node* UIMan::GetRootNode(UILayer layer) {
    UIMan& man = Instance();
    switch (layer) {
        case UILayer::Popup: return man.layerPopup.Get();
        case UILayer::Toast: return man.layerToast.Get();
        case UILayer::Top: return man.layerTop.Get();
        case UILayer::Tutorial: return man.layerTutorial.Get();
        default: return man.layerContent.Get();
    }
}

// Adding a view that is already registered changes nothing, so each view is counted once.
void UIMan::Add(Registry& set, WindowBase* view) {
    if (std::none_of(set.begin(), set.end(), [&](const auto& r) { return r.Get() == view; })) set.emplace_back(view);
}

// Only takes the view off its list and does not close it. The dynamic type picks the list: a
// PopupBase is in _popups, anything else in _windows. Refs that have gone empty are swept out in
// the same pass.
void UIMan::CloseWindow(WindowBase* view) {
    if (!view) return;
    Registry& set = dynamic_cast<PopupBase*>(view) ? _popups : _windows;
    std::erase_if(set, [&](const auto& r) { return r.Get() == view || !r; });
}

void UIMan::CloseAllWindows() {
    if (_windows.empty()) return;
    // Closing a view may lead to CloseWindow, which erases from _windows; looping over the
    // original would then use invalid iterators.
    const Registry copy = _windows;
    for (const auto& ref : copy) {
        // Caught per window, so one that throws does not keep the rest from being closed.
        try {
            if (WindowBase* view = ref.Get()) view->Close();
        } catch (const std::exception& e) {
            Engine::Log::Error(std::string("UIMan: closing a window failed: ") + e.what());
        } catch (...) {
            Engine::Log::Error("UIMan: closing a window failed");
        }
    }
    // Drops what is still listed, such as a window whose Close threw.
    _windows.clear();
}

void UIMan::CloseAllPopups() {
    if (_popups.empty()) return;
    // Copied for the same reason as in CloseAllWindows.
    const Registry copy = _popups;
    for (const auto& ref : copy)
        if (WindowBase* view = ref.Get()) view->Close();
    _popups.clear();
}

bool UIMan::IsPopupShowing() const { return PopupCount() > 0; }

// Counts live Refs only: entries whose popup was destroyed stay in the list until the next sweep,
// so the list's size could be too high.
size_t UIMan::PopupCount() const {
    return static_cast<size_t>(std::count_if(_popups.begin(), _popups.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

// Returns raw pointers for immediate use; they do not keep the windows alive. The order is that of
// registration.
std::vector<WindowBase*> UIMan::OpenWindows() const {
    std::vector<WindowBase*> out;
    for (const auto& ref : _windows)
        if (WindowBase* view = ref.Get()) out.push_back(view);
    return out;
}

std::vector<WindowBase*> UIMan::OpenPopups() const {
    std::vector<WindowBase*> out;
    for (const auto& ref : _popups)
        if (WindowBase* view = ref.Get()) out.push_back(view);
    return out;
}

size_t UIMan::WindowCount() const {
    return static_cast<size_t>(std::count_if(_windows.begin(), _windows.end(), [](const auto& r) { return static_cast<bool>(r); }));
}

// An empty message opens nothing: the callback runs at once and the result is null. Otherwise any
// toast still open is replaced.
PopupToast* UIMan::Toast(const std::string& msg, float startY, float delay, std::function<void()> callback) {
    if (msg.empty()) {
        if (callback) callback();
        return nullptr;
    }
    // The newest message is the one that answers what the player just did; one still showing
    // goes at once rather than being drawn over or keeping the new one waiting.
    if (PopupToast* earlier = _toast.Get(); earlier && !earlier->IsClosed()) {
        earlier->GetNode()->SetActive(false);  // not drawn again, though the node goes at the frame's end
        earlier->CloseDirectly(false);
    }
    PopupToast* toast = OpenPopupUnder<PopupToast>(G::Address::PopupToast, GetRootNode(UILayer::Toast), true);
    // Remembered so that the next call can find and close it.
    _toast = toast;
    if (toast) toast->Show(msg, startY, std::move(callback), delay);
    // The observer hears only of messages for which a toast was really opened.
    if (toast && ToastObserver) ToastObserver(msg);
    return toast;
}

void UIMan::ShowLoadNode() {
    if (Engine::Image* bar = loadingBar.Get()) {
        // A fill tween still running would overwrite the zero on its next step.
        Engine::DOKill(bar);
        bar->SetFillAmount(0);
    }
    if (Engine::Node* node = loadingNode.Get()) node->SetActive(true);
}

void UIMan::HideLoadNode() {
    if (Engine::Node* node = loadingNode.Get()) node->SetActive(false);
}

// Values outside 0..1 are clamped, so 1.3 fills the bar. Without a bar the call has no effect.
void UIMan::SetLoadingProgress(float progress, bool immediately) {
    progress = Engine::Clamp01(progress);
    Engine::Image* bar = loadingBar.Get();
    if (!bar) return;
    // The newest progress wins over a fill still on its way.
    Engine::DOKill(bar);
    if (immediately) {
        bar->SetFillAmount(progress);
        return;
    }
    Engine::DOFillAmount(bar, progress, kLoadingTweenSeconds).SetEase(Engine::Ease::Linear);
}

// Reads the fill now on screen, which trails the last value set while a tween is running. It is 0
// without a bar.
float UIMan::LoadingProgress() const {
    const Engine::Image* bar = loadingBar.Get();
    return bar ? bar->GetFillAmount() : 0;
}

void UIMan::HideUserAgreement() {
    if (Engine::Node* node = privacyNode.Get()) node->SetActive(false);
}

// The size comes from the scaler on the root, with 1080 x 1920 standing in when there is none.
Engine::Vec2 UIMan::ScreenSize() const {
    const Engine::CanvasScaler* canvas = _rootCanvas.Get();
    return canvas ? canvas->ScreenSize() : Engine::Vec2{1080, 1920};
}

// With a scale of 2, a 540 x 1200 screen gives 1080 x 2400.
Engine::Vec2 UIMan::FitScreenSize() const { return ScreenSize() * UIScale(); }

// The size of "root_node" itself, which anchors and layout decide, not the screen size multiplied
// by the scale.
Engine::Vec2 UIMan::Size() const {
    const Engine::Node* node = rootNode.Get();
    return node ? node->Size() : Engine::Vec2{};
}

}  // namespace Game
