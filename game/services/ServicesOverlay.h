#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
template <class T> class TypeBuilder;
}  // namespace engine

namespace game {

// A full-screen card of the services (interstitial, achievements, leaderboard) on a canvas
// of its own above everything, closed by its close button.
class ServicesOverlay : public engine::Component {
public:
    static constexpr int kSortingOrder = 30;

    // The child (a path below the card's root) whose button closes the card.
    std::string closeButtonName;

    static void Reflect(engine::TypeBuilder<ServicesOverlay>& t);

    // Builds the template as a root object. nullptr (with an error line) when it is missing
    // or has no ServicesOverlay or no close button.
    static ServicesOverlay* Open(const std::string& templatePath, std::function<void()> onClosed);

    // Destroys the card and calls the closed callback, once.
    void Close();
    bool closed() const { return closed_; }
    // The card opened last that is still open (the back key closes it); nullptr for none.
    static ServicesOverlay* Topmost();

    // A label made under `parent` at a row of a list (row 0 at the top).
    static engine::GameObject* AddRow(engine::GameObject* parent, const std::string& name, const std::string& text,
                                      int row, float rowHeight, bool bold);
    // The Text of a child found by path.
    void SetText(const std::string& childPath, const std::string& text);

private:
    std::function<void()> onClosed_;
    bool closed_ = false;
    static inline std::vector<engine::Ref<ServicesOverlay>> opened_;
};

}  // namespace game
