#pragma once

#include "engine/core/FieldTraits.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Rect.h"

#include <string>

namespace engine {

enum class ImageShape { Rect, RoundedBox, Circle };

template <>
struct EnumNames<ImageShape> {
    static constexpr std::array names{"Rect", "RoundedBox", "Circle"};
};

// A filled shape or a sprite in the rect.
class Image : public Graphic {
public:
    static void Reflect(TypeBuilder<Image>& t);

    ImageShape shape = ImageShape::Rect;
    // Pixels (rect units) of a rounded box's corners; clamped to half the shorter side.
    float cornerRadius = 16.0f;
    // Texture asset path ("Sprites/Coin.png"), tinted by the colour; empty: a plain shape.
    std::string sprite;
    // Part shown, filling horizontally from the left (bars).
    float fillAmount = 1.0f;

    void Awake() override;

    float EffectiveCornerRadius(const Rect& r) const;
    // The part of `r` that fillAmount shows.
    Rect FilledRect(const Rect& r) const;
};

}  // namespace engine
