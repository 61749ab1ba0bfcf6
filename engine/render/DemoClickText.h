#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace engine {

template <class T> class TypeBuilder;
class Text;

// The engine demo's button handler: each OnClick writes clickedText and the click count into
// the target text.
class DemoClickText : public Component {
public:
    static void Reflect(TypeBuilder<DemoClickText>& t);

    Ref<Text> target;
    std::string clickedText = "Clicked";
    int clicks = 0;

    void OnClick();
};

}  // namespace engine
