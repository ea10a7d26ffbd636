#include "screens/VersionLabel.h"

#include "engine/scene/GameObject.h"
#include "engine/data/Fields.h"

namespace velkaro {

void VersionLabel::Describe(engine::Fields<VersionLabel>& f) {
    f.Field("versionLabel", &VersionLabel::versionLabel);
    f.Field("versionString", &VersionLabel::versionString);
}

void VersionLabel::Awake() {
    // The text on this object wins; one set in data serves when the object has none.
    if (auto* own = Object().GetComponent<engine::Text>()) versionLabel = own;
}

void VersionLabel::OnEnable() {
    if (versionLabel) versionLabel->text = versionString;
}

}  // namespace velkaro
