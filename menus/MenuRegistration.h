#pragma once

namespace velkaro {

// Makes the menu framework's components known to data files.
void RegisterMenuTypes();

}  // namespace velkaro
