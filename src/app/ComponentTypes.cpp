/*
 * Gathers the registration calls of the engine, the framework and the game, engine first; a new
 * family of components needs its call added here before templates that use it are loaded.
 */
#include "app/ComponentTypes.h"

#include "economy/UIBulletScreen.h"
#include "engine/anim/AnimComponents.h"
#include "engine/audio/AudioComponents.h"
#include "engine/ui/UIComponents.h"
#include "framework/ui/TemplateComponents.h"
#include "gameplay/FxComponentTypes.h"
#include "gameplay/PhysicsComponentTypes.h"
#include "ui/WidgetComponents.h"

namespace Game {

void RegisterComponentTypes() {
    Engine::RegisterUIComponents();
    Engine::RegisterAnimationComponents();
    Engine::RegisterAudioComponents();
    GKIT::UI::RegisterTemplateComponents();
    RegisterPhysicsComponentTypes();
    RegisterWidgetComponents();
    RegisterFxComponentTypes();
    RegisterBulletScreenComponentTypes();
}

}  // namespace Game
