/*
 * Recolours the label for the given state and does nothing when no label is set.
 */
#include "screens/ButtonData.h"

namespace velkaro {

void ButtonData::ShowAsActive(bool active) {
    if (textLabel) textLabel->color = active ? enabledColor : disabledColor;
}

}  // namespace velkaro
