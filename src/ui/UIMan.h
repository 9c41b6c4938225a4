#pragma once

#include <any>
#include <functional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "framework/res/ResMan.h"
#include "config/G.h"
#include "ui/PopupBase.h"
#include "ui/ScreenFitter.h"
#include "config/TextFormat.h"
#include "ui/UILayer.h"

namespace Engine {
class CanvasScaler;
class Image;
}  // namespace Engine

namespace Game {

class PopupToast;

// The whole user interface: the UI root with its canvas and five layers, the open windows and
// popups, the loading bar, the privacy overlay, toasts and the screen metrics. A view bound to
// the "UIRoot" template, one per process; made on first access, before any label is loaded.
class UIMan : public ViewBase {
public:
    static constexpr const char* kRootName = "UIRoot";
    static constexpr const char* kOpenWindowEvent = "OpenWindow";
    static constexpr const char* kOpenPopupEvent = "OpenPopup";
    static constexpr float kLoadingTweenSeconds = 0.3f;
    static constexpr const char* kMoneyFormat = "0.00";

    // Makes the UI root on first access (from the built-in "UIRoot"; from a plain root with the
    // same parts and an error line when that resource is missing).
    static UIMan& Instance();
    static bool HasInstance();

    void OnCreateOver() override;
    void Init() override;

    // The layer's node; a value outside the layers gives the content layer.
    static Engine::Node* GetRootNode(UILayer layer);
    template <class T>
    static T* CreateUI(const std::string& address, Engine::Node* parent) {
        return GKIT::ResMan::CreateUI<T>(address, parent);
    }
    // Made under the layer, neither registered nor opened.
    template <class T>
    T* AddView(const std::string& address, UILayer layer) {
        return CreateUI<T>(address, GetRootNode(layer));
    }

    // Registered, then opened when asked; sends "OpenWindow" with the view as a WindowBase*.
    // None when the template is missing.
    template <class T>
    T* OpenWindow(const std::string& address, UILayer layer = UILayer::Content, bool autoOpen = true);
    // Opened when asked, then registered; sends "OpenPopup" with the view as a WindowBase*.
    // None when the template is missing.
    template <class T>
    T* OpenPopup(const std::string& address, bool autoOpen = true);
    // The first registered view whose node has that name, or with an empty name the first of
    // exactly class T; none when the match is not a T.
    template <class T>
    T* FindWindow(const std::string& name = {}) const { return FindIn<T>(_windows, name); }
    template <class T>
    T* FindPopup(const std::string& name = {}) const { return FindIn<T>(_popups, name); }
    // Unregisters a view that finished closing; closes nothing.
    void CloseWindow(WindowBase* view);
    // Closes every registered view; a failure is logged and the pass goes on to the end.
    void CloseAllWindows();
    // Closes every registered popup; a failure reaches the caller.
    void CloseAllPopups();
    bool IsPopupShowing() const;
    size_t PopupCount() const;
    size_t WindowCount() const;
    // The registered views that are still alive, oldest first.
    std::vector<WindowBase*> OpenWindows() const;
    std::vector<WindowBase*> OpenPopups() const;

    // ---- popup shortcuts: open the popup class of that part at its address and hand it the
    // data. Each popup's part names its class (and its data types) when it calls.
    template <class TPopup>
    TPopup* OpenPopupLuckyDraw();
    template <class TPopup, class TRewardType>
    TPopup* OpenPopupReward(TRewardType type, float number);
    template <class TPopup, class TMoneyType>
    TPopup* OpenPopupMoney(double number, TMoneyType type, std::vector<std::any> paraments = {});
    template <class TPopup, class TMoneyType>
    TPopup* OpenPopupMoney(const std::string& number, TMoneyType type, std::vector<std::any> paraments = {});
    template <class TPopup>
    TPopup* OpenPopupHuanChongFail() { return OpenPopup<TPopup>(G::Address::PopupHuanChongMoneyFail, true); }
    template <class TPopup, class TTaskData>
    TPopup* OpenPopupTask(const TTaskData& data);

    // A short message; an empty one calls `callback` at once and shows nothing. Toasts show on the
    // toast layer, above every popup, one at a time: a new one replaces the one on screen.
    PopupToast* Toast(const std::string& msg, float startY = 0, float delay = 0, std::function<void()> callback = {});
    // Told the text of every toast shown (the automation driver reports them).
    static inline std::function<void(const std::string& msg)> ToastObserver;

    // ---- loading screen
    void ShowLoadNode();
    void HideLoadNode();
    // Clamped to 0..1; at once, or over 0.3 s, linear.
    void SetLoadingProgress(float progress, bool immediately);
    float LoadingProgress() const;

    // ---- user agreement: the first call binds a TPopup to the privacy node and keeps it; every
    // call sets its OnUserAgreeCallback and shows it.
    template <class TPopup>
    void ShowUserAgreement(std::function<void(bool)> onUserAgree);
    void HideUserAgreement();

    // ---- screen metrics
    Engine::Vec2 ScreenSize() const;
    Engine::Vec2 FitScreenSize() const;
    float UIScale() const { return _screenFitter.UIScale(); }
    Engine::Vec2 Size() const;
    bool IsPad() const { return _screenFitter.IsPad(); }
    bool IsLongScreen() const { return _screenFitter.IsLongScreen(); }
    float ScreenRatio() const { return _screenFitter.ScreenRatio(); }
    ScreenFitter& Fitter() { return _screenFitter; }
    // The canvas scaler converts between screen pixels and canvas units: it is the UI camera.
    Engine::CanvasScaler* UICamera() const { return uiCamera.Get(); }
    Engine::CanvasScaler* UICanvas() const { return _rootCanvas.Get(); }

    Engine::Ref<Engine::CanvasScaler> uiCamera;
    Engine::Ref<Engine::Node> rootNode;
    Engine::Ref<Engine::Node> layerContent, layerPopup, layerToast, layerTop, layerTutorial;
    Engine::Ref<Engine::Node> loadingNode;
    Engine::Ref<Engine::Image> loadingBar;
    Engine::Ref<Engine::Node> privacyNode;

private:
    using Registry = std::vector<Engine::Ref<WindowBase>>;
    static void Add(Registry& set, WindowBase* view);
    template <class T>
    static T* FindIn(const Registry& set, const std::string& name);
    Engine::Node* Part(const char* binderName, const char* path) const;
    // OpenPopup with the view made under `parent`.
    template <class T>
    T* OpenPopupUnder(const std::string& address, Engine::Node* parent, bool autoOpen);

    Engine::Ref<Engine::CanvasScaler> _rootCanvas;
    Registry _popups;
    Registry _windows;
    ScreenFitter _screenFitter;
    Engine::Ref<WindowBase> _popupUserAgreement;
    // The toast on screen; a newer one takes its place.
    Engine::Ref<PopupToast> _toast;
    static inline Engine::Ref<UIMan> _instance;
};

// ---- template members

template <class T>
T* UIMan::OpenWindow(const std::string& address, UILayer layer, bool autoOpen) {
    static_assert(std::is_base_of_v<WindowBase, T>, "windows derive from WindowBase");
    T* view = CreateUI<T>(address, GetRootNode(layer));
    if (!view) return nullptr;
    Add(_windows, view);
    if (autoOpen) view->Open();
    SendEvent(kOpenWindowEvent, static_cast<WindowBase*>(view));
    return view;
}

template <class T>
T* UIMan::OpenPopup(const std::string& address, bool autoOpen) {
    return OpenPopupUnder<T>(address, GetRootNode(UILayer::Popup), autoOpen);
}

template <class T>
T* UIMan::OpenPopupUnder(const std::string& address, Engine::Node* parent, bool autoOpen) {
    static_assert(std::is_base_of_v<PopupBase, T>, "popups derive from PopupBase");
    T* view = CreateUI<T>(address, parent);
    if (!view) return nullptr;
    Engine::Ref<WindowBase> alive(view);
    if (autoOpen) view->Open();
    // A popup that closed while opening is not registered.
    if (!alive || view->IsClosed()) return view;
    Add(_popups, view);
    SendEvent(kOpenPopupEvent, static_cast<WindowBase*>(view));
    return view;
}

template <class T>
T* UIMan::FindIn(const Registry& set, const std::string& name) {
    for (const auto& ref : set) {
        WindowBase* view = ref.Get();
        if (!view) continue;
        if (name.empty()) {
            if (typeid(*view) == typeid(T)) return static_cast<T*>(view);
        } else if (view->Name() == name) {
            return dynamic_cast<T*>(view);
        }
    }
    return nullptr;
}

template <class TPopup>
TPopup* UIMan::OpenPopupLuckyDraw() {
    TPopup* popup = OpenPopup<TPopup>(G::Address::PopupLuckyDraw, true);
    if (popup) popup->InitWithData();
    return popup;
}

template <class TPopup, class TRewardType>
TPopup* UIMan::OpenPopupReward(TRewardType type, float number) {
    TPopup* popup = OpenPopup<TPopup>(G::Address::PopupRewardProps, true);
    if (popup) popup->InitData(type, number);
    return popup;
}

template <class TPopup, class TMoneyType>
TPopup* UIMan::OpenPopupMoney(double number, TMoneyType type, std::vector<std::any> paraments) {
    return OpenPopupMoney<TPopup>(TextFormat::Number(number, kMoneyFormat), type, std::move(paraments));
}

template <class TPopup, class TMoneyType>
TPopup* UIMan::OpenPopupMoney(const std::string& number, TMoneyType type, std::vector<std::any> paraments) {
    TPopup* popup = OpenPopup<TPopup>(G::Address::PopupMoney, true);
    if (popup) popup->InitData(number, type, std::move(paraments));
    return popup;
}

template <class TPopup, class TTaskData>
TPopup* UIMan::OpenPopupTask(const TTaskData& data) {
    TPopup* popup = OpenPopup<TPopup>(G::Address::PopupTask, true);
    if (popup) popup->InitWithData(data);
    return popup;
}

template <class TPopup>
void UIMan::ShowUserAgreement(std::function<void(bool)> onUserAgree) {
    Engine::Node* node = privacyNode.Get();
    if (!node) {
        Engine::Log::Error("UIMan: the UI root has no privacy node");
        return;
    }
    auto* popup = dynamic_cast<TPopup*>(_popupUserAgreement.Get());
    if (!popup) {
        node->SetActive(true);
        popup = AddSubUI<TPopup>(node);
        _popupUserAgreement = popup;
    }
    if (!popup) return;
    popup->OnUserAgreeCallback = std::move(onUserAgree);
    popup->SetActive(true);
}

}  // namespace Game
