// Rules that gather what the files of one scene give into one place, run on every scene built from
// its files (loads and validate) after every field is filled and before anything starts. The game
// registers its own (the level controller's tables are filled from the level files this way).
#pragma once
#include <functional>
#include <vector>

#include "platform/scene/scene_data.h"

namespace bv::scene {

// `built` holds the objects and components of `linked`, in the staging scene `scene` of `world`.
// An assembler may create objects there; what it appends to `errors` fails the load.
using Assembler = std::function<void(const Linked& linked, const Builder& built, World& world, Scene& scene,
                                     std::vector<SceneError>& errors)>;
int RegisterAssembler(Assembler assembler);
void RemoveAssembler(int id);
void Assemble(const Linked& linked, const Builder& built, World& world, Scene& scene,
              std::vector<SceneError>& errors);

}  // namespace bv::scene
