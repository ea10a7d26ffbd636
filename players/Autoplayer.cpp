#include "players/Autoplayer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <string_view>
#include <vector>

#include "engine/scene/World.h"
#include "engine/platform/ScriptedInput.h"
#include "engine/wearable/ScriptedHead.h"
#include "engine/wearable/VirtualHeadWearable.h"
#include "engine/platform/DesktopInput.h"
#include "engine/store/Prefs.h"
#include "engine/ui/Button.h"

namespace velkaro {
namespace {

// A person's pace.
constexpr double kReaction = 0.2;      // from a sound's onset to the first move
constexpr double kReadTime = 0.6;      // from a button showing to its press
constexpr double kLookInterval = 0.1;  // how often the screen is looked at
constexpr double kTurnRate = 240;      // degrees a second, left and right
constexpr double kNodRate = 360;       // degrees a second, up and down
constexpr double kDuckPitch = 80;
constexpr double kFacing = 3;          // degrees off a foe's direction that still face it
constexpr double kReach = 4.8;         // metres
constexpr double kSwingGap = 0.6;      // between two cuts
constexpr double kForgetAfter = 6;     // a foe not heard from this long is gone
constexpr double kAnswerTime = 1.3;    // an attack not answered by then was missed
constexpr double kStarDuckTime = 1.9;  // a duck held for a star, inside the duck gauge
constexpr double kTipRetry = 2.5;      // a tip still open this long after a move asks for another
constexpr double kWinnerRead = 1.0;    // the winner screen is looked at before the run ends

// A person's head, at the human skill.
constexpr double kRefocus = 6;         // degrees a foe's sound moves before the head follows it
constexpr double kSettlePause = 0.12;  // at the end of a sweep, before the head comes back
constexpr double kSettleRate = 60;     // degrees a second, coming back from an overshoot
constexpr double kCutHeard = 0.5;      // a cut not heard landing by then missed

const char* const kClone = "(Clone)";

std::string_view Kind(std::string_view object) {
    return object.substr(0, object.find(kClone));
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

double Wrap(double degrees) {
    degrees = std::fmod(degrees + 180.0, 360.0);
    if (degrees < 0) degrees += 360.0;
    return degrees - 180.0;
}

// Round the shorter way; `to` itself once within a step.
double TurnToward(double from, double to, double step) {
    double d = Wrap(to - from);
    return std::abs(d) <= step ? to : Wrap(from + (d > 0 ? step : -step));
}

double Toward(double from, double to, double step) {
    double d = to - from;
    return std::abs(d) <= step ? to : from + (d > 0 ? step : -step);
}

// Screens and the button a player takes on each, most pressing first. The winner screen ends the
// run; the detours (settings, the enemies list) are left with the back key.
struct Choice {
    std::string_view screen;
    std::string_view handler;
};
constexpr Choice kChoices[] = {
    {"PlayerDiedUI", "OnPressedRetry"},   {"LevelEndUI", "OnPressNextLevel"},
    {"ContinueUI", "OnPressContinue"},    {"RulesUI", "OnContinue_Pressed"},
    {"CalibrationUI", "OnCalibrate_Pressed"}, {"ModeSelectUI", "Adventure_Pressed"},
    {"ModeSelectUI", "OnNewGame_Pressed"}, {"StartUI", "OnPlay_Pressed"},
};
constexpr std::string_view kDetours[] = {"SettingsUI", "EnemiesUI"};
constexpr std::string_view kOutcomes[] = {"LevelEndUI", "WinnerUI", "PlayerDiedUI"};
// Screens on which play stops.
constexpr std::string_view kStopsPlay[] = {"CalibrationUI", "PlayerDiedUI", "LevelEndUI", "WinnerUI"};

// The screens whose buttons and words it acts on; of the others it needs only to know they are open.
const std::vector<std::string_view>& ReadScreens() {
    static const std::vector<std::string_view> read = [] {
        std::vector<std::string_view> r = {"CalibrationUI", "GameTipUI"};
        for (const Choice& c : kChoices)
            if (std::find(r.begin(), r.end(), c.screen) == r.end()) r.push_back(c.screen);
        return r;
    }();
    return read;
}

}  // namespace

Autoplayer::Autoplayer(GameProbe& probe, engine::World& world, engine::ScriptedInput& platform,
                       engine::ScriptedHead* wearable, PlayerSkill skill, std::uint64_t seed, bool blind,
                       PlayerInput input)
    : probe_(probe), world_(world), platform_(platform), wearable_(wearable), input_(input), blind_(blind) {
    if (skill == PlayerSkill::Human) {
        human_.emplace(seed);
        nodRate_ = human_->NodRate();
        cutGap_ = human_->CutGap();
    }
}

void Autoplayer::Record(std::string_view ev, std::span<const engine::TraceField> fields) {
    if (ev == "speech" && blind_) {
        for (const auto& f : fields)
            if (f.key == "text") HearSpeech(std::get<std::string_view>(f.value), world_.UnscaledTime());
        return;
    }
    if (ev != "audio") return;
    const std::string_view* op = nullptr;
    Sound s;
    float delay = 0;
    for (const auto& f : fields) {
        if (f.key == "op") op = std::get_if<std::string_view>(&f.value);
        else if (f.key == "object") s.object = std::get<std::string_view>(f.value);
        else if (f.key == "clip") s.clip = std::get<std::string_view>(f.value);
        else if (f.key == "delay") delay = std::get<float>(f.value);
        else if (f.key == "pos") s.pos = std::get<engine::Vector3>(f.value);
    }
    if (!op) return;
    s.onset = world_.UnscaledTime();
    // Blind, the swing that starts play is heard taking: a foe or a lesson's voice begins.
    if (blind_ && heard_ == Heard::SwingToStart && *op != "stop" && s.object.View() != "Player" &&
        !StartsWith(s.clip.View(), "Ambient"))
        heard_ = Heard::Play;
    if (*op == "play") {
        Hear(s);
    } else if (*op == "play-delayed") {
        s.onset += std::max(0.0f, delay);
        pending_.push_back(std::move(s));
    } else {  // a stop or a pause: what had not begun is never heard
        std::erase_if(pending_, [&](const Sound& p) {
            return p.object.View() == s.object.View() && p.clip.View() == s.clip.View();
        });
    }
}

void Autoplayer::Hear(const Sound& s) {
    const std::string_view object = s.object.View();
    if (object == "Player") return HearPlayer(s);
    if (!s.pos) return;
    if (StartsWith(s.clip.View(), "Star")) {
        if (!attempt_ || !attempt_->star) stars_.push_back(s.onset + (human_ ? human_->Reaction() : kReaction));
        return;
    }
    std::string_view kind = Kind(object);
    std::string_view role = s.clip.View();
    if (StartsWith(role, kind)) role.remove_prefix(kind.size());
    if (role == "Death") {
        if (auto dead = foes_.find(object); dead != foes_.end()) {
            foes_.erase(dead);
            ++kills_;
        }
        return;
    }
    auto [it, isNew] = foes_.try_emplace(std::string(object));
    Foe& foe = it->second;
    if (isNew) {
        foe.kind = kind;
        foe.Place(*s.pos);
        foe.heardAt = s.onset;
        if (human_) {
            foe.judgement = human_->DistanceJudgement();
            foe.mirrored = human_->FrontBackConfusion();
        }
        return;
    }
    if (human_) {
        if (foe.mirrored) foe.mirrored = !human_->ConfusionResolved();
        foe.noticedAt = s.onset + human_->Reaction();
    }
    if (role == "Spawn" || role == "Footstep") {
        double dt = s.onset - foe.heardAt;
        if (foe.moving && dt > 0.05) foe.velocity = (*s.pos - foe.pos) * static_cast<float>(1.0 / dt);
        foe.moving = true;
    } else if (role == "Swing" || role == "Injury") {
        foe.moving = false;
        if (role == "Swing") {
            double reaction = !human_ ? kReaction : hurtBy_.count(kind) ? human_->PrimedReaction() : human_->Reaction();
            attacks_.push_back(s.onset + reaction);
        }
    } else if (role == "Deflect") {
        foe.deflected = true;
        guarded_.emplace(kind);
        swingAnswered_ = true;
    } else if (role == "Vulnerable") {
        foe.open = true;
    }
    foe.Place(*s.pos);
    foe.heardAt = s.onset;
}

void Autoplayer::HearPlayer(const Sound& s) {
    const std::string_view clip = s.clip.View();
    if (clip == "CutEnemy") swingAnswered_ = true;
    if (human_ && attempt_ && !attempt_->kind.empty() && StartsWith(clip, "PlayerHurt")) hurtBy_.insert(attempt_->kind);
    if (!attempt_) return;
    if (clip == "DuckSuccess" && attempt_->answer == Answer::Duck) EndAnswer(true);
    else if (clip == "BlockImpact" && attempt_->answer == Answer::Block) EndAnswer(true);
    else if (StartsWith(clip, "PlayerHurt") || clip == "PlayerGetHit") EndAnswer(false);
}

void Autoplayer::Step() {
    if (!tookOver_) {
        // A script may have left the head anywhere; the player turns from where it believes it is.
        tookOver_ = true;
        if (wearable_) wearable_->SetHead(static_cast<float>(yaw_), static_cast<float>(pitch_), 0);
        // A player knows how far their mouse and keys turn the head.
        degreesPerPixel_ = engine::Prefs::GetInt("MouseSensitivity", 20) / 100.0;
        turnSpeed_ = engine::Prefs::GetInt("TurnSpeed", 90);
    }
    const double now = world_.UnscaledTime();
    for (std::size_t i = 0; i < pending_.size();) {
        if (pending_[i].onset <= now + 1e-9) {
            Sound s = pending_[i];
            pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
            Hear(s);
        } else {
            ++i;
        }
    }
    // A person switches the wearable on before playing; in the front end its panel connects it.
    // (Connecting a connected wearable does nothing, and asking whether it is makes a description.)
    if (blind_) {
        if (heard_ == Heard::Calibration && wearable_) wearable_->Connect();
        ListenToScreens(now);
    } else {
        if (wearable_ && !wearable_->PanelShown() && probe_.ModeName() == "Main") wearable_->Connect();
        if (now + 1e-9 >= nextLook_) {
            nextLook_ = now + kLookInterval;
            LookAtScreens(now);
        }
    }
    if (won_ && now + 1e-9 >= wonAt_ + kWinnerRead) done_ = true;
    if (human_) {
        if (Fighting()) FightAsPerson(now);
        MoveAsPerson(now, world_.UnscaledDeltaTime());
        return;
    }
    if (Fighting()) Fight(now);
    Move(world_.UnscaledDeltaTime());
}

void Autoplayer::LookAtScreens(double now) {
    probe_.OpenScreens(screens_, ReadScreens());
    playStopped_ = std::any_of(screens_.begin(), screens_.end(), [](const GameProbe::ScreenView& v) {
        return std::find(std::begin(kStopsPlay), std::end(kStopsPlay), v.screen) != std::end(kStopsPlay);
    });
    auto open = [this](std::string_view name) -> const GameProbe::ScreenView* {
        for (const auto& v : screens_)
            if (v.screen == name) return &v;
        return nullptr;
    };

    // The tally, on each outcome screen's first sight.
    for (std::size_t i = 0; i < std::size(kOutcomes); ++i) {
        std::string_view outcome = kOutcomes[i];
        bool shown = open(outcome) != nullptr;
        bool& was = seen_[i];
        if (shown && !was) {
            Forget();
            if (outcome == "PlayerDiedUI") {
                ++deaths_;
            } else {
                ++levels_;
                score_ += probe_.LevelScore();
            }
            if (outcome == "WinnerUI") {
                won_ = true;
                wonAt_ = now;
            }
        }
        was = shown;
    }
    if (won_) return;

    if (wearable_ && wearable_->PanelShown()) {
        if (panelAt_ < 0) panelAt_ = now;
        if (now >= panelAt_ + kReadTime) {
            wearable_->ClosePanel(engine::ConnectionResult::Success);
            panelAt_ = -1;
        }
        return;
    }
    panelAt_ = -1;

    if (const auto* calibration = open("CalibrationUI")) {
        if (foes_.size() || attempt_) Forget();
        bool offered = std::find(calibration->buttons.begin(), calibration->buttons.end(), "OnCalibrate_Pressed") !=
                       calibration->buttons.end();
        // Face the front and hold still: the head's direction now becomes the front of play.
        FaceFront();
        if (offered) {
            calibrateAt_ = -1;
            if (yaw_ != 0 || pitch_ != 0) {
                seenScreen_.clear();
                return;
            }
        } else {
            // Pressed already (by a script before the hand-over, say): calibrating.
            if (calibrateAt_ < 0) calibrateAt_ = now;
            bool asked = calibration->text.find("wing") != std::string::npos;
            if ((asked || now > calibrateAt_ + 8) && now >= lastSwing_ + 1.5) Swing(now);
            return;
        }
    }

    if (const auto* tip = open("GameTipUI")) {
        Lesson(now, tip->text);
    } else {
        tipActionAt_ = -1;
    }

    // A detour lies over the screen it was opened from: it is left first.
    for (std::string_view detour : kDetours) {
        if (!open(detour)) continue;
        std::string key = std::string(detour) + ".back";
        if (key != seenScreen_) {
            seenScreen_ = key;
            seenAt_ = now;
        } else if (now >= seenAt_ + kReadTime) {
            FocusKey(engine::KeyCode::Escape);
            seenScreen_.clear();
        }
        return;
    }
    for (const Choice& c : kChoices) {
        const auto* view = open(c.screen);
        if (!view || std::find(view->buttons.begin(), view->buttons.end(), c.handler) == view->buttons.end())
            continue;
        // A new game only the first time; after a level won, the adventure goes on from there.
        if (c.handler == "Adventure_Pressed" && levels_ == 0) continue;
        std::string key = std::string(c.screen) + "." + std::string(c.handler);
        if (key != seenScreen_) {
            seenScreen_ = key;
            seenAt_ = now;
        } else if (now >= seenAt_ + kReadTime) {
            Press(std::string(c.screen), std::string(c.handler));
            seenScreen_.clear();
        }
        return;
    }
    seenScreen_.clear();
}

void Autoplayer::Press(const std::string& screen, const std::string& handler) {
    engine::Button* button = probe_.FindButton(screen, handler);
    if (!button || !button->Usable()) return;
    if (handler == "OnCalibrate_Pressed") calibrateAt_ = world_.UnscaledTime();
    button->Click();
}

// The lesson's tips ask for a cut, a duck or a block; the tip's words say which, and a tip that
// stays up after one asks for the next.
void Autoplayer::Lesson(double now, std::string_view tip) {
    if (tipActionAt_ < 0) {
        // What a tip shows is known from then on, and tried first on a foe not yet met.
        tipActionAt_ = now + kReadTime;
        tipAction_ = std::max(0, TipAsks(tip));
        if (human_ && tipAction_ == 1) knowsDuck_ = true, taught_ = Answer::Duck;
        if (human_ && tipAction_ == 2) knowsBlock_ = true, taught_ = Answer::Block;
    }
    if (now + 1e-9 < tipActionAt_ || attempt_) return;
    switch (tipAction_) {
        case 0: Swing(now); break;
        case 1: StartAnswer(Answer::Duck, {}, now); break;
        default: StartAnswer(Answer::Block, {}, now); break;
    }
    if (attempt_) attempt_->until = now + 0.6;
    tipAction_ = (tipAction_ + 1) % 3;
    tipActionAt_ = now + kTipRetry;
}

int Autoplayer::TipAsks(std::string_view text) const {
    auto has = [text](std::string_view word) { return text.find(word) != std::string_view::npos; };
    if (has("look down")) return 1;
    if (has("hold")) return 2;
    if (has("Swing")) return 0;
    // The desktop's tips name their keys and buttons: the words for what they do tell them apart.
    if (input_ == PlayerInput::Phone) return -1;
    if (has("duck")) return 1;
    if (has("block")) return 2;
    if (has("strike") || has("cut")) return 0;
    return -1;
}

bool Autoplayer::Fighting() const { return blind_ ? heard_ == Heard::Play : !playStopped_; }

void Autoplayer::Fight(double now) {
    std::erase_if(foes_, [now](const auto& f) { return now > f.second.heardAt + kForgetAfter; });

    const Foe* target = nullptr;
    double nearest = 0;
    for (const auto& [name, foe] : foes_) {
        double d = Distance(foe, now);
        if (!target || d < nearest) {
            target = &foe;
            nearest = d;
        }
    }
    if (target && !(attempt_ && attempt_->answer == Answer::Duck)) targetYaw_ = target->yaw;

    if (attempt_ && now > attempt_->until) EndAnswer(false);

    if (!stars_.empty() && now + 1e-9 >= stars_.front()) {
        stars_.clear();
        if (attempt_ && !attempt_->star) EndAnswer(false);
        if (!attempt_) StartAnswer(Answer::Duck, {}, now, true);
    }
    if (!attacks_.empty() && now + 1e-9 >= attacks_.front()) {
        attacks_.erase(attacks_.begin());
        if (!attempt_ && target) {
            bool cut = !Closed(*target) && Facing(*target) && now >= lastSwing_ + kSwingGap;
            if (cut) {
                Swing(now);
            } else {
                auto known = answers_.find(target->kind);
                Answer a = known == answers_.end() ? Answer::Duck : known->second;
                if (a == Answer::Block && !Facing(*target)) a = Answer::Duck;
                StartAnswer(a, target->kind, now);
            }
        }
    }

    if (target && !attempt_ && !touching_ && !Closed(*target) && Facing(*target) && nearest <= kReach &&
        now >= lastSwing_ + kSwingGap)
        Swing(now);
}

void Autoplayer::Swing(double now) {
    if (touching_) return;
    lastSwing_ = now;
    if (human_) {
        cutGap_ = human_->CutGap();
        swingAnswered_ = false;
    }
    Cut();
}

void Autoplayer::StartAnswer(Answer answer, std::string_view kind, double now, bool star) {
    double hold = star ? kStarDuckTime : human_ ? human_->AnswerHold() : kAnswerTime;
    attempt_ = Attempt{answer, std::string(kind), now + hold, star, now};
    if (answer == Answer::Duck) targetPitch_ = human_ ? human_->DuckPitch() : kDuckPitch;
    else touching_ = true;
}

void Autoplayer::EndAnswer(bool answered) {
    if (!attempt_) return;
    if (!attempt_->kind.empty()) {
        Answer other = attempt_->answer == Answer::Duck ? Answer::Block : Answer::Duck;
        if (human_ && !answered) {
            // Hit while still bending or reaching for the screen: too late, not wrong.
            double now = world_.UnscaledTime();
            bool inPlace = attempt_->answer == Answer::Duck ? pitch_ > 60 : now > attempt_->began + 0.2;
            if (!inPlace) answers_[attempt_->kind] = attempt_->answer;
            else if (Knows(other)) answers_[attempt_->kind] = other;
            else answers_.erase(attempt_->kind);
        } else {
            answers_[attempt_->kind] = answered ? attempt_->answer : other;
        }
    }
    attempt_.reset();
    targetPitch_ = 0;
    touching_ = false;
}

bool Autoplayer::Facing(const Foe& foe) const {
    return std::abs(Wrap(foe.yaw - yaw_)) < kFacing && std::abs(pitch_) < 5;
}

bool Autoplayer::Closed(const Foe& foe) const {
    return (foe.deflected || guarded_.count(foe.kind) > 0) && !foe.open;
}

double Autoplayer::Distance(const Foe& foe, double now) const {
    engine::Vector3 p = foe.pos;
    if (foe.moving) p = p + foe.velocity * static_cast<float>(now - foe.heardAt);
    double d = std::sqrt(p.x * p.x + p.z * p.z);
    // Heard walking in, it stops short of the player rather than passing through.
    return foe.moving ? std::max(d, 3.0) : d;
}

double Autoplayer::Yaw(engine::Vector3 pos) { return std::atan2(pos.x, pos.z) * 180.0 / 3.14159265358979323846; }

void Autoplayer::Move(double dt) {
    double yaw = Wrap(yaw_ + Toward(0, Wrap(targetYaw_ - yaw_), kTurnRate * dt));
    Hold(yaw, Toward(pitch_, targetPitch_, kNodRate * dt));
}

void Autoplayer::Forget() {
    foes_.clear();
    attacks_.clear();
    stars_.clear();
    attempt_.reset();
    targetPitch_ = 0;
    touching_ = false;
    turn_.startAt = -1;
}

// A person hears a foe, turns to it after a reaction, overshoots and settles, and cuts once the
// head is still and the footsteps sound close. An attack heard is answered after a reaction: a cut
// when facing a foe open to it, else the answer known for its kind, or the one the latest lesson
// showed; now and then the wrong one, or none.
void Autoplayer::FightAsPerson(double now) {
    std::erase_if(foes_, [now](const auto& f) { return now > f.second.heardAt + kForgetAfter; });

    const Foe* target = nullptr;
    double nearest = 0;
    for (const auto& [name, foe] : foes_) {
        // Judged from the last sound heard, by its loudness.
        double d = std::sqrt(foe.pos.x * foe.pos.x + foe.pos.z * foe.pos.z) * foe.judgement;
        if (!target || d < nearest) {
            target = &foe;
            nearest = d;
        }
    }
    if (target && !(attempt_ && attempt_->answer == Answer::Duck)) {
        double heard = HeardYaw(*target);
        double meant = turn_.startAt >= 0 ? turn_.pendingYaw : turn_.intended;
        if (std::abs(Wrap(heard - meant)) > kRefocus) TurnTo(heard, true);
    }

    if (attempt_ && now > attempt_->until) EndAnswer(false);

    if (!stars_.empty() && now + 1e-9 >= stars_.front()) {
        stars_.clear();
        if (human_->Answer() == HumanPace::Slip::None && knowsDuck_) {
            if (attempt_ && !attempt_->star) EndAnswer(false);
            if (!attempt_) StartAnswer(Answer::Duck, {}, now, true);
        }
    }
    if (!attacks_.empty() && now + 1e-9 >= attacks_.front()) {
        attacks_.erase(attacks_.begin());
        HumanPace::Slip slip = human_->Answer();
        if (slip != HumanPace::Slip::Missed && !attempt_ && target) {
            if (!Closed(*target) && SettledOn(*target) && now >= lastSwing_ + cutGap_) {
                Swing(now);
            } else if (auto a = Choose(*target, slip == HumanPace::Slip::Wrong)) {
                StartAnswer(*a, target->kind, now);
            }
        }
    }

    if (!target) return;
    // A cut that was neither heard landing nor glancing off was aimed wide: look again.
    if (!swingAnswered_ && now > lastSwing_ + kCutHeard) {
        swingAnswered_ = true;
        if (nearest <= kReach && turn_.startAt < 0) TurnTo(HeardYaw(*target), true);
    }
    if (!attempt_ && !touching_ && !Closed(*target) && SettledOn(*target) && nearest <= kReach &&
        now + 1e-9 >= target->noticedAt && now >= lastSwing_ + cutGap_)
        Swing(now);
}

std::optional<Autoplayer::Answer> Autoplayer::Choose(const Foe& foe, bool wrong) const {
    std::optional<Answer> a = taught_;
    if (auto known = answers_.find(foe.kind); known != answers_.end()) a = known->second;
    if (!a) return a;
    Answer other = *a == Answer::Duck ? Answer::Block : Answer::Duck;
    if (wrong && Knows(other)) a = other;
    // A block holds only against a foe faced.
    if (*a == Answer::Block && !SettledOn(foe) && knowsDuck_) a = Answer::Duck;
    return a;
}

bool Autoplayer::SettledOn(const Foe& foe) const {
    return turn_.phase == Turn::Phase::Still && turn_.startAt < 0 &&
           std::abs(Wrap(HeardYaw(foe) - turn_.intended)) <= kRefocus && std::abs(pitch_) < 5;
}

double Autoplayer::HeardYaw(const Foe& foe) {
    double yaw = foe.yaw;
    return foe.mirrored ? Wrap(180.0 - yaw) : yaw;
}

void Autoplayer::TurnTo(double yaw, bool aimed) {
    if (turn_.startAt < 0) turn_.startAt = world_.UnscaledTime() + human_->Reaction();
    turn_.pendingYaw = yaw;
    turn_.pendingAimed = aimed;
}

void Autoplayer::MoveAsPerson(double now, double dt) {
    if (turn_.startAt >= 0 && now + 1e-9 >= turn_.startAt) {
        turn_.startAt = -1;
        turn_.intended = turn_.pendingYaw;
        turn_.aim = Wrap(turn_.intended + (turn_.pendingAimed ? human_->AimError() : 0.0));
        double delta = Wrap(turn_.aim - yaw_);
        double over = human_->Overshoot(std::abs(delta));
        turn_.sweepTo = Wrap(turn_.aim + (delta < 0 ? -over : over));
        turn_.rate = human_->TurnRate();
        turn_.phase = Turn::Phase::Sweep;
    }
    double yaw = yaw_;
    switch (turn_.phase) {
        case Turn::Phase::Sweep:
            yaw = TurnToward(yaw_, turn_.sweepTo, turn_.rate * dt);
            if (yaw == turn_.sweepTo) {
                turn_.phase = Turn::Phase::Pause;
                turn_.pauseUntil = now + kSettlePause;
            }
            break;
        case Turn::Phase::Pause:
            if (now + 1e-9 >= turn_.pauseUntil) turn_.phase = Turn::Phase::Settle;
            break;
        case Turn::Phase::Settle:
            yaw = TurnToward(yaw_, turn_.aim, kSettleRate * dt);
            if (yaw == turn_.aim) turn_.phase = Turn::Phase::Still;
            break;
        case Turn::Phase::Still: break;
    }
    Hold(yaw, Toward(pitch_, targetPitch_, nodRate_ * dt));
}

void Autoplayer::Hold(double yaw, double pitch) {
    if (VirtualHead()) {
        // A duck key bends the head at once, all the way: the nod's pace is the key's.
        Steer(yaw, targetPitch_);
    } else if (yaw != yaw_ || pitch != pitch_) {
        yaw_ = yaw;
        pitch_ = pitch;
        wearable_->SetHead(static_cast<float>(yaw_), static_cast<float>(pitch_), 0);
    }
    Block(touching_);
}

void Autoplayer::FaceFront() {
    targetYaw_ = 0;
    targetPitch_ = 0;
    if (VirtualHead()) {
        // Out of play nothing turns the mouse's head: where it is becomes the front.
        Steer(yaw_, 0);
        yaw_ = 0;
        if (human_) turn_ = Turn{};
    }
    if (human_ && turn_.startAt < 0 && (turn_.intended != 0 || turn_.aim != 0)) TurnTo(0, false);
}

// The head turns only in play; a frame's input is heard in the next frame, so what is sent now
// turns the head over the frame to come, at this frame's length.
void Autoplayer::Steer(double yaw, double pitch) {
    using engine::DesktopInput;
    const bool inPlay = platform_.PointerHeld();
    const double dt = world_.UnscaledDeltaTime();
    const double wanted = Wrap(yaw - yaw_);
    int turn = 0;
    float stick = 0;
    if (inPlay) {
        switch (input_) {
            case PlayerInput::Mouse: {
                // In whole pixels: the head ends within half a pixel's turn of where it meant to.
                double pixels = std::round(wanted / degreesPerPixel_);
                if (pixels != 0) {
                    platform_.MouseMotion(static_cast<float>(pixels), 0);
                    yaw_ = Wrap(yaw_ + pixels * degreesPerPixel_);
                }
                break;
            }
            case PlayerInput::Keyboard:
                // Held for whole frames: it stops within half a frame's turn of where it meant to,
                // and a turn slower than the key's is made in the key's steps.
                if (std::abs(wanted) >= turnSpeed_ * dt / 2) {
                    turn = wanted > 0 ? 1 : -1;
                    yaw_ = Wrap(yaw_ + turn * turnSpeed_ * dt);
                }
                break;
            case PlayerInput::Controller: {
                double lean = std::clamp(wanted / (turnSpeed_ * dt), -1.0, 1.0);
                if (std::abs(lean) > DesktopInput::kStickDeadZone + 0.01) {
                    stick = static_cast<float>(lean);
                    yaw_ = Wrap(yaw_ + stick * turnSpeed_ * dt);
                }
                break;
            }
            default: break;
        }
    }
    if (input_ == PlayerInput::Keyboard && turn != turnKey_) {
        if (turnKey_) Key(turnKey_ < 0 ? DesktopInput::kLeft : DesktopInput::kRight, std::nullopt, false);
        if (turn) Key(turn < 0 ? DesktopInput::kLeft : DesktopInput::kRight, std::nullopt, true);
        turnKey_ = turn;
    }
    if (input_ == PlayerInput::Controller && stick != stick_) {
        platform_.Stick(stick, 0);
        stick_ = stick;
    }
    // A duck is a key or the d-pad held: the head bends all the way while it is.
    const bool duck = inPlay && pitch > 30;
    if (duck != duckHeld_) {
        if (input_ == PlayerInput::Controller) platform_.ControllerButton(DesktopInput::kButtonDpadDown, duck);
        else Key(DesktopInput::kDown, std::nullopt, duck);
        duckHeld_ = duck;
    }
    pitch_ = duck ? engine::VirtualHeadWearable::kDuckPitch : 0;
}

void Autoplayer::Key(int code, std::optional<engine::KeyCode> key, bool down) { platform_.KeyEvent(code, key, down); }

void Autoplayer::Cut() {
    using engine::DesktopInput;
    switch (input_) {
        case PlayerInput::Phone: return platform_.SetAccelerationForFrame(engine::Vector3{3, -1, 0});
        case PlayerInput::Mouse:
            platform_.MouseButton(DesktopInput::Mouse::Right, true);
            return platform_.MouseButton(DesktopInput::Mouse::Right, false);
        case PlayerInput::Controller:
            platform_.ControllerButton(DesktopInput::kButtonX, true);
            return platform_.ControllerButton(DesktopInput::kButtonX, false);
        case PlayerInput::Keyboard:
        case PlayerInput::Tracker:
            Key(DesktopInput::kSpace, engine::KeyCode::Space, true);
            return Key(DesktopInput::kSpace, engine::KeyCode::Space, false);
    }
}

void Autoplayer::Block(bool held) {
    using engine::DesktopInput;
    if (input_ == PlayerInput::Phone) return platform_.SetTouchCount(held ? 1 : 0);
    if (held == blockHeld_) return;
    blockHeld_ = held;
    switch (input_) {
        case PlayerInput::Mouse: return platform_.MouseButton(DesktopInput::Mouse::Left, held);
        case PlayerInput::Controller: return platform_.ControllerButton(DesktopInput::kButtonRightShoulder, held);
        default: return Key(DesktopInput::kLeftCtrl, std::nullopt, held);
    }
}

void Autoplayer::FocusKey(engine::KeyCode key) {
    using engine::DesktopInput;
    if (input_ == PlayerInput::Phone) return platform_.PressKey(key);
    if (input_ == PlayerInput::Controller) {
        // The d-pad moves the focus, A presses and B is back.
        int button = key == engine::KeyCode::Return ? DesktopInput::kButtonA
                     : key == engine::KeyCode::Escape ? DesktopInput::kButtonB
                     : key == engine::KeyCode::Tab    ? DesktopInput::kButtonDpadDown
                                                      : -1;
        if (button < 0) return;
        platform_.ControllerButton(button, true);
        return platform_.ControllerButton(button, false);
    }
    Key(DesktopInput::CodeOf(key), key, true);
    Key(DesktopInput::CodeOf(key), key, false);
}

Autoplayer::Summary Autoplayer::Result() const {
    return Summary{won_, levels_, kills_, score_, deaths_, world_.UnscaledTime()};
}

std::string Autoplayer::SummaryLine(const Summary& s) {
    std::string line = "autoplay: ";
    line += s.won ? "won" : "lost";
    line += ", levels " + std::to_string(s.levels) + ", kills " + std::to_string(s.kills) + ", score " +
            std::to_string(s.score) + ", deaths " + std::to_string(s.deaths) + ", game time ";
    // The shortest form that reads back as the same number, as the trace writes its numbers.
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, s.gameTime);
    line.append(buffer, end);
    return line + " s";
}

void Autoplayer::TraceSummary(const Summary& s) {
    engine::Trace::Emit("summary", {{"won", s.won},
                                    {"levels", s.levels},
                                    {"kills", s.kills},
                                    {"score", s.score},
                                    {"deaths", s.deaths}});
}

}  // namespace velkaro
