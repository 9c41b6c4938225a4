#pragma once

namespace GKIT::UI {

// Registers the framework's template component types ("UIBinder", "UIClickable") with the
// engine's component registry. Safe to call more than once.
void RegisterTemplateComponents();

}  // namespace GKIT::UI
