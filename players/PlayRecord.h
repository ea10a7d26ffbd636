#pragma once

#include <string>
#include <vector>

namespace velkaro {

// What an autoplayed run's trace tells of how the game went for its player: each level's tries
// and deaths, the time from each blow's warning to the blow, and whether and when the game was won.
class PlayRecord {
public:
    struct Level {
        int deaths = 0;     // tries that ended in the player's death
        bool won = false;   // its level-end (or winner) screen was reached
    };
    struct Blow {
        int level = 0;
        double at = 0;       // game time the player was hurt
        double warnedAt = -1;  // onset of the latest enemy swing or star warning before it; -1: none
        std::string warnedBy;  // the object that sounded it
    };

    // Reads the trace's JSON lines; throws on a line that is not a trace record.
    static PlayRecord Read(const std::string& trace);

    const std::vector<Level>& Levels() const { return levels_; }  // [0] is level 1
    const std::vector<Blow>& Blows() const { return blows_; }
    bool Won() const { return won_; }
    double GameTime() const { return gameTime_; }

private:
    std::vector<Level> levels_;
    std::vector<Blow> blows_;
    bool won_ = false;
    double gameTime_ = 0;
};

}  // namespace velkaro
