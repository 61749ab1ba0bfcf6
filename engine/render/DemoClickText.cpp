/*
 * Counts clicks on a component and writes the running count into its target text, with reflection
 * exposing the handler by name.
 */
#include "engine/render/DemoClickText.h"

#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace engine {

void DemoClickText::Reflect(TypeBuilder<DemoClickText>& t) {
    t.Field("target", &DemoClickText::target)
        .Field("clickedText", &DemoClickText::clickedText)
        .Field("clicks", &DemoClickText::clicks)
        .Method("OnClick", &DemoClickText::OnClick);
}

void DemoClickText::OnClick() {
    // Counted before the target check, so clicks made without a target still show in the next text
    // written.
    ++clicks;
    if (!target) {
        Log::Warning("{}: no target text", ToString());
        return;
    }
    target->text = fmt::format("{} ({})", clickedText, clicks);
}

}  // namespace engine
