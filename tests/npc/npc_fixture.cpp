/*
 * Builds bare animator controllers in code and keeps one per name: the first call hands the new
 * one to Assets, and a later call with that name gets the same pointer back.
 */
#include "npc_fixture.h"

#include <map>

#include "platform/media/animator_controller.h"

namespace bv::test {

const AnimatorController* NpcController(const std::string& name) {
    static std::map<std::string, const AnimatorController*> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    auto c = std::make_unique<AnimatorController>();
    c->name = name;
    for (const char* b : {"walk", "run", "Idle", "swiming", "Run", "Eat", "holdwalk"})
        c->Parameter(b, AnimatorParameterType::Bool);
    c->Parameter("Death", AnimatorParameterType::Trigger);
    const int layer = c->AddLayer("Base");
    for (const char* s : {"idle", "idl", "stop", "justwalk", "Attack", "scared", "sit", "happy", "dead"}) c->State(layer, s);
    // This is the one transition; no parameter leads to the other states.
    c->When(c->Transition(layer, "idle", "dead"), "Death");
    return made[name] = static_cast<const AnimatorController*>(Assets::Add(AnimatorController::kAssetType, std::move(c)));
}

}  // namespace bv::test
