/*
 * Forwards static calls to the InputSystem of the current runtime and holds no input state itself.
 * InputSystem::Get makes the system on first use, so even a query can create it. Without a
 * runtime, feeds and registrations are dropped and queries give empty, zero or false results.
 */
#include "engine/input/Input.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/input/InputSystem.h"

namespace Engine {
namespace {
// Touches returns a reference, so the case without a system needs an empty list that outlives the
// call.
const std::vector<Touch> kNoTouches;
}

void Input::FeedTouch(int pointerId, PointerAction action, Vec2 screenPixels) {
    if (InputSystem* input = InputSystem::Get()) input->Feed(pointerId, action, screenPixels);
}

int Input::TouchCount() {
    InputSystem* input = InputSystem::Get();
    return input ? static_cast<int>(input->Touches().size()) : 0;
}

Touch Input::GetTouch(int index) {
    const auto& touches = Touches();
    if (index < 0 || static_cast<size_t>(index) >= touches.size()) {
        Log::Error("Input.GetTouch(" + std::to_string(index) + "): there are " + std::to_string(touches.size()) +
                   " touches");
        return {};
    }
    // This is a copy, so the caller's touch stays as it was when the next frame rewrites the list.
    return touches[static_cast<size_t>(index)];
}

const std::vector<Touch>& Input::Touches() {
    InputSystem* input = InputSystem::Get();
    return input ? input->Touches() : kNoTouches;
}

bool Input::IsPointerOverUI() {
    InputSystem* input = InputSystem::Get();
    // Before any event has been applied the last pointer id is 0, which has no record yet, so the
    // answer is false.
    return input && input->IsPointerOverUI(input->LastPointerId());
}

bool Input::IsPointerOverUI(int pointerId) {
    InputSystem* input = InputSystem::Get();
    return input && input->IsPointerOverUI(pointerId);
}

Vec2 Input::PointerPosition() {
    InputSystem* input = InputSystem::Get();
    return input ? input->PointerPosition() : Vec2{};
}

void Input::AddSource(InputSource* source) {
    if (InputSystem* input = InputSystem::Get()) input->AddSource(source);
}

void Input::RemoveSource(InputSource* source) {
    if (InputSystem* input = InputSystem::Get()) input->RemoveSource(source);
}

void Input::Play(ScriptedTouches script) {
    if (InputSystem* input = InputSystem::Get()) input->Play(std::move(script));
}

}  // namespace Engine
