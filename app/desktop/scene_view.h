// The 3D view of the desktop player, drawn with OpenGL 3.3 from the camera with the highest draw
// order: renderers as simply lit primitives (box, sphere, capsule, cylinder, plane) or the scene's
// static meshes, in their materials' colours and textures; the sky colour and fog; particle effects as
// sprites; and, when asked, trigger volumes as see-through markers, so designers see where
// checkpoints wait.
#pragma once
#include <memory>
#include <string>

namespace bv {

class World;

class SceneView {
public:
    SceneView();
    ~SceneView();
    SceneView(const SceneView&) = delete;
    SceneView& operator=(const SceneView&) = delete;

    // Compiles the shader and builds the primitive meshes; needs a current GL context.
    bool Init(std::string& error);
    // Draws the world into the current framebuffer of the given size in pixels.
    void Draw(World& world, int width, int height);

    bool showTriggers = false;  // the F3 overlay and --show-triggers turn them on

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv
