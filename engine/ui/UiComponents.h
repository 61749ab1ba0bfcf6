#pragma once

namespace engine {

// Registers the UI component types (RectTransform, Canvas, CanvasGroup, Image, Text, Button).
void RegisterUiComponents();

}  // namespace engine
