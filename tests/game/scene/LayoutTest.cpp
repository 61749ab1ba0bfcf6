/*
 * Builds a scene from a JSON text and checks that the components it names are created and that
 * their settings arrive in the matching fields. The strings in the JSON are the contract: renaming
 * a component type or a field in the code breaks layouts that use the old name, and this test
 * shows it.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/scene/Behavior11.h"
#include "game/scene/CameraPerspectiveZom.h"
#include "game/scene/Camera_Zoom.h"
#include "game/scene/UpDown.h"
#include "support/EngineFixture.h"

#include <gtest/gtest.h>

namespace scenetest {
namespace {

using engine::GameObject;

class LayoutTest : public testsupport::EngineFixture {};

// The level layouts set these components and their settings by name.
TEST_F(LayoutTest, SceneFilesSetTheComponentsByName) {
    bool ok = false;
    // The builder reports through ok whether the text was accepted; the lookups below then show
    // what was actually built.
    engine::SceneManager::Instance().BuildFromJson(R"({"objects": [
        {"name": "OrthoCamera", "components": [{"type": "Camera", "orthographic": true},
            {"type": "Camera_Zoom", "_camera": {"ref": "OrthoCamera", "component": "Camera"},
             "speed": 0.5, "MaxSize": 9, "MinSize": 4}]},
        {"name": "Camera", "components": [{"type": "Camera"},
            {"type": "CameraPerspectiveZom", "minZoom": 40, "maxZoom": 70, "maxJumpZoom": 120,
             "heightFactor": 5, "timeBeforeZoomIn": 30}]},
        {"name": "Prop", "components": [{"type": "UpDown", "Speed": 1.5, "Up_Position": 2, "UpOrDown": false}]},
        {"name": "Piece", "components": [{"type": "Behavior11", "distance": 12}],
         "children": [{"name": "Tutorial"}]},
        {"name": "Stops", "components": [{"type": "JumpTutorial"}, {"type": "DJumpTutorial"}, {"type": "HoldTutorial"}]},
        {"name": "Menu", "components": [{"type": "PlayerMenuRotation"}, {"type": "FPSDisplay"}]}
    ]})", "layout", nullptr, &ok);
    EXPECT_TRUE(ok);

    GameObject* ortho = GameObject::Find("OrthoCamera");
    auto* zoom = ortho->GetComponent<game::Camera_Zoom>();
    ASSERT_NE(zoom, nullptr);
    // The reference is given as an object name plus a component type and must resolve to that very
    // Camera, here one on the same object.
    EXPECT_EQ(zoom->_camera.Get(), ortho->GetComponent<engine::Camera>());
    EXPECT_EQ(zoom->speed, 0.5f);
    EXPECT_EQ(zoom->MaxSize, 9.0f);
    EXPECT_EQ(zoom->MinSize, 4.0f);

    auto* persp = GameObject::Find("Camera")->GetComponent<game::CameraPerspectiveZom>();
    ASSERT_NE(persp, nullptr);
    EXPECT_EQ(persp->minZoom, 40.0f);
    EXPECT_EQ(persp->maxZoom, 70.0f);
    EXPECT_EQ(persp->maxJumpZoom, 120.0f);
    EXPECT_EQ(persp->heightFactor, 5.0f);
    EXPECT_EQ(persp->timeBeforeZoomIn, 30.0f);

    auto* bob = GameObject::Find("Prop")->GetComponent<game::UpDown>();
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->Speed, 1.5f);
    EXPECT_EQ(bob->Up_Position, 2.0f);
    // A flag set to false in the layout must arrive as false.
    EXPECT_FALSE(bob->UpOrDown);

    auto* shift = GameObject::Find("Piece")->GetComponent<game::Behavior11>();
    ASSERT_NE(shift, nullptr);
    EXPECT_EQ(shift->distance, 12.0f);
    // The counts include the Transform that each object has: three listed components make 4, and
    // the two on Menu make 3.
    EXPECT_EQ(GameObject::Find("Stops")->components().size(), 4u);
    EXPECT_EQ(GameObject::Find("Menu")->components().size(), 3u);
}

}  // namespace
}  // namespace scenetest
