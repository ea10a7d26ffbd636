/*
 * Adds a row to a layout group's object and returns it, or null when the template, container or
 * new instance is missing.
 */
#include "screens/ListRow.h"

#include "engine/data/Resources.h"

namespace velkaro {

engine::GameObject* AddListRow(const engine::Template* row, const engine::Handle<engine::LayoutGroup>& container) {
    engine::LayoutGroup* group = container.Get();
    if (!row || !group) return nullptr;
    engine::GameObject* instance = engine::Resources::Instantiate(*row, &group->Object());
    if (instance) instance->SetActive(true);
    return instance;
}

}  // namespace velkaro
