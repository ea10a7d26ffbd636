/*
 * Numbers colliders in the order they are built, from one plain counter that all worlds share.
 */
#include "engine/physics/Collider.h"

#include "engine/data/Fields.h"

namespace engine {
namespace {
std::uint64_t nextSerial = 0;
}

Collider::Collider() : serial_(nextSerial++) {}

void Collider::Describe(Fields<Collider>& f) { f.Property<bool>("enabled", &Component::SetEnabled); }

}  // namespace engine
