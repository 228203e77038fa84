#include "checkpoints/camera_look_triggers.h"

namespace bv {

void rotation::Reflect(ClassInfo<rotation>& c) {
    c.Field("x", &rotation::x)
        .Field("y", &rotation::y)
        .Field("z", &rotation::z)
        .Field("ofatertime", &rotation::ofatertime)
        .Field("time", &rotation::time)
        .Field("stop", &rotation::stop)
        .Operation("StopRotating", &rotation::StopRotating);
}
BV_REGISTER_COMPONENT(rotation);

void rotation::Start() {
    if (ofatertime) Invoke(&rotation::StopRotating, time);
}

void rotation::Update() {
    if (!stop) transform().Rotate(Vec3(x, y, z));
}

void rotation::StopRotating() { stop = true; }

}  // namespace bv
