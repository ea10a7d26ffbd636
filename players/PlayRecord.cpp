/*
 * Replays a run's trace in a single pass, one JSON record a line, carrying the current level and
 * the latest warning sound forward so that each blow can be tied to both.
 */
#include "players/PlayRecord.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace velkaro {

PlayRecord PlayRecord::Read(const std::string& trace) {
    PlayRecord r;
    // Level 1 exists from the start, so `back()` is valid even for an empty trace.
    r.levels_.resize(1);
    double warnedAt = -1;
    std::string warnedBy;
    std::istringstream in(trace);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        auto j = nlohmann::json::parse(line);
        const std::string ev = j.at("ev");
        if (ev == "summary") {
            r.won_ = j.at("won");
            continue;
        }
        double t = j.at("t");
        r.gameTime_ = t;
        if (ev == "menu" && j.at("op") == "open") {
            const std::string menu = j.at("menu");
            if (menu == "PlayerDiedUI") {
                ++r.levels_.back().deaths;
            } else if (menu == "LevelEndUI" || menu == "WinnerUI") {
                r.levels_.back().won = true;
                // Only a level's end starts another entry; the winner screen adds none.
                if (menu == "LevelEndUI") r.levels_.emplace_back();
            }
        } else if (ev == "audio" && (j.at("op") == "play" || j.at("op") == "play-delayed")) {
            const std::string clip = j.at("clip");
            if (j.at("object") != "Player" && (clip.ends_with("Swing") || clip.ends_with("Warning"))) {
                // A delayed sound warns when it is heard: played at 10 with a delay of 0.5, it
                // counts from 10.5.
                warnedAt = t + (j.contains("delay") ? j.at("delay").get<double>() : 0.0);
                warnedBy = j.at("object");
            }
        } else if (ev == "log" && j.at("msg") == "Dealing damage to: Player") {
            // The size is the current level's number, from 1. The warning is not cleared, so later
            // blows may share it.
            r.blows_.push_back({static_cast<int>(r.levels_.size()), t, warnedAt, warnedBy});
        }
    }
    return r;
}

}  // namespace velkaro
