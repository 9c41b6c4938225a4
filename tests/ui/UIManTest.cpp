/*
 * Exercises the UI manager from its layers and screen fitting to opening, finding and closing
 * popups, windows and toasts. Small popup classes are bound to templates added in SetUp, which
 * differ in having an animator, a canvas group or neither, and this decides whether closing ends
 * within the call or after some frames. Tests move time on with the runtime and read the result
 * from callbacks, registry counts and recorded sounds. Weak references tell whether a view still
 * exists, since a closed view is destroyed only at the end of a frame.
 */
#include "UIFixture.h"

#include "audio/SFXPath.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/core/GEvent.h"
#include "ui/PopupToast.h"
#include "ui/ScreenFitter.h"

using namespace Game;

namespace {

// Two popup classes with no behaviour of their own, needed because lookup without a name goes by
// the exact class.
class TestPopup : public PopupBase {};
class OtherPopup : public PopupBase {};
class TestWindow : public WindowBase {};

// Stores what the money shortcut hands to InitData. The type starts at -1, so a call that never
// came cannot look like type 0.
class MoneyPopup : public PopupBase {
public:
    std::string number;
    int type = -1;
    size_t paraments = 0;
    void InitData(const std::string& n, int t, std::vector<std::any> p) {
        number = n;
        type = t;
        paraments = p.size();
    }
};

class UIManTest : public UIFixture {
protected:
    // The base set-up has to come first, because templates can only be added to a label that is
    // already loaded.
    void SetUp() override {
        UIFixture::SetUp();
        AddTemplate("uipanel", "popup_plain", PopupRoot("popup_plain", false, false));
        AddTemplate("uipanel", "popup_animated", PopupRoot("popup_animated", true, false));
        AddTemplate("uipanel", "window_faded", PopupRoot("window_faded", false, true));
        AddTemplate("uipanel", "popup_money", PopupRoot("popup_money", false, false));
    }
};

}  // namespace

TEST_F(UIManTest, RootHasItsLayersInDrawingOrder) {
    EXPECT_EQ(ui, &UIMan::Instance());
    Engine::Node* root = ui->GetNode();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Name(), "UIRoot");
    EXPECT_TRUE(ui->UICamera());
    EXPECT_TRUE(ui->UICanvas());
    Engine::Node* layers[] = {UIMan::GetRootNode(UILayer::Content), UIMan::GetRootNode(UILayer::Popup),
                              UIMan::GetRootNode(UILayer::Toast), UIMan::GetRootNode(UILayer::Top),
                              UIMan::GetRootNode(UILayer::Tutorial)};
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(layers[i]) << i;
        EXPECT_EQ(layers[i]->Parent(), ui->rootNode.Get());
        // Siblings are drawn in index order, so a growing index means that each layer covers the
        // ones before it.
        if (i > 0) {
            EXPECT_GT(layers[i]->GetSiblingIndex(), layers[i - 1]->GetSiblingIndex());
        }
    }
    // A value outside the enumeration falls back to the content layer instead of giving null.
    EXPECT_EQ(UIMan::GetRootNode(static_cast<UILayer>(9)), layers[0]);
    EXPECT_FALSE(ui->loadingNode->ActiveSelf());
    EXPECT_FALSE(ui->privacyNode->ActiveSelf());
    ASSERT_TRUE(ui->loadingBar);
    EXPECT_EQ(ui->loadingBar->GetType(), Engine::Image::Type::Filled);
    EXPECT_EQ(ui->UICanvas()->ReferenceResolution(), (Engine::Vec2{1080, 1920}));
}

TEST_F(UIManTest, ScreenFitting) {
    // The scale is layout units per pixel. Match 0 fits the width, so it is 1080 / w, and match 1
    // fits the height, so it is 1920 / h. A 960 pixel wide phone gives 1.125, and a 2048 pixel
    // high pad gives 0.9375.
    struct Case {
        float w, h;
        bool pad, longScreen;
        float match;
        float scale;
    };
    const Case cases[] = {
        {1080, 2400, false, true, 0, 1080.0f / 1080},  // ratio 0.45, a long phone
        {1536, 2048, true, false, 1, 1920.0f / 2048},  // ratio 0.75, a pad
        {1300, 2000, true, false, 1, 1920.0f / 2000},  // exactly 0.65: a pad
        {960, 2000, false, false, 0, 1080.0f / 960},   // exactly 0.48: not long
        {1080, 1920, false, false, 0, 1},
    };
    for (const auto& c : cases) {
        Engine::Node* root = Engine::Node::Create("fit");
        auto* scaler = root->AddComponent<Engine::CanvasScaler>();
        scaler->SetScreenSize({c.w, c.h});
        ScreenFitter fitter;
        fitter.Init(root);
        EXPECT_EQ(fitter.IsPad(), c.pad) << c.w << "x" << c.h;
        EXPECT_EQ(fitter.IsLongScreen(), c.longScreen) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), c.match) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fitter.UIScale(), c.scale) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(fitter.ScreenRatio(), c.w / c.h);
        // Overriding the detected kind must change the scaler at once, without another Init: a pad
        // goes back to matching the width and a phone turns to the height.
        fitter.SetIsPad(!c.pad);
        EXPECT_FLOAT_EQ(scaler->MatchWidthOrHeight(), c.pad ? 0 : 1);
        root->Destroy();
    }
    // A canvas made in the middle of a frame already knows the run's screen, so the fitter of
    // a manager made then sees a pad as a pad.
    Engine::CanvasScaler::SetCurrentScreen({1536, 2048});
    {
        Engine::Node* root = Engine::Node::Create("made_mid_frame");
        ScreenFitter fitter;
        // Created after the current screen was set and given no size of its own, so it can only
        // know the pad's size from that shared value.
        root->AddComponent<Engine::CanvasScaler>();
        fitter.Init(root);
        EXPECT_TRUE(fitter.IsPad());
        root->Destroy();
    }
    // The current screen is shared by all canvases, so it is put back for those made later.
    Engine::CanvasScaler::SetCurrentScreen(Engine::CanvasScaler::kReferenceResolution);

    // The manager reports its fitter and the screen in layout units.
    ui->UICanvas()->SetScreenSize({1080, 2400});
    // Whether a screen is long or a pad is worked out in Init, so it runs again after the size has
    // changed.
    ui->Fitter().Init(ui->GetNode());
    EXPECT_TRUE(ui->IsLongScreen());
    EXPECT_FALSE(ui->IsPad());
    EXPECT_EQ(ui->FitScreenSize(), (Engine::Vec2{1080, 2400}));
    // No Init follows this change: 1080 / 540 must give 2 from the new size alone.
    ui->UICanvas()->SetScreenSize({540, 1200});  // read again on every call
    EXPECT_FLOAT_EQ(ui->UIScale(), 2.0f);
}

TEST_F(UIManTest, PopupWithoutAnimatorOrGroupClosesWithinTheCall) {
    int opened = 0, finished = 0;
    // The false argument leaves the popup created but not yet opened. This gives the test time to
    // attach its handlers, which would otherwise miss an opening that finishes within the call.
    auto* popup = ui->OpenPopup<TestPopup>("uipanel/popup_plain", false);
    ASSERT_TRUE(popup);
    popup->FinishOpenHandle = [&] { ++opened; };
    popup->FinishCloseHandle = [&] { ++finished; };
    popup->Open();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(ui->IsPopupShowing());
    Engine::Node* node = popup->GetNode();
    popup->Close();
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ui->IsPopupShowing());
    // Destruction is only marked here and carried out later, so the node can still be read in this
    // test, where no frame runs.
    EXPECT_TRUE(node->IsDestroying());
    EXPECT_EQ(sounds, std::vector<std::string>{"sounds/ui_window_close"});
}

TEST_F(UIManTest, AnimatedPopupWaitsForItsEvents) {
    int opened = 0, closed = 0;
    auto* popup = ui->OpenPopup<TestPopup>("uipanel/popup_animated", false);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->AnimController());
    popup->FinishOpenHandle = [&] { ++opened; };
    popup->FinishCloseHandle = [&] { ++closed; };
    Engine::Ref<TestPopup> alive(popup);
    popup->Open();
    EXPECT_TRUE(popup->UIDIsabled());
    EXPECT_EQ(opened, 0);
    // At 0.15 s the opening animation is still running and input stays blocked; by 0.45 s its
    // event must have arrived, released the input and run the handler once.
    runtime.RunFor(0.15);
    EXPECT_TRUE(popup->UIDIsabled());
    EXPECT_EQ(opened, 0);
    runtime.RunFor(0.3);
    EXPECT_FALSE(popup->UIDIsabled());
    EXPECT_EQ(opened, 1);

    popup->Close();
    EXPECT_TRUE(popup->UIDIsabled());
    // Closing has only begun, so the popup still counts as showing until the animation's event
    // ends it.
    EXPECT_TRUE(ui->IsPopupShowing()) << "registered while its close animation runs";
    runtime.RunFor(0.4);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(ui->IsPopupShowing());
    EXPECT_FALSE(alive) << "destroyed at the end of the frame";
}

TEST_F(UIManTest, AnimatorWithoutItsControllerDoesNotHoldThePopup) {
    auto root = PopupRoot("popup_lost", true, false);
    // Component 0 is the animator, since this root was made without a group. The component stays
    // but has no controller, so no animation event would ever come and the popup must finish
    // opening and closing by itself.
    root["components"][0]["properties"]["controller"]["asset"] = "common/no_such_controller";
    AddTemplate("uipanel", "popup_lost", root);
    int opened = 0;
    auto* popup = ui->OpenPopup<TestPopup>("uipanel/popup_lost", false);
    ASSERT_TRUE(popup);
    ASSERT_TRUE(popup->AnimController());
    popup->FinishOpenHandle = [&] { ++opened; };
    popup->Open();
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(popup->UIDIsabled());
    popup->Close();
    EXPECT_FALSE(ui->IsPopupShowing());
}

TEST_F(UIManTest, WindowWithGroupFadesBeforeItCloses) {
    int closed = 0;
    std::vector<std::string> events;
    // any_cast needs the exact type, so the event must carry a WindowBase pointer; a pointer to
    // the derived class would throw.
    GKIT::EventCallback onOpen([&](const std::any& d) { events.push_back(std::any_cast<WindowBase*>(d)->Name()); });
    GKIT::GEvent::Bind("OpenWindow", onOpen);
    auto* window = ui->OpenWindow<TestWindow>("uipanel/window_faded");
    // Released as soon as the window is open, since the callback writes to a local list.
    GKIT::GEvent::Release("OpenWindow", onOpen);
    ASSERT_TRUE(window);
    EXPECT_EQ(events, std::vector<std::string>{"window_faded"});
    EXPECT_EQ(ui->WindowCount(), 1u);
    EXPECT_EQ(ui->FindWindow<TestWindow>("window_faded"), window);
    window->FinishCloseHandle = [&] { ++closed; };
    window->Close();
    EXPECT_TRUE(window->UIDIsabled());
    // Partway through the fade the alpha is still above zero and the close handler has not run; by
    // 0.6 s both the fade and the close must be over.
    runtime.RunFor(0.25);
    EXPECT_EQ(closed, 0);
    EXPECT_GT(window->CanvasGroup()->GetAlpha(), 0.0f);
    runtime.RunFor(0.35);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ui->WindowCount(), 0u);
}

TEST_F(UIManTest, CloseAllPopups) {
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(ui->OpenPopup<TestPopup>("uipanel/popup_plain"));
    auto* animated = ui->OpenPopup<TestPopup>("uipanel/popup_animated");
    EXPECT_EQ(ui->PopupCount(), 4u);
    ui->CloseAllPopups();
    // The count drops to zero at once, even though the animated popup still has its closing to
    // play. When that ends later, it must cope with no longer being registered.
    EXPECT_EQ(ui->PopupCount(), 0u);
    EXPECT_FALSE(ui->IsPopupShowing());
    // The animated one finishes later and finds itself already gone.
    Engine::Ref<TestPopup> alive(animated);
    runtime.RunFor(0.6);
    EXPECT_FALSE(alive);
    ui->CloseAllPopups();  // nothing left: nothing happens
    ui->CloseAllWindows();
}

TEST_F(UIManTest, FindByNameOrExactClass) {
    auto* a = ui->OpenPopup<TestPopup>("uipanel/popup_plain");
    auto* b = ui->OpenPopup<OtherPopup>("uipanel/popup_money");
    EXPECT_EQ(ui->FindPopup<TestPopup>(), a);
    EXPECT_EQ(ui->FindPopup<OtherPopup>(), b);
    EXPECT_EQ(ui->FindPopup<PopupBase>(), nullptr) << "exactly the class, not a base";
    // With a name given, a base class is accepted, unlike in the search by class alone. The class
    // still has to fit the popup found, as the next check shows.
    EXPECT_EQ(ui->FindPopup<PopupBase>("popup_money"), b);
    EXPECT_EQ(ui->FindPopup<TestPopup>("popup_money"), nullptr) << "a match of another class";
    EXPECT_EQ(ui->FindPopup<TestPopup>("nothing"), nullptr);
    ui->CloseAllPopups();
}

TEST_F(UIManTest, MissingTemplateOpensNothing) {
    int sent = 0;
    GKIT::EventCallback count([&](const std::any&) { ++sent; });
    GKIT::GEvent::Bind("OpenPopup", count);
    // Must exist before the failing calls, because their log message is checked at the end.
    Engine::LogCapture log;
    EXPECT_EQ(ui->OpenPopup<TestPopup>("uipanel/popup_missing"), nullptr);
    // A shortcut whose template is missing hands no data to anything: the popups' label is held
    // aside, now that the game ships the task popup.
    auto& maps = GKIT::ResMan::Instance().maps;
    // Looked up with find first, because indexing a label that is not there would add an empty
    // entry. The local copy keeps the label alive while it is out of the map.
    const auto uipanel = maps.find("uipanel") != maps.end() ? maps["uipanel"] : nullptr;
    maps.erase("uipanel");
    struct TaskPopup : PopupBase {
        void InitWithData(int) { ADD_FAILURE() << "no popup, no data"; }
    };
    EXPECT_EQ(ui->OpenPopupTask<TaskPopup>(7), nullptr);
    if (uipanel) maps["uipanel"] = uipanel;
    EXPECT_EQ(ui->OpenWindow<TestWindow>("uipanel/window_missing"), nullptr);
    GKIT::GEvent::Release("OpenPopup", count);
    // The event goes out only for a popup that was really created, so listeners never hear of a
    // failed open.
    EXPECT_EQ(sent, 0);
    EXPECT_FALSE(ui->IsPopupShowing());
    EXPECT_EQ(ui->WindowCount(), 0u);
    EXPECT_TRUE(log.Contains("Create UI Fail"));
}

TEST_F(UIManTest, MoneyPopupGetsTwoDecimals) {
    // The amount reaches the popup as text with both decimals, so 2.0 must read "2.00" and not
    // "2". The list of extra values is passed on whole, and the second call shows that it may be
    // left out.
    auto* popup = ui->OpenPopupMoney<MoneyPopup>(2.0, 3, {std::any(1), std::any(std::string("x"))});
    ASSERT_TRUE(popup);
    EXPECT_EQ(popup->number, "2.00");
    EXPECT_EQ(popup->type, 3);
    EXPECT_EQ(popup->paraments, 2u);
    auto* again = ui->OpenPopupMoney<MoneyPopup>(1.5, 0);
    EXPECT_EQ(again->number, "1.50");
    EXPECT_EQ(ui->PopupCount(), 2u) << "several instances of one popup may be open";
    ui->CloseAllPopups();
}

TEST_F(UIManTest, LoadingProgressClampsAndTweens) {
    ui->ShowLoadNode();
    EXPECT_TRUE(ui->loadingNode->ActiveSelf());
    EXPECT_FLOAT_EQ(ui->LoadingProgress(), 0);
    // True sets the value at once, so the clamping shows without running any frames: 1.7 becomes
    // 1, and -3 becomes 0.
    ui->SetLoadingProgress(1.7f, true);
    EXPECT_FLOAT_EQ(ui->LoadingProgress(), 1);
    ui->SetLoadingProgress(-3, true);
    EXPECT_FLOAT_EQ(ui->LoadingProgress(), 0);
    // Tweens from the 0 set just before. Reaching 0.25 after 0.15 s means 0.3 s for the whole way
    // to 0.5, so the value must be exact at 0.35 s.
    ui->SetLoadingProgress(0.5f, false);
    runtime.RunFor(0.15);
    EXPECT_NEAR(ui->LoadingProgress(), 0.25f, 0.03f) << "linear";
    runtime.RunFor(0.2);
    EXPECT_FLOAT_EQ(ui->LoadingProgress(), 0.5f);
    ui->HideLoadNode();
    EXPECT_FALSE(ui->loadingNode->ActiveSelf());
}

TEST_F(UIManTest, EmptyToastCallsBackAndShowsNothing) {
    int called = 0;
    // The callback still runs although no toast is made, so a caller that continues from it is not
    // left waiting.
    EXPECT_EQ(ui->Toast("", 0, 0, [&] { ++called; }), nullptr);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(ui->IsPopupShowing());
}

TEST_F(UIManTest, ToastRisesFadesAndCloses) {
    PopupToast* toast = ui->Toast("提现成功");
    ASSERT_TRUE(toast);
    Engine::Ref<PopupToast> alive(toast);
    auto* label = toast->FindUI<Engine::Text>("label");
    auto* group = toast->FindUI<Engine::CanvasGroup>("canvas_group");
    ASSERT_TRUE(label && group);
    EXPECT_EQ(label->GetText(), "提现成功");
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0);
    EXPECT_TRUE(ui->IsPopupShowing());
    // By now the toast has risen its 100 units and is fully opaque, having started at alpha 0.
    runtime.RunFor(1.05);
    EXPECT_NEAR(group->GetNode()->LocalPosition().y, 100, 0.5f);
    EXPECT_NEAR(group->GetAlpha(), 1, 0.01f);
    runtime.RunFor(0.7);  // 1.75 s: fading out
    EXPECT_LT(group->GetAlpha(), 0.9f);
    EXPECT_TRUE(alive);
    runtime.RunFor(0.4);  // the fade ended at 2 s; the close runs
    // The two runs are added up to 2.75 s, which leaves time for the close and the destruction
    // after the fade has ended at 2 s.
    runtime.RunFor(0.6);
    EXPECT_FALSE(alive);
    EXPECT_FALSE(ui->IsPopupShowing());
    EXPECT_EQ(sounds, std::vector<std::string>{"sounds/ui_window_close"});
}

TEST_F(UIManTest, ToastBoxGrowsWithItsLinesUpToAFewAndSmallerTextFitsTheRest) {
    struct Case {
        const char* name;
        std::string text;
        bool grows;
    };
    const std::string sentence = "提现失败：今日提现次数已用完，请明天再来，";
    const Case cases[] = {
        {"one line keeps the authored box", "网络异常，请稍后再试", false},
        {"three lines", sentence + "或者继续合成小球赚取更多红包奖励吧", true},
        {"far too long for four lines", sentence + sentence + sentence + sentence + sentence + sentence, true},
    };
    float authoredHeight = 0;
    for (const Case& c : cases) {
        PopupToast* toast = ui->Toast(c.text);
        ASSERT_TRUE(toast) << c.name;
        auto* label = toast->FindUI<Engine::Text>("label");
        Engine::Node* box = toast->FindUI<Engine::Node>("root");
        ASSERT_TRUE(label && box);
        // The first case sets the height that the others are compared with, so the single line has
        // to stay first in the list.
        if (authoredHeight == 0) authoredHeight = box->Size().y;
        EXPECT_EQ(box->Size().y > authoredHeight, c.grows) << c.name << ": " << box->Size().y;
        // The text's wanted height is measured against the label's own, with one unit of slack for
        // rounding.
        EXPECT_LE(label->PreferredSize().y, label->GetNode()->Size().y + 1) << c.name << ": the lines fit the box";
        // At most a few lines tall, on every screen.
        EXPECT_LE(box->Size().y, label->FontSize() * 1.5f * PopupToast::kMaxLines + 80) << c.name;
    }
    // Each toast replaces the one before, so the one found here belongs to the last and longest
    // case.
    EXPECT_LT(ui->FindPopup<PopupToast>()->FindUI<Engine::Text>("label")->FontSize(), 44) << "the longest text is set smaller";
}

TEST_F(UIManTest, ANewToastReplacesTheOneOnScreenAboveEveryPopup) {
    PopupToast* first = ui->Toast("第一条消息");
    ASSERT_TRUE(first);
    Engine::Ref<PopupToast> firstAlive(first);
    runtime.RunFor(0.5);
    // A popup opened after the toast still draws below it: toasts have a layer of their own.
    ASSERT_TRUE(ui->OpenPopup<TestPopup>("uipanel/popup_plain"));
    EXPECT_EQ(first->GetNode()->Parent(), UIMan::GetRootNode(UILayer::Toast));
    PopupToast* second = ui->Toast("第二条消息");
    ASSERT_TRUE(second);
    Engine::Ref<PopupToast> secondAlive(second);
    // The replaced toast is closed and hidden at once but destroyed only when the frame ends, so
    // it may still be read here.
    ASSERT_TRUE(firstAlive);
    EXPECT_FALSE(first->GetNode()->ActiveInHierarchy()) << "the earlier toast is gone at once, never drawn under the new one";
    EXPECT_TRUE(first->IsClosed());
    runtime.RunFrames(1);
    EXPECT_FALSE(firstAlive);
    EXPECT_EQ(UIMan::GetRootNode(UILayer::Toast)->ChildCount(), 1u);
    // The sound list is read before the second toast closes, because an ordinary close does play
    // the sound.
    EXPECT_TRUE(sounds.empty()) << "a replaced toast leaves without the close sound";
    runtime.RunFor(2.5);
    EXPECT_FALSE(secondAlive) << "the new one runs its whole time";
    // Toasts are counted among the popups too, so a count of one shows that both of them have been
    // removed.
    EXPECT_EQ(ui->PopupCount(), 1u) << "only the popup is left";
}

TEST_F(UIManTest, UserAgreementBindsOnceToThePrivacyNode) {
    // A local class is enough here: the call is a template and needs a popup with this callback
    // member.
    struct Agreement : PopupBase {
        std::function<void(bool)> OnUserAgreeCallback;
    };
    bool answer = false;
    ui->ShowUserAgreement<Agreement>([&](bool ok) { answer = ok; });
    EXPECT_TRUE(ui->privacyNode->ActiveSelf());
    ui->HideUserAgreement();
    EXPECT_FALSE(ui->privacyNode->ActiveSelf());
    ui->ShowUserAgreement<Agreement>([&](bool ok) { answer = !ok; });
    auto* binder = ui->privacyNode->GetComponent<GKIT::UI::UIBinder>();
    ASSERT_TRUE(binder);
    // Hiding keeps the bound view, and the second show uses it again. A second binding would add
    // another view to the same node.
    EXPECT_EQ(binder->ViewCount(), 1u);
}

// Needs no fixture, as it only compares two constants. It keeps the key that windows play on
// closing in step with the audio list.
TEST(WindowSounds, TheCloseSoundIsTheBuiltClip) {
    EXPECT_EQ(Game::WindowBase::kCloseSound, Game::SFXPath::UIWindowClose);
}
