#pragma once

namespace GKIT::UI {

// Registers the template component types of the engine's UI and of the framework ("UIBinder",
// "UIClickable") with the engine's component registry. Safe to call more than once.
void RegisterTemplateComponents();

}  // namespace GKIT::UI
