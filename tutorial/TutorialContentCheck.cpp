/*
 * Compares the lessons' line lists with the clips on the same template, gathering problems as text
 * instead of stopping at the first. The controller's clip names go into a set, and each list is
 * then tested for length and membership. A missing FTUE ends the check early, while a missing
 * controller still lets list lengths be tested.
 */
#include "tutorial/TutorialContentCheck.h"

#include <filesystem>
#include <set>
#include <utility>

#include "audio/MultiAudioSourceController.h"
#include "combat/EnemySpawner.h"
#include "engine/data/ResourceLibrary.h"
#include "engine/data/Template.h"
#include "tutorial/FTUE.h"

namespace velkaro {

std::vector<std::string> CheckTutorialContent(engine::ResourceLibrary& library) {
    std::vector<std::string> problems;
    const engine::Template* t = library.Load(EnemySpawner::kTutorialResource);
    if (!t) return problems;
    const std::string where = library.DisplayName(t->File());
    auto problem = [&](const std::string& field, const std::string& what) {
        problems.push_back(where + ": object \"" + t->Name() + "\": \"" + field + "\": " + what);
    };
    std::unique_ptr<FTUE> ftue = t->Peek<FTUE>();
    if (!ftue) {
        problem("FTUE", "the tutorial's object carries no FTUE");
        return problems;
    }
    std::unique_ptr<MultiAudioSourceController> controller = t->Peek<MultiAudioSourceController>();
    std::set<std::string> held;
    if (controller)
        for (const engine::AudioClip* clip : controller->soundsToPlay)
            if (clip) held.insert(clip->name);

    // The table points into the vectors of `ftue`, so that object must outlive the loop below.
    const std::pair<const char*, std::pair<const std::vector<std::string>*, std::size_t>> lessons[] = {
        {"LevelOneLines", {&ftue->LevelOneLines, 7}},
        {"LevelTwoLines", {&ftue->LevelTwoLines, 7}},
        {"LevelThreeLines", {&ftue->LevelThreeLines, 3}},
        {"LevelFourLines", {&ftue->LevelFourLines, 1}}};
    for (const auto& [field, list] : lessons) {
        const auto& [lines, spoken] = list;
        // Only a short list is a problem: two names in LevelThreeLines give "speaks 3 lines, but
        // the list holds 2".
        if (lines->size() < spoken)
            problem(field, "the lesson speaks " + std::to_string(spoken) + (spoken == 1 ? " line" : " lines") +
                               ", but the list holds " + std::to_string(lines->size()));
        // Names beyond the spoken count are checked too, and a bad name listed twice is reported
        // twice.
        for (const std::string& clip : *lines) {
            if (!controller)
                problem(field, "names the clip \"" + clip + "\", but the object carries no MultiAudioSourceController");
            else if (!held.contains(clip))
                problem(field, "the clip \"" + clip + "\" is not held by the object's MultiAudioSourceController");
        }
    }
    return problems;
}

}  // namespace velkaro
