// The desktop player's own windows: the key bindings (F1) and the debug overlay (F3): frame time, the
// scene, a graph of the last frames' times with the five costliest phases, the hierarchy with active flags, the selected object's components and fields, and the last
// lines of the trace.
#pragma once
#include <vector>

#include "platform/core/profile.h"
#include "platform/core/ref.h"

namespace bv {

class GameObject;
class Trace;
class World;

class Overlay {
public:
    bool showHelp = false;
    bool showDebug = false;

    // Draws the open windows into the current Dear ImGui frame.
    void Draw(World& world, const Trace& trace, float frameSeconds);

private:
    void Hierarchy(GameObject& go);
    void Inspector(GameObject& go);
    void Costs(const FrameProfile& profile);
    Ref<GameObject> selected_;
    float smoothedFrame_ = 0;
    struct Cost {
        const FrameProfile::Phase* phase;
        double mean;
    };
    std::vector<float> graph_;
    std::vector<Cost> top_;
};

// The bindings shown on F1 and in the README.
extern const char* const kKeyBindings[][2];

}  // namespace bv
