/*
 * Exposes the component's switch as a field, "enabled", applied through SetEnabled.
 */
#include "engine/MeshRenderer.h"

#include "engine/Fields.h"

namespace engine {

void MeshRenderer::Describe(Fields<MeshRenderer>& f) { f.Property<bool>("enabled", &Component::SetEnabled); }

}  // namespace engine
