/*
 * Writes a number into a text, asking the derived label for it on enabling or taking one a caller
 * passes in.
 */
#include "screens/NumberLabel.h"

#include "screens/ValueLabel.h"

namespace velkaro {

void NumberLabel::Awake() { FillFromOwnText(*this, label); }

void NumberLabel::OnEnable() {
    if (std::optional<std::int32_t> value = Current()) UpdateScore(*value);
}

void NumberLabel::UpdateScore(std::int32_t value) {
    if (label) label->text = ValueLabelText(prefix_, usePrefix, value);
}

}  // namespace velkaro
