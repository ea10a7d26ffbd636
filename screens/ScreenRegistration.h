#pragma once

namespace velkaro {

// Makes the entry, battle and outcome screens known to data files.
void RegisterScreenTypes();

}  // namespace velkaro
