/*
 * Enters the UI component types in the shared type registry under fixed names, passing the base
 * class as a second type where one is given.
 */
#include "engine/ui/UiComponents.h"

#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/Text.h"

namespace engine {

void RegisterUiComponents() {
    auto& r = TypeRegistry::Instance();
    r.Register<RectTransform, Transform>("RectTransform");
    r.Register<Canvas>("Canvas");
    r.Register<CanvasGroup>("CanvasGroup");
    // Image and Text below name Graphic as their base.
    r.Register<Graphic>("Graphic");
    r.Register<Image, Graphic>("Image");
    r.Register<Text, Graphic>("Text");
    r.Register<Button>("Button");
    r.Register<SafeArea>("SafeArea");
}

}  // namespace engine
