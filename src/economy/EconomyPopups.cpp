/*
 * Fills three entries of the main window's static feature table with lambdas that capture nothing,
 * so a popup is opened only when its entry is called; the lucky draw has an opener of its own.
 */
#include "economy/EconomyPopups.h"

#include "config/G.h"
#include "economy/PopupFinalreward.h"
#include "economy/PopupLuckyDraw.h"
#include "economy/PopupSignIn.h"
#include "gameplay/WindowGameMain.h"
#include "ui/UIMan.h"

namespace Game {

void ConnectEconomyPopups() {
    auto& features = WindowGameMain::features;
    features.openSignIn = [] { UIMan::Instance().OpenPopup<PopupSignIn>(G::Address::PopupSignIn); };
    features.openLuckyDraw = [] { UIMan::Instance().OpenPopupLuckyDraw<PopupLuckyDraw>(); };
    features.openFinalReward = [] { UIMan::Instance().OpenPopup<PopupFinalreward>(G::Address::PopupFinalReward); };
}

}  // namespace Game
