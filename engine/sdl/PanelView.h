#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// What the wearable's connection panel shows: a title, one row like a button per device with its
// state on a line of its own (a problem told apart), which row is chosen, and how to cancel.
struct PanelView {
    struct Row {
        std::string label;
        std::string state;
        bool problem = false;
    };

    std::string title;
    std::vector<Row> rows;
    std::optional<std::size_t> chosen;
    std::string footer;
};

}  // namespace engine
