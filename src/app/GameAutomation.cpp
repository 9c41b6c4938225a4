/*
 * Lets an automation driver read the running game and act on it. Reads go through the
 * GameController, UIMan and player singletons afresh on each call, and a missing controller gives
 * null, empty or an error text instead of a crash. Drops are turned from board coordinates into
 * screen points, while spawns and host messages act on the game directly. The one state kept here
 * is the list of toasts, filled by an observer and emptied by each dump.
 */
#include "app/GameAutomation.h"

#include "economy/RedPacketMan.h"
#include "engine/core/Node.h"
#include "engine/input/CanvasScaler.h"
#include "engine/platform/MessageDelivery.h"
#include "config/BallConfig.h"
#include "economy/FxBird.h"
#include "gameplay/GameBallBase.h"
#include "gameplay/GameController.h"
#include "player/UserDataIO.h"
#include "player/UserMan.h"
#include "sdk/ZorvSDKObject.h"
#include "ui/UIMan.h"
#include "ui/WindowBase.h"

namespace Game {
namespace {

using Json = nlohmann::ordered_json;

const char* SkillText(SkillType type) {
    switch (type) {
        case SkillType::None: return "None";
        case SkillType::Hammer: return "Hammer";
        case SkillType::Bomb: return "Bomb";
    }
    // Reached by a value that no case lists.
    return "None";
}

const char* StateText(GameState state) {
    switch (state) {
        case GameState::Enter: return "Enter";
        case GameState::Playing: return "Playing";
        case GameState::Win: return "Win";
        case GameState::Lose: return "Lose";
    }
    return "Enter";
}

// The x and y are the ball's local position, the same coordinates Spawn sets, so a dumped position
// can be handed back to Spawn.
Json BallJson(const GameBallBase& ball) {
    const Engine::Vec2 p = ball.LocalPosition();
    Json j;
    j["uid"] = ball.UID;
    j["value"] = ball.Value();
    j["x"] = Engine::JsonNumber(p.x);
    j["y"] = Engine::JsonNumber(p.y);
    j["simulated"] = ball.PhysicsEnabled();
    j["dropProtected"] = ball.DropProtected();
    j["willDisposed"] = ball.WillDisposed();
    return j;
}

Json NamesOf(const std::vector<WindowBase*>& views) {
    Json names = Json::array();
    for (const WindowBase* view : views) names.push_back(view->Name());
    return names;
}

}  // namespace

GameAutomation::GameAutomation() {
    // The callback holds this, so the destructor has to clear it. UIMan has a single observer
    // slot, so keep one GameAutomation at a time: a second would take the toasts over from the
    // first.
    UIMan::ToastObserver = [this](const std::string& msg) { _toasts.push_back(msg); };
}

GameAutomation::~GameAutomation() { UIMan::ToastObserver = nullptr; }

std::vector<std::string> GameAutomation::StateNames() {
    return {StateText(GameState::Enter), StateText(GameState::Playing), StateText(GameState::Win),
            StateText(GameState::Lose)};
}

std::string GameAutomation::StateName() const {
    const GameController* controller = GameController::Instance();
    // Without a controller the name is empty, which matches none of StateNames; the dump writes
    // null in that case.
    return controller ? StateText(controller->State()) : std::string();
}

void GameAutomation::FillDump(Json& dump) {
    const GameController* controller = GameController::Instance();
    dump["state"] = controller ? Json(StateText(controller->State())) : Json(nullptr);
    dump["level"] = controller ? Json(controller->CurLevelId()) : Json(nullptr);
    dump["score"] = controller ? Json(controller->Score()) : Json(nullptr);
    // Asked before Instance, so that a dump taken without a UIMan lists no windows or popups.
    const bool ui = UIMan::HasInstance();
    dump["windows"] = ui ? NamesOf(UIMan::Instance().OpenWindows()) : Json::array();
    dump["popups"] = ui ? NamesOf(UIMan::Instance().OpenPopups()) : Json::array();
    Json balls = Json::array();
    if (controller)
        for (const GameBallBase* ball : controller->Balls())
            if (ball) balls.push_back(BallJson(*ball));
    dump["balls"] = std::move(balls);
    const GameBallBase* cur = controller ? controller->CurBall() : nullptr;
    dump["curBall"] = cur ? BallJson(*cur) : Json(nullptr);
    dump["skill"] = controller ? Json(SkillText(controller->CurSkillType())) : Json(nullptr);
    // The save text is parsed again so that the record nests in the dump as an object, not as one
    // long string; it is null until the player data is ready.
    UserMan& user = UserMan::Instance();
    // The record in the form the save file stores it.
    dump["user"] = user.IsDataReady() ? Json::parse(UserDataIO::ToJson(user.UserData())) : Json(nullptr);
    dump["money"] = Engine::JsonNumber(user.UserMoney());
    dump["redpackets"] = RedPacketMan::Instance().QueueCount();
    dump["toasts"] = _toasts;
    // Reading uses the toasts up: each appears in one dump, and a second dump taken straight after
    // shows an empty list.
    _toasts.clear();
    // The five physics parameters as the controller holds them now.
    dump["physics"] = {{"groundFriction", Engine::JsonNumber(GameController::GroundFriction())},
                       {"groundBounce", Engine::JsonNumber(GameController::GroundBounce())},
                       {"ballFriction", Engine::JsonNumber(GameController::BallFriction())},
                       {"ballBounce", Engine::JsonNumber(GameController::BallBounce())},
                       {"gravityScale", Engine::JsonNumber(GameController::GravityScale())}};
    dump["guide"] = Json{{"hand", user.IsGuideHandFinished()}, {"ball", user.IsGuideBallFinished()}};
    const FxBird* bird = FxBird::Current();
    // Null covers two cases: no current bird, and a bird whose state is still empty.
    dump["bird"] = bird && !bird->State().empty() ? Json(bird->State()) : Json(nullptr);
}

// Gives the uid of the current ball only when the game is in its playing state and no skill is
// selected; otherwise the answer is nullopt.
std::optional<int> GameAutomation::WaitingBall() const {
    const GameController* controller = GameController::Instance();
    if (!controller || !controller->IsPlayingState() || controller->CurSkillType() != SkillType::None) return std::nullopt;
    const GameBallBase* ball = controller->CurBall();
    if (!ball) return std::nullopt;
    return ball->UID;
}

// A missing controller or ball node is not reported here: y falls back to 0 and BoardPoint fails
// with the reason. With a ball node whose rect spans y from 0 to 800, a boardX of 120 goes on as
// (120, 400).
std::optional<Engine::Vec2> GameAutomation::DropPoint(float boardX, std::string* error) const {
    const GameController* controller = GameController::Instance();
    const Engine::Node* ballNode = controller ? controller->BallNode() : nullptr;
    // Half-way up the board: the controller reads only the x of a touch, and the middle of the
    // box is clear of the window's buttons.
    const float y = ballNode ? ballNode->GetRect().Center().y : 0.0f;
    return BoardPoint({boardX, y}, error);
}

// Converts in two steps: the ball node's transform takes the board position to world space, then
// the canvas scaler takes that to the screen. On failure the reason is written only if the caller
// passed an error string.
std::optional<Engine::Vec2> GameAutomation::BoardPoint(Engine::Vec2 boardPosition, std::string* error) const {
    auto fail = [&](const char* reason) -> std::optional<Engine::Vec2> {
        if (error) *error = reason;
        return std::nullopt;
    };
    const GameController* controller = GameController::Instance();
    if (!controller) return fail("there is no game controller");
    const Engine::Node* ballNode = controller->BallNode();
    if (!ballNode) return fail("the main window has no \"ball_node\"");
    // UIMan's own camera is preferred; the scaler above the ball node serves when there is no
    // UIMan or it has no camera.
    Engine::CanvasScaler* camera = UIMan::HasInstance() ? UIMan::Instance().UICamera() : nullptr;
    if (!camera) camera = ballNode->GetComponentInParent<Engine::CanvasScaler>();
    if (!camera) return fail("\"ball_node\" is not on a canvas");
    return camera->WorldToScreen(ballNode->TransformPoint(boardPosition));
}

bool GameAutomation::Spawn(int value, Engine::Vec2 boardPosition, std::string* error) {
    auto fail = [&](std::string reason) {
        if (error) *error = std::move(reason);
        return false;
    };
    GameController* controller = GameController::Instance();
    if (!controller) return fail("there is no game controller yet");
    // The caller names a ball by its value, but FetchBall wants the id of its row in the ball
    // table, so the row is looked up first.
    const BallConfig* row = controller->GetBallConfigByValue(value);
    if (!row) return fail("no ball has the value " + std::to_string(value));
    GameBallBase* ball = controller->FetchBall(row->id);
    if (!ball) return fail("no ball could be made for the value " + std::to_string(value));
    ball->SetActive(true);
    ball->SetScale(1);
    ball->SetLocalPosition(boardPosition);
    // Physics comes on last, once scale and position are set, so that the ball starts moving from
    // boardPosition.
    ball->SetPhysicsEnabled(true);
    return true;
}

bool GameAutomation::DeliverHostMessage(const std::string& text, std::string* error) {
    // The text is passed on unparsed, addressed by the object and method names that ZorvSDKObject
    // declares for the host's callbacks. A false answer means it was not delivered.
    if (Engine::MessageDelivery::Deliver(ZorvSDKObject::CALLBACK_OBJECT_NAME, ZorvSDKObject::K_CALLBACK_METHOD, text))
        return true;
    if (error)
        *error = std::string("no object \"") + ZorvSDKObject::CALLBACK_OBJECT_NAME + "\" takes the method \"" +
                 ZorvSDKObject::K_CALLBACK_METHOD + "\"";
    return false;
}

}  // namespace Game
