/*
 * Wires the board's events and the bird's tap to the red-packet manager and the money popup. The
 * handlers look up their singletons when they fire, not when they are connected.
 */
#include "app/EconomyLinks.h"

#include <any>
#include <string>
#include <vector>

#include "economy/FxBird.h"
#include "economy/PopupMoney.h"
#include "economy/RedPacketMan.h"
#include "gameplay/GameController.h"
#include "ui/UIMan.h"

namespace Game {
namespace {

// Subscription ids kept between calls, so that a later ConnectEconomy can drop the earlier
// handlers before adding new ones.
int g_levelWon = 0;
int g_guideMoney = 0;

}  // namespace

void ConnectEconomy() {
    BoardEvents& events = GameController::Events();
    events.levelWon.Unsubscribe(g_levelWon);
    events.guideMoneyWanted.Unsubscribe(g_guideMoney);
    events.comboCount.Answer([] { return RedPacketMan::Instance().OnComboBall(); });
    g_levelWon = events.levelWon.Subscribe([](int ballId) { RedPacketMan::Instance().OnTargetEvent(ballId); });
    g_guideMoney = events.guideMoneyWanted.Subscribe([](const std::string& amount, int left) {
        UIMan::Instance().OpenPopupMoney<PopupMoney>(amount, PopupMoneyType::Guide, std::vector<std::any>{left});
    });
    // The tapped bird asks for its reward through the red-packet flow, which shows the answer.
    FxBird::FloatingRequest = [] { RedPacketMan::Instance().OnBridRedpacket(nullptr); };
}

void StartQueuedRedPackets() {
    RedPacketMan& redPackets = RedPacketMan::Instance();
    // Initialized is asked first, so the queue is not read before the manager's Init.
    if (redPackets.Initialized() && redPackets.QueueCount() > 0) redPackets.StartShowRedPacket();
}

}  // namespace Game
