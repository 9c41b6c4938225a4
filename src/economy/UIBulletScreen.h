#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "framework/ui/ViewBase.h"
#include "framework/ui/ViewNeeds.h"

namespace Engine {
class Image;
class Node;
struct Sprite;
class Text;
}  // namespace Engine

namespace Game {

// The avatar of a ticker row. Every row carries the template's list of avatars; the first one
// made in a run shuffles its list once, and the rows then show consecutive entries of it.
class UIWechatHeaders final : public Engine::Component {
public:
    static constexpr const char* kTypeName = "UIWechatHeaders";

    void Awake() override;
    // Shows the next avatar on the node's image.
    void Init();

    std::vector<std::shared_ptr<const Engine::Sprite>> _headers;
    // Shared by every row of the run.
    static inline int _headerIndex = 0;
    static inline bool _hasShuffled = false;
    static inline std::vector<std::shared_ptr<const Engine::Sprite>> _shuffled;
    // Forgets the run's shuffle (tests).
    static void ResetForTests() {
        _headerIndex = 0;
        _hasShuffled = false;
        _shuffled.clear();
    }
};

// Lets templates name UIWechatHeaders: {"atlas": {"asset": ...}, "headers": ["avatar_1", ...]}.
void RegisterBulletScreenComponentTypes();

// One message row of the ticker: the text and the avatar, sliding from its lane's start to the
// other side of the screen.
class UIBulletScreenItem final : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    static constexpr float kOffscreen = 200.0f;

    void OnCreateOver() override;
    void ResetMoveInfo(const std::string& name, const std::string& value, Engine::Vec3 start);
    static std::string InfoText(const std::string& name, const std::string& value);

    float _moveTime = 10;
    std::function<void(UIBulletScreenItem*)> _onComplete;
    Engine::Vec3 _startPos;

private:
    Engine::Ref<Engine::Text> _txtInfo;
    Engine::Ref<Engine::Node> _userHead, _weichatHead;
};

// The ticker across the top of the main window: made-up withdrawal messages, one every 3 s,
// alternating between two lanes, each crossing in 10 s; rows are recycled.
class UIBulletScreen final : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();
    // The ticker's template, copied under the main window's bullet-screen node.
    static constexpr const char* kAddress = "game_main/bullet_screen";
    // The ticker of the running main window, or null.
    static UIBulletScreen* Current() { return _current.Get(); }
    // The row template the rows are copied from.
    static constexpr const char* kItemAddress = "game_main/bullet_item";

    void OnCreateOver() override;
    void Init() override;

    void Show();
    void Hide();
    void StartBulletScreen();

    // The amount of a draw from 0 to 99, and a made-up name for a draw from 1001 to 9998.
    static std::string Amount(int r);
    static std::string PlayerName(int n);

    bool IsRunning() const { return _isRunning; }
    int RoutineStarts() const { return _routineStarts; }
    int Dir() const { return _dir; }
    int BulletIndex() const { return _bulletIndex; }
    size_t ItemCount() const { return _items.size(); }
    size_t CacheCount() const { return _itemCache.size(); }
    const std::vector<Engine::Ref<UIBulletScreenItem>>& Items() const { return _items; }
    Engine::Node* Root() const { return _root.Get(); }
    // Shows the next message at once (the routine calls it every interval).
    void ShowNext();

    float _moveTime = 10;
    float _interval = 3;

private:
    UIBulletScreenItem* GetItem();
    void OnSaveItem(UIBulletScreenItem* item);
    Engine::Routine Ticker();

    static inline Engine::Ref<UIBulletScreen> _current;
    int _dir = 1;
    int _bulletIndex = 0;
    bool _isRunning = false;
    int _routineStarts = 0;
    std::vector<Engine::Ref<UIBulletScreenItem>> _items;
    std::vector<Engine::Ref<UIBulletScreenItem>> _itemCache;
    Engine::Ref<Engine::Node> _root, _top, _bot, _bulletItem;
};

// The ticker's toggle on the main window's left menu: on at every launch, never stored.
class UIMenuItemBullet final : public ViewBase {
public:
    static const GKIT::UI::ViewNeeds& Needs();

    void OnCreateOver() override;
    void Init() override;
    bool Value() const { return _value; }
    void SetValue(bool value);

    std::function<void(bool)> OnValueChanged;

private:
    bool _value = false;
    Engine::Ref<Engine::Node> _btnBullet, _iconOn, _iconOff;
};

}  // namespace Game
