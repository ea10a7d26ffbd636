#pragma once

// For headers that only declare a kind's `static void Describe(engine::Fields<T>&)`: the field
// readers (engine/data/Fields.h) and the json parser they need are included where it is defined.

namespace engine {

template <class T>
class Fields;

}  // namespace engine
