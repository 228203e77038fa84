// The game's UI on the desktop: every active canvas in draw order (images with their sprite, colour,
// alpha and fill; texts; buttons lit on hover and darkened while pressed; canvas-group alpha), then a
// plain picture of whatever the ad simulator shows. Drawn through Dear ImGui's background draw list, so
// the debug windows stay on top.
#pragma once
#include <memory>
#include <string>

#include "platform/core/math.h"

namespace bv {

class UI;

struct PointerView {
    Vec2 position{-1, -1};  // UI coordinates: pixels from the bottom-left
    bool down = false;
};

class UiView {
public:
    UiView();
    ~UiView();

    // Loads the face used for the game's texts into Dear ImGui's atlas (before its first frame).
    void LoadFont();
    // Draws into the current Dear ImGui frame; `height` flips the UI's +Y-up pixels to the window's.
    void Draw(UI& ui, const PointerView& pointer, float height);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace bv
