#include "players/ByEarPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <numbers>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSamples.h"
#include "engine/scene/World.h"

namespace velkaro {
namespace {

constexpr double kPoints[4] = {0, 90, 180, -90};  // where the rules say foes come from
constexpr double kMemory = 2.5;        // seconds over which a sound's say on where the foe is fades
constexpr double kNewFoe = 3.0;        // a silence this long, and the next sound is another foe's
constexpr double kGone = 6.0;          // nothing heard this long: no foe
constexpr double kMirrorDoubt = 0.6;   // the opposite point this near in support: front and back mixed up
constexpr double kProbe = 35;          // degrees off the line a turn goes to tell front from back
constexpr double kOwnSound = 0.15;     // after a move of its own, what it hears is its own
constexpr double kEarFacing = 3;       // degrees off a point that face it
constexpr double kEarCutGap = 0.65;    // between two cuts
constexpr double kGlanceFrom = 0.25, kGlanceTo = 0.45;  // after a cut, a sound from the foe: it glanced off
constexpr double kDuckHold = 1.7, kBlockHold = 1.5, kStarHold = 1.9;
constexpr double kStarFrom = 0.3, kStarTo = 2.2;        // after a foe's first sound, its star's pair
constexpr double kStarPairFrom = 0.2, kStarPairTo = 0.45;
constexpr std::int64_t kSignatureFrames = 2048;
constexpr double kOnPoint = 15;        // degrees off a point that still hear from it
constexpr double kLockFor = 5;         // seconds a point told stays told without a sound off its line

double EarWrap(double degrees) {
    degrees = std::fmod(degrees + 180.0, 360.0);
    if (degrees < 0) degrees += 360.0;
    return degrees - 180.0;
}

double EarApart(double a, double b) { return std::abs(EarWrap(a - b)); }

}  // namespace

ByEarPlayer::ByEarPlayer(GameProbe& probe, engine::World& world, engine::ScriptedInput& platform,
                         engine::ScriptedHead* wearable, std::vector<Ears::Direction> head, PlayerSkill skill,
                         std::uint64_t seed, PlayerInput input)
    : Autoplayer(probe, world, platform, wearable, skill, seed, /*blind=*/true, input), ears_(kRate, std::move(head)), sound_(2 * kRate) {
    if (std::getenv("VELKARO_BY_EAR_PLACEMENTS")) placements_ = stderr;
}

std::vector<Ears::Direction> ByEarPlayer::LearnHead(engine::AudioRecorder& scratch) {
    std::shared_ptr<engine::AudioDevice> device = scratch.Mixer();
    if (!device) return {};
    device->SetListener({0, 0, 0}, engine::Quaternion::Identity());
    std::vector<float> heard;
    scratch.Listen([&heard](const float* frames, int count) { heard.insert(heard.end(), frames, frames + 2 * count); });
    // Each burst its own clip, kept to the end: the device knows a clip by its address.
    std::deque<engine::AudioClip> clips;
    double at = 0;
    auto render = [&](const std::vector<float>& burst, double azimuth) {
        auto samples = std::make_shared<engine::AudioSamples>();
        samples->sampleRate = kRate;
        samples->channels = 1;
        samples->data = burst;
        const double length = static_cast<double>(burst.size()) / kRate;
        engine::AudioClip& clip = clips.emplace_back();
        clip.name = "Burst" + std::to_string(clips.size());
        clip.length = static_cast<float>(length);
        clip.samples = std::move(samples);
        const double a = azimuth * std::numbers::pi / 180;
        const engine::AudioDevice::Voice voice = device->CreateVoice();
        device->SetClip(voice, &clip);
        device->SetSpatial(voice, true);
        device->SetPosition(voice, {static_cast<float>(3 * std::sin(a)), 0, static_cast<float>(3 * std::cos(a))});
        device->Play(voice, {"Ears"});
        device->Sync();
        heard.clear();
        at += 3 * length;
        scratch.RecordUntil(at);
        std::vector<float> out = std::move(heard);
        device->Stop(voice, {"Ears"});
        device->DestroyVoice(voice);
        device->Sync();
        at += 0.05;
        scratch.RecordUntil(at);
        heard.clear();
        return out;
    };
    std::vector<Ears::Direction> head = Ears::Learn(kRate, render);
    scratch.Listen({});
    return head;
}

void ByEarPlayer::Hear(const float* frames, int count) {
    ears_.Hear(frames, static_cast<std::size_t>(count), yaw_);
    const std::size_t ring = sound_.size() / 2;
    for (int f = 0; f < count; ++f) {
        const auto i = static_cast<std::size_t>(heardFrames_ + f) % ring;
        sound_[2 * i] = frames[2 * f];
        sound_[2 * i + 1] = frames[2 * f + 1];
    }
    heardFrames_ += count;
    Listen(static_cast<double>(heardFrames_) / kRate);
}

void ByEarPlayer::TallyKill(std::span<const engine::TraceField> fields) {
    std::string_view op, object, clip;
    for (const auto& f : fields) {
        const auto* text = std::get_if<std::string_view>(&f.value);
        if (!text) continue;
        if (f.key == "op") op = *text;
        else if (f.key == "object") object = *text;
        else if (f.key == "clip") clip = *text;
    }
    if (op == "play" && object != "Player" && clip.ends_with("Death")) ++kills_;
}

void ByEarPlayer::Record(std::string_view ev, std::span<const engine::TraceField> fields) {
    if (ev == "audio") return TallyKill(fields);
    if (ev != "speech") return;
    Autoplayer::Record(ev, fields);
    for (const auto& f : fields) {
        if (f.key != "text") continue;
        const std::string_view text = std::get<std::string_view>(f.value);
        // "Adventure. Lesson 2. four hearts." begins a lesson; "Adventure. LEVEL 2. ..." its level.
        // (said again once a line it waited for has ended: the same lesson goes on)
        if (auto at = text.find(". Lesson "); at != std::string::npos) {
            const std::string lesson(text.substr(at, 11));
            if (lesson != lesson_) lessonTaught_.reset();
            lesson_ = lesson;
            inLesson_ = true;
        } else if (text.find(". LEVEL ") != std::string::npos) {
            inLesson_ = false;
        } else if (text.ends_with(" left") && text.find(" heart") != std::string::npos) {
            Hurt(world_.UnscaledTime());
        } else if (inLesson_) {
            int asks = TipAsks(text);
            if (asks == 1) lessonTaught_ = Autoplayer::Answer::Duck;
            if (asks == 2) lessonTaught_ = Autoplayer::Answer::Block;
        }
    }
}

bool ByEarPlayer::Ignored(double time) const {
    for (double a : acted_)
        if (time >= a - 0.02 && time <= a + kOwnSound) return true;
    return false;
}

void ByEarPlayer::Listen(double now) {
    std::erase_if(acted_, [now](double a) { return a < now - 2; });
    for (const Ears::Heard& h : ears_.Take()) {
        if (Ignored(h.time)) continue;
        // Centred however the head turns: its own sounds and the voices, heard inside the head.
        if (const SoundKinds::Kind* kind = ears_.Kinds().Find(h.kind); kind && kind->HeadLocked()) continue;
        // Blind, the swing that starts play is heard taking: a foe or a lesson's voice begins.
        if (heard_ == Heard::SwingToStart) heard_ = Heard::Play;
        if (heard_ != Heard::Play) continue;
        Onset o;
        o.time = h.time;
        o.head = h.yaw;
        o.yaw = EarWrap(h.yaw + h.azimuth);
        o.mirror = EarWrap(h.yaw + h.mirror);
        o.resolved = h.resolved;
        o.centred = h.centred || std::abs(std::sin(h.azimuth * std::numbers::pi / 180)) < 0.25;
        o.kind = h.kind;
        Weigh(o);
        // Where it took each sound to come from, for a bench to grade against the truth.
        if (placements_) {
            const int point = locked_ >= 0 ? locked_ : Point();
            if (point >= 0) std::fprintf(placements_, "placed %.4f %.0f\n", h.time, kPoints[point]);
        }
    }
}

int ByEarPlayer::Point() const {
    int best = -1;
    for (int p = 0; p < 4; ++p)
        if (support_[p] > 0.3 && (best < 0 || support_[p] > support_[best])) best = p;
    return best;
}

void ByEarPlayer::Weigh(const Onset& o) {
    if (o.time - foeHeardAt_ > kNewFoe) {
        support_.fill(0);
        recent_.clear();
        foeFirstAt_ = o.time;
        starDucked_ = false;
        if (braceForStars_ && pendingAt_ < 0 && !attempt_) {
            pendingAt_ = o.time + 0.8;
            pending_ = Autoplayer::Answer::Duck;
            pendingHold_ = kStarHold;
            pendingStar_ = true;
        }
        probing_ = -1;
        locked_ = -1;
    } else {
        const double fade = std::exp(-(o.time - lastWeighed_) / kMemory);
        for (double& s : support_) s *= fade;
    }
    int onPoint = -1;
    for (int p = 0; p < 4; ++p)
        if (EarApart(o.head, kPoints[p]) <= kOnPoint) onPoint = p;
    if (o.centred) {
        // Turned off the points, a sound still centred is in the head: a line, or its own hands.
        if (onPoint < 0) return;
        // On a point, ahead and behind sound alike.
        support_[onPoint] += 0.25;
        support_[(onPoint + 2) % 4] += 0.25;
    } else {
        std::array<double, 4> says{};
        for (int p = 0; p < 4; ++p) {
            const double taken = EarApart(o.yaw, kPoints[p]);
            const double other = EarApart(o.mirror, kPoints[p]) + 10;
            says[p] = std::max(0.0, 60 - std::min(taken, other)) / 60;
        }
        // Off the line, the side is never wrong: a sound against the point told is another foe's.
        if (locked_ >= 0 && says[locked_] < 0.3) {
            locked_ = -1;
            support_.fill(0);
        }
        for (int p = 0; p < 4; ++p) support_[p] += says[p];
        toldAt_ = o.time;
    }
    lastWeighed_ = o.time;
    foeHeardAt_ = o.time;

    // A foe just come makes two quick sounds: its star, warned of and thrown.
    if (!starDucked_ && o.time - foeFirstAt_ >= kStarFrom && o.time - foeFirstAt_ <= kStarTo)
        for (double r : recent_)
            if (r - foeFirstAt_ >= kStarFrom && o.time - r >= kStarPairFrom && o.time - r <= kStarPairTo) {
                starDucked_ = true;
                bool knows = !human_ || knowsDuck_;
                if (knows) {
                    pendingAt_ = o.time + (human_ ? human_->Reaction() : 0.0);
                    pending_ = Autoplayer::Answer::Duck;
                    pendingHold_ = kStarHold;
                    pendingStar_ = true;
                }
                break;
            }
    recent_.push_back(o.time);

    // A sound from the foe just after a cut: the cut glanced off, and its blow is to be answered.
    const double sinceCut = o.time - lastCut_;
    if (sinceCut >= kGlanceFrom && sinceCut <= kGlanceTo && !cutGlanced_) {
        cutGlanced_ = true;
        glancedAt_ = o.time;
        // What glanced off is told by its sound: the lessons showed what each one asks for.
        const Signature heard = SignatureAt(o.time);
        std::optional<Autoplayer::Answer> a;
        if (inLesson_ && lessonTaught_) {
            a = lessonTaught_;
            meanings_.push_back({heard, *lessonTaught_, o.kind});
        } else {
            // The same kind of sound as one learnt, else the one it sounds most like.
            double nearest = 1e300;
            for (const Meaning& m : meanings_) {
                const double d = m.kind == o.kind && o.kind ? -1 : Unlike(m.sound, heard);
                if (d < nearest) nearest = d, a = m.answer;
            }
        }
        if (!a) a = human_ ? taught_ : std::optional(Autoplayer::Answer::Duck);
        answeredSound_ = heard;
        answeredKind_ = o.kind;
        if (a) {
            pendingAt_ = o.time + (human_ ? human_->Reaction() : 0.0);
            pending_ = *a;
            pendingHold_ = *a == Autoplayer::Answer::Duck ? kDuckHold : kBlockHold;
            pendingStar_ = false;
        }
    }
}

// Both ears' spectrum just after `time`, shaped as level per band over the mean: what kind of sound
// it is, whatever its loudness.
ByEarPlayer::Signature ByEarPlayer::SignatureAt(double time) const {
    constexpr double kBandsHz[] = {200, 320, 500, 800, 1250, 2000, 3150, 5000, 8000, 12500};
    static_assert(std::size(kBandsHz) == std::tuple_size_v<Signature>);
    const std::size_t ring = sound_.size() / 2;
    const auto from = static_cast<std::int64_t>(time * kRate) - 128;
    Signature out{};
    for (std::size_t b = 0; b < out.size(); ++b) {
        // One bin of the transform, summed over a few neighbours for the band's width.
        double power = 0;
        for (double spread : {0.9, 1.0, 1.1}) {
            const double w = 2 * std::numbers::pi * kBandsHz[b] * spread / kRate;
            double re = 0, im = 0;
            for (std::int64_t f = 0; f < kSignatureFrames; ++f) {
                const std::int64_t at = from + f;
                if (at < 0 || at >= heardFrames_ || heardFrames_ - at > static_cast<std::int64_t>(ring)) continue;
                const auto i = static_cast<std::size_t>(at) % ring;
                const double v = sound_[2 * i] + sound_[2 * i + 1];
                re += v * std::cos(w * static_cast<double>(f));
                im -= v * std::sin(w * static_cast<double>(f));
            }
            power += re * re + im * im;
        }
        out[b] = 10 * std::log10(power + 1e-12);
    }
    double mean = 0;
    for (double v : out) mean += v / static_cast<double>(out.size());
    for (double& v : out) v -= mean;
    return out;
}

double ByEarPlayer::Unlike(const Signature& a, const Signature& b) {
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i) d += std::abs(a[i] - b[i]);
    return d / static_cast<double>(a.size());
}

// A blow landed: the answer held just before was the wrong one for the sound that came before it;
// one that lands on a foe just come was its star, to be ducked from then on.
void ByEarPlayer::Hurt(double now) {
    if (answeredSound_ && answerBegan_ > 0 && now - answerBegan_ < 2.5 && now - answerBegan_ > 0) {
        const Autoplayer::Answer other = answerGiven_ == Autoplayer::Answer::Duck ? Autoplayer::Answer::Block : Autoplayer::Answer::Duck;
        if (!human_ || Knows(other)) meanings_.push_back({*answeredSound_, other, answeredKind_});
        answeredSound_.reset();
    } else if (now - foeFirstAt_ > 0.8 && now - foeFirstAt_ < 3.5 && (!human_ || knowsDuck_)) {
        braceForStars_ = true;
    }
}

void ByEarPlayer::Guard(Autoplayer::Answer a, double hold, double now, bool star) {
    StartAnswer(a, {}, now, star);
    if (!star) answerBegan_ = now, answerGiven_ = a;
    if (attempt_) attempt_->until = now + hold;
    Acted(now);
}

void ByEarPlayer::Fight(double now) { Think(now, false); }

void ByEarPlayer::FightAsPerson(double now) { Think(now, true); }

void ByEarPlayer::Think(double now, bool person) {
    // A bent head hears the room tilted: what it hears meanwhile says little of where the foe is.
    if (std::abs(pitch_) > 15) Acted(now);
    if (attempt_ && now > attempt_->until) {
        EndAnswer(true);
        answerEnds_ = now;
        Acted(now);
    }
    if (pendingAt_ >= 0 && now + 1e-9 >= pendingAt_) {
        pendingAt_ = -1;
        if (attempt_ && pendingStar_) EndAnswer(true);
        if (!attempt_) Guard(pending_, pendingHold_, now, pendingStar_);
    }

    const bool foe = now - foeHeardAt_ < kGone;
    if (!foe) locked_ = -1;
    // A point told long ago is asked again, but not in the middle of a blow.
    if (locked_ >= 0 && now - toldAt_ > kLockFor && !attempt_ && pendingAt_ < 0 && now - glancedAt_ > 3) locked_ = -1;
    int point = locked_ >= 0 ? locked_ : foe ? Point() : -1;
    if (point < 0) return;
    const int opposite = (point + 2) % 4;
    double want = kPoints[point];
    // Ahead and behind sound alike from the line between them: a turn off it tells them apart.
    const bool doubt = locked_ < 0 && support_[opposite] > kMirrorDoubt * support_[point];
    if (doubt) {
        if (probing_ != point && probing_ != opposite) probing_ = point;
        want = EarWrap(kPoints[probing_] + kProbe);
    } else {
        probing_ = -1;
        locked_ = point;
    }

    bool facing = false;
    if (person) {
        const double meant = turn_.startAt >= 0 ? turn_.pendingYaw : turn_.intended;
        if (EarApart(want, meant) > 6 && !(attempt_ && attempt_->answer == Autoplayer::Answer::Duck)) TurnTo(want, true);
        facing = !doubt && turn_.phase == Turn::Phase::Still && turn_.startAt < 0 && EarApart(turn_.intended, want) <= 6 &&
                 std::abs(pitch_) < 5;
    } else {
        if (!(attempt_ && attempt_->answer == Autoplayer::Answer::Duck)) targetYaw_ = want;
        facing = !doubt && EarApart(yaw_, want) < kEarFacing && std::abs(pitch_) < 5;
    }
    const double gap = person ? cutGap_ : kEarCutGap;
    if (facing && !attempt_ && pendingAt_ < 0 && !touching_ && now >= lastSwing_ + gap) {
        Swing(now);
        lastCut_ = now;
        cutGlanced_ = false;
        Acted(now);
    }
}

}  // namespace velkaro
