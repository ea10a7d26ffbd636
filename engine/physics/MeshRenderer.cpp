/*
 * Registers the renderer's enabled switch, which is set through SetEnabled so its hooks run.
 */
#include "engine/physics/MeshRenderer.h"

#include "engine/data/Fields.h"

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) { f.Property<bool>("enabled", &Component::SetEnabled); }

}  // namespace engine
