#pragma once

namespace velkaro {

// Makes the combat component kinds known to templates.
void RegisterCombatTypes();

}  // namespace velkaro
