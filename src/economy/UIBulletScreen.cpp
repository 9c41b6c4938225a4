/*
 * Slides made-up withdrawal messages across the screen, and holds the avatar picker and the on/off
 * toggle that go with them. Show starts one endless routine, which takes a row from the cache or
 * creates it, fills it with a drawn name and amount and starts its tween. When the tween
 * completes, the row's callback hands it back to the cache. Avatar order and position are static,
 * so they carry on across rows and across tickers. Init must run before Show, because it resets
 * the running flag and fills the cache.
 */
#include "economy/UIBulletScreen.h"

#include <mutex>
#include <utility>

#include "config/TextFormat.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Tween.h"
#include "engine/core/TweenShortcuts.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/res/ResMan.h"
#include "ui/UIButton.h"

namespace Game {

namespace {

// The ticker is decoration: its draws come from the effects' generator, so that it never
// changes what the board draws next.
Engine::Random& TickerRandom() { return Engine::Random::Effects(); }

// Accepts a reference whose node is missing or gone, so callers need no check of their own.
void ShowNode(const Engine::Ref<Engine::Node>& node, bool shown) {
    if (Engine::Node* n = node.Get()) n->SetActive(shown);
}

class WechatHeadersRecipe final : public Engine::ComponentRecipe {
public:
    Engine::TemplateRef atlas;
    std::vector<std::string> headers;

    Engine::Component* Create(Engine::Node& node) const override { return node.AddComponent<UIWechatHeaders>(); }
    // A name the atlas lacks is logged and left out, so the row works with a shorter list instead
    // of holding a null sprite.
    void Link(Engine::Component& component, const Engine::TemplateLinker& linker) const override {
        auto& heads = static_cast<UIWechatHeaders&>(component);
        for (const auto& name : headers) {
            std::string fault;
            if (auto sprite = linker.SpriteAt(atlas, name, fault)) heads._headers.push_back(std::move(sprite));
            else Engine::Log::Error("UIWechatHeaders on \"" + heads.GetNode()->Path() + "\": " + fault);
        }
    }
    // Runs the same lookup as Link but collects the faults under "headers" and touches no
    // component, so a wrong name can be reported without building a row.
    void CheckLinks(const Engine::TemplateLinker& linker, const Engine::ComponentSource& where,
                    std::vector<Engine::AssetError>& errors) const override {
        for (const auto& name : headers) {
            std::string fault;
            if (!linker.SpriteAt(atlas, name, fault)) errors.push_back(where.At("headers", fault));
        }
    }
};

std::shared_ptr<const Engine::ComponentRecipe> ParseWechatHeaders(Engine::PropertyReader& r) {
    auto recipe = std::make_shared<WechatHeadersRecipe>();
    if (const auto* a = r.Raw("atlas")) recipe->atlas = r.Reference(*a, r.PathOf("atlas"));
    if (recipe->atlas.kind != Engine::TemplateRef::Kind::Asset)
        r.Fail(r.PathOf("atlas"), "the avatars need their atlas: {\"asset\": \"label/.../atlas\"}");
    const auto* list = r.Raw("headers");
    // The checks run in this order because size and indexing are used only on a real list. Reading
    // stops at the first entry that is not a non-empty string, and one failure is then reported
    // for the whole list.
    bool ok = list && list->is_array() && !list->empty();
    for (size_t i = 0; ok && i < list->size(); ++i) {
        ok = (*list)[i].is_string() && !(*list)[i].get<std::string>().empty();
        if (ok) recipe->headers.push_back((*list)[i].get<std::string>());
    }
    if (!ok) r.Fail(r.PathOf("headers"), "expected a list of at least one sprite name");
    return recipe;
}

}  // namespace

// ---------------------------------------------------------------- avatars

void RegisterBulletScreenComponentTypes() {
    static std::once_flag once;
    // Repeated calls are harmless: the type is registered on the first one only.
    std::call_once(once, [] { Engine::ComponentRegistry::Global().Register(UIWechatHeaders::kTypeName, ParseWechatHeaders); });
}

void UIWechatHeaders::Awake() {
    // Awake runs before the template links its sprites; the shuffle waits for the first Init.
}

void UIWechatHeaders::Init() {
    // An empty list does not use up the run's only shuffle; that is left to the first row that has
    // avatars.
    if (!_hasShuffled && !_headers.empty()) {
        _hasShuffled = true;
        // Range excludes its upper bound, so n is never drawn as an index. With five avatars k
        // takes 0, 1 and 2, and each swaps with an entry from k + 1 to 4.
        const int n = static_cast<int>(_headers.size());
        for (int k = 0; k + 1 < n - 1; ++k) std::swap(_headers[static_cast<size_t>(k)],
                                                      _headers[static_cast<size_t>(TickerRandom().Range(k + 1, n))]);
        _shuffled = _headers;
    } else if (_shuffled.size() == _headers.size()) {
        // Rows copied from the same template share the run's order.
        _headers = _shuffled;
    }
    if (_headers.empty()) return;
    // The index is shared by rows whose lists may differ in length, so it is checked against this
    // row's list before use. With three avatars it gives 0, 1, 2, then 3 is out of range and
    // becomes 0.
    if (_headerIndex < 0 || _headerIndex >= static_cast<int>(_headers.size())) _headerIndex = 0;
    if (auto* image = GetNode()->GetComponent<Engine::Image>()) image->SetSprite(_headers[static_cast<size_t>(_headerIndex)]);
    ++_headerIndex;
}

// ---------------------------------------------------------------- a row

const GKIT::UI::ViewNeeds& UIBulletScreenItem::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "UIBulletScreenItem", {{"txt_info", "Text"}, {"user_head", ""}, {"weichat_head", "UIWechatHeaders"}}, {}};
    return needs;
}

void UIBulletScreenItem::OnCreateOver() {
    ViewBase::OnCreateOver();
    _txtInfo = Engine::Ref<Engine::Text>(FindUI<Engine::Text>("txt_info"));
    _userHead = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("user_head"));
    _weichatHead = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("weichat_head"));
}

std::string UIBulletScreenItem::InfoText(const std::string& name, const std::string& value) {
    // The currency unit is added here, so the value must come as bare digits: "300" reads as 300元
    // in red after the blue name.
    return "恭喜<#2057A0>" + name + "</color>提现<#FF0000>" + value + "元</color>";
}

// Restarts the row from the beginning, whether it is new or recycled. Each call also moves the
// avatar on by one, so a recycled row does not keep its old face.
void UIBulletScreenItem::ResetMoveInfo(const std::string& name, const std::string& value, Engine::Vec3 start) {
    if (Engine::Text* t = _txtInfo.Get()) t->SetText(InfoText(name, value));
    _startPos = start;
    SetActive(true);
    if (Engine::Node* head = _weichatHead.Get())
        if (auto* heads = head->GetComponent<UIWechatHeaders>()) heads->Init();
    Engine::Node* node = GetNode();
    if (!node) return;
    // A tween left from an earlier run would fight over the position and could return the row to
    // the cache in mid-flight.
    Engine::Tweens::Kill(node);
    node->SetLocalPosition(Engine::Vec3{start.x + kOffscreen, start.y, start.z});
    Engine::Ref<UIBulletScreenItem> self(this);
    // The end point mirrors the start around the parent's origin: a lane at x = 500 runs from 700
    // to -700. Linear easing keeps the speed even, so rows in a lane hold their distance.
    Engine::DOLocalMoveX(node, -(start.x + kOffscreen), _moveTime)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([self] {
            UIBulletScreenItem* item = self.Get();
            if (item && item->_onComplete) item->_onComplete(item);
        });
}

// ---------------------------------------------------------------- the ticker

const GKIT::UI::ViewNeeds& UIBulletScreen::Needs() {
    static const GKIT::UI::ViewNeeds needs{"UIBulletScreen", {{"root", ""}, {"top", ""}, {"bot", ""}}, {}};
    return needs;
}

void UIBulletScreen::OnCreateOver() {
    ViewBase::OnCreateOver();
    auto node = [this](const char* name) { return Engine::Ref<Engine::Node>(FindUI<Engine::Node>(name)); };
    _root = node("root");
    _top = node("top");
    _bot = node("bot");
    // Not listed in Needs, so it may be absent; its only use goes through ShowNode, which accepts
    // that.
    _bulletItem = node("bullet_item");
}

void UIBulletScreen::Init() {
    ViewBase::Init();
    // The latest ticker to be initialised is the one Current returns.
    _current = Engine::Ref<UIBulletScreen>(this);
    ShowNode(_root, false);
    _moveTime = 10;
    _interval = 3;
    _dir = 1;
    _bulletIndex = 0;
    _isRunning = false;
    _items.clear();
    _items.reserve(5);
    _itemCache.clear();
    // Three rows taken before any goes back, so that three are ready (taking and returning one at a
    // time would hand the same row back each time).
    std::vector<UIBulletScreenItem*> made;
    for (int i = 0; i < 3; ++i)
        if (UIBulletScreenItem* item = GetItem()) made.push_back(item);
    // Returning the rows also deactivates them, so none is visible before its first message. At
    // the default times, messages at 3, 6, 9 and 12 s overlap, as the first ends at 13 s; the
    // fourth row is therefore created on demand.
    for (UIBulletScreenItem* item : made) OnSaveItem(item);
    ShowNode(_bulletItem, false);
}

UIBulletScreenItem* UIBulletScreen::GetItem() {
    // Cached rows may have been destroyed meanwhile; dead references are dropped until a live row
    // turns up. A cached row comes back inactive and is shown by ResetMoveInfo.
    while (!_itemCache.empty()) {
        Engine::Ref<UIBulletScreenItem> item = _itemCache.back();
        _itemCache.pop_back();
        if (item) return item.Get();
    }
    Engine::Node* root = _root.Get();
    if (!root) return nullptr;
    auto* item = GKIT::ResMan::CreateUI<UIBulletScreenItem>(kItemAddress, root);
    if (!item) return nullptr;
    // Copied only when the row is created, so a later change of the ticker's _moveTime does not
    // reach existing rows.
    item->_moveTime = _moveTime;
    Engine::Ref<UIBulletScreen> self(this);
    item->_onComplete = [self](UIBulletScreenItem* row) {
        if (UIBulletScreen* screen = self.Get()) screen->OnSaveItem(row);
    };
    item->SetActive(true);
    return item;
}

void UIBulletScreen::OnSaveItem(UIBulletScreenItem* item) {
    if (!item) return;
    if (Engine::Node* n = item->GetNode()) Engine::Tweens::Kill(n);
    // Also clears references to rows that no longer exist, so the list of moving rows does not
    // collect dead entries.
    std::erase_if(_items, [item](const auto& ref) { return !ref || ref.Get() == item; });
    item->SetActive(false);
    _itemCache.emplace_back(item);
}

void UIBulletScreen::Show() {
    ShowNode(_root, true);
    StartBulletScreen();
}

// Leaves _isRunning set, so the next Show does not start a second routine.
void UIBulletScreen::Hide() { ShowNode(_root, false); }

void UIBulletScreen::StartBulletScreen() {
    if (_isRunning) return;
    _isRunning = true;
    ++_routineStarts;
    StartRoutine(Ticker());
}

Engine::Routine UIBulletScreen::Ticker() {
    _isRunning = true;
    while (_isRunning) {
        // The wait comes first, so the first message appears one interval after the start. The
        // interval is read anew each round, so a change applies from the next wait.
        co_await Engine::WaitForSeconds(_interval);
        ShowNext();
    }
}

// Of the 100 possible draws, 0 to 2 give 2000, 3 to 5 give 1000, 6 to 60 give 300 and the
// remaining 39 give 0.3.
std::string UIBulletScreen::Amount(int r) {
    if (r < 3) return "2000";
    if (r < 6) return "1000";
    if (r <= 60) return "300";
    return "0.3";
}

// A draw of 1001 gives "1***1001".
std::string UIBulletScreen::PlayerName(int n) { return TextFormat::Format("1***{0}", int64_t{n}); }

void UIBulletScreen::ShowNext() {
    UIBulletScreenItem* item = GetItem();
    if (!item) return;
    Engine::Vec3 start{};
    const Engine::Ref<Engine::Node>& lane = _dir == 1 ? _top : _bot;
    if (Engine::Node* n = lane.Get()) start = n->LocalPosition();
    // Switched only after a row was obtained, so a failed attempt does not skip a lane.
    _dir = -_dir;
    const std::string name = PlayerName(TickerRandom().Range(1001, 9999));
    const std::string value = Amount(TickerRandom().Range(0, 100));
    item->ResetMoveInfo(name, value, start);
    // Wraps to 0 one step before the largest int, so the addition cannot overflow.
    _bulletIndex = _bulletIndex >= 2147483646 ? 0 : _bulletIndex + 1;
    item->SetName(TextFormat::Format("item_{0}", int64_t{_bulletIndex}));
    _items.emplace_back(item);
}

// ---------------------------------------------------------------- the toggle

const GKIT::UI::ViewNeeds& UIMenuItemBullet::Needs() {
    static const GKIT::UI::ViewNeeds needs{
        "UIMenuItemBullet", {{"btn_bullet", "UIButton"}, {"icon_bullet_on", ""}, {"icon_bullet_off", ""}}, {}};
    return needs;
}

void UIMenuItemBullet::OnCreateOver() {
    ViewBase::OnCreateOver();
    _btnBullet = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("btn_bullet"));
    _iconOn = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("icon_bullet_on"));
    _iconOff = Engine::Ref<Engine::Node>(FindUI<Engine::Node>("icon_bullet_off"));
}

void UIMenuItemBullet::Init() {
    ViewBase::Init();
    Engine::Ref<UIMenuItemBullet> self(this);
    if (UIButton* button = _btnBullet ? _btnBullet->GetComponent<UIButton>() : nullptr)
        button->AddListener([self] {
            if (UIMenuItemBullet* m = self.Get()) m->SetValue(!m->Value());
        });
    // Passes through SetValue so that the icons and any listener start out in agreement;
    // OnValueChanged must be set before Init to hear this first call.
    SetValue(true);
}

// Notifies even when the value is unchanged, so listeners must tolerate repeats.
void UIMenuItemBullet::SetValue(bool value) {
    _value = value;
    ShowNode(_iconOn, value);
    ShowNode(_iconOff, !value);
    if (OnValueChanged) OnValueChanged(value);
}

}  // namespace Game
