// The 3D view of the desktop player, drawn with OpenGL 3.3 from the camera with the highest draw
// order: renderers as simply lit primitives (box, sphere, capsule, cylinder, plane) or the scene's
// static meshes, in their materials' colours and textures; the sky colour and fog; particle effects as
// sprites; and, when asked, trigger volumes as see-through markers, so designers see where
// checkpoints wait.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"

namespace bv {

class World;

// A dot on the minimap: the character or one of the level's markers.
struct MapDot {
    Vec3 position{0};
    Color color{1, 1, 1, 1};
    float size = 1;
};

// Where the minimap goes in the framebuffer (pixels from the bottom left) and what it shows.
struct MapView {
    int x = 0, y = 0, width = 0, height = 0;
    Vec3 centre{0};
    float halfHeight = 25;  // metres from the centre to the map's top edge
    std::vector<MapDot> dots;
};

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
    // Where a point of the world lies in the last Draw's view: x and y from -1 to 1 across the
    // framebuffer (y up) when on screen, z 1 in front of the camera and -1 behind it.
    Vec3 Project(Vec3 point) const;
    // Draws the scenery from above into the map's rectangle, then its dots; the viewport is the whole
    // framebuffer again afterwards.
    void DrawMap(World& world, const MapView& map, int width, int height);

    bool showTriggers = false;  // the F3 overlay and --show-triggers turn them on

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv
