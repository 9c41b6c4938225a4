#pragma once

namespace Engine {

// Makes the UI components known to templates by name: "CanvasScaler", "Image", "Text", "Button",
// "CanvasGroup", "RectMask", "VerticalLayoutGroup", "ScrollRect" (properties in docs/templates.md).
// Safe to call more than once.
void RegisterUIComponents();

}  // namespace Engine
