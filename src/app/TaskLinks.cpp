/*
 * Fills the hooks through which the board, the main window and the economy screens reach the task
 * manager and the pop-ups. The lambdas capture nothing and look up their singletons when they
 * fire, so no window pointer is kept here.
 */
#include "app/TaskLinks.h"

#include "config/G.h"
#include "economy/PopupFinalreward.h"
#include "economy/PopupRules.h"
#include "economy/PopupWithdrawal.h"
#include "economy/TaskMan.h"
#include "economy/UIMoneyProgress.h"
#include "economy/UIMenuItemTask.h"
#include "engine/core/Node.h"
#include "gameplay/GameController.h"
#include "gameplay/WindowGameMain.h"
#include "ui/UIMan.h"

namespace Game {
namespace {

// Handle of the current valueReached subscription, kept so that a later connect can drop it.
int g_valueReached = 0;

}  // namespace

void ConnectTasksAndWithdrawal() {
    TaskMan::Instance().Init();
    BoardEvents& events = GameController::Events();
    // Without this, a second connect would report each merged value twice.
    events.valueReached.Unsubscribe(g_valueReached);
    g_valueReached = events.valueReached.Subscribe([](int value) { TaskMan::Instance().ReprotTask(value); });
    WindowGameMain::features.bindMenuItemTask = [](Engine::Node* node) {
        if (node) GKIT::UI::UIElementBase::Create<UIMenuItemTask>(node);
    };
    PopupFinalrewardAward::openWithdrawal = [] { UIMan::Instance().OpenPopup<PopupWithdrawal>(G::Address::PopupWithdrawal); };
    UIMoneyProgress::OpenWithdrawal = [] { UIMan::Instance().OpenPopup<PopupWithdrawal>(G::Address::PopupWithdrawal); };
    // The prize-pool page's rules: the withdrawal popup's first details text, as activity rules.
    PopupFinalreward::openRules = [] {
        auto* rules = UIMan::Instance().OpenPopup<PopupRules>(G::Address::PopupRules);
        // The type and the text can only be set on a popup that did open.
        if (!rules) return;
        rules->RType = RulesType::ActivityRules;
        rules->Content = PopupWithdrawal::kFailureReasons;
        rules->InitRules();
    };
}

}  // namespace Game
