/*
 * Plays sounds through a back end and tracks each started one as a shared Playback::State, indexed
 * by channel and, when voices are limited, by sound name. Handles reach the engine through the
 * state's audio pointer; ending a voice nulls it, so handles that outlive the voice or the engine
 * do nothing. Finished voices are noticed by asking the back end, either when a handle is used or
 * in a sweep. A pause by the user and a pause for a hidden app are kept apart, so showing the app
 * resumes only what the user left running.
 */
#include "engine/services/Audio.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/RecordingAudio.h"

namespace engine {

namespace {

// Null until first use and again after shutdown(), so a later instance() builds a new engine.
std::unique_ptr<Audio>& current() {
    static std::unique_ptr<Audio> audio;
    return audio;
}

std::unique_ptr<AudioBackend> openDefaultBackend() {
    if (App::exists() && App::instance().options().headless) return std::make_unique<RecordingAudio>();
    std::string reason;
    if (auto mixer = MixerAudio::open(reason)) return mixer;
    logInfo("no audio device (" + reason + "): sounds are silent");
    return std::make_unique<RecordingAudio>();
}

// Drops the trailing zeros of to_string: 50 gives "50.000000", then "50.", then "50"; 12.5 gives
// "12.5".
std::string ms(double v) {
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

Audio::~Audio() {
    // Cut first, so the app's hidden signal can't call into an engine being torn down.
    scope_.cut();
    for (auto& [channel, s] : byChannel_) {
        backend_->stop(channel);
        s->ended = true;
        s->audio = nullptr;
        s->sound.reset();
    }
    byChannel_.clear();
    names_.clear();
}

Audio& Audio::instance() {
    auto& a = current();
    if (!a) a = std::make_unique<Audio>(openDefaultBackend());
    a->attachToApp();
    return *a;
}

Audio& Audio::install(std::unique_ptr<AudioBackend> backend) {
    auto& a = current();
    // The old engine goes before the new one is made, so its voices are stopped first.
    a.reset();
    a = std::make_unique<Audio>(std::move(backend));
    a->attachToApp();
    return *a;
}

void Audio::shutdown() { current().reset(); }

void Audio::attachToApp() {
    // Follows the running app's hidden flag; a new app gets a new watch.
    if (!App::exists() || hiddenConnection_.connected()) return;
    hiddenConnection_ = App::instance().hiddenChanged.connect(scope_, [this](bool h) { setHidden(h); });
    // The signal tells only of later changes, so the present state is taken over here.
    setHidden(App::instance().hidden());
}

std::shared_ptr<Sound> Audio::decode(const std::string& name, const std::string& bytes) {
    return backend_->decode(name, bytes);
}

double Audio::nowMs() const {
    if (clock_) return clock_->nowMs();
    if (App::exists()) return App::instance().clock().nowMs();
    return 0;
}

// Returns an empty handle when the sound is null, a limit refuses it or no channel is free. Limits
// are checked before the back end is asked, so a refused start takes no channel.
Playback Audio::play(const std::shared_ptr<Sound>& sound, bool loop, VoiceLimit limit) {
    if (!sound) return {};
    const double now = nowMs();
    const std::string& name = sound->name();
    if (!allowed(name, limit, now)) return {};
    reapSome();
    const int channel = backend_->play(*sound, loop);
    if (channel < 0) {
        refused(name, "no free channel");
        return {};
    }
    // The back end hands out a channel only once its last sound has ended.
    if (const auto it = byChannel_.find(channel); it != byChannel_.end()) end(*it->second);
    auto s = std::make_shared<Playback::State>();
    s->audio = this;
    s->sound = sound;
    s->channel = channel;
    s->loop = loop;
    byChannel_[channel] = s;
    NameState& n = names_[name];
    // Noted only after a successful start, so refused attempts don't prolong the minimum interval.
    n.started = true;
    n.lastStartMs = now;
    // Voices started without a voice limit are not counted against later limited starts.
    if (limit.maxVoices > 0) n.voices.push_back(s);
    // userPaused stays false, so setHidden(false) will resume this voice.
    if (hidden_) backend_->pause(channel);
    return Playback(s);
}

bool Audio::allowed(const std::string& name, const VoiceLimit& limit, double now) {
    const auto it = names_.find(name);
    if (it == names_.end()) return true;
    NameState& n = it->second;
    // With a 50 ms interval and a last start at 1000, a start at 1049 is refused and one at 1050
    // passes.
    if (limit.minIntervalMs > 0 && n.started && now - n.lastStartMs < limit.minIntervalMs) {
        refused(name, "started again within " + ms(limit.minIntervalMs) + " ms");
        return false;
    }
    if (limit.maxVoices > 0) {
        std::erase_if(n.voices, [this](const std::shared_ptr<Playback::State>& v) { return !alive(*v); });
        if (n.voices.size() >= static_cast<std::size_t>(limit.maxVoices)) {
            refused(name, std::to_string(limit.maxVoices) + " voices already play");
            return false;
        }
    }
    return true;
}

void Audio::refused(const std::string& name, const std::string& why) {
    NameState& n = names_[name];
    const std::string screen = App::exists() ? App::instance().lastScreen() : std::string();
    // Only the latest screen is remembered per name: repeats there are silent, but coming back
    // after a refusal elsewhere logs again.
    if (n.refusedLogged && n.refusedOn == screen) return;
    n.refusedLogged = true;
    n.refusedOn = screen;
    logDebug("sound \"" + name + "\" could not start: " + why);
}

// Not a plain query: a voice found finished is ended here, which may free s unless the caller
// holds a reference.
bool Audio::alive(Playback::State& s) {
    if (s.ended) return false;
    if (backend_->active(s.channel)) return true;
    end(s);
    return false;
}

void Audio::end(Playback::State& s) {
    if (s.ended) return;
    s.ended = true;
    s.audio = nullptr;
    s.sound.reset();
    // The channel's entry may hold the last reference: s is gone after this.
    if (const auto it = byChannel_.find(s.channel); it != byChannel_.end() && it->second.get() == &s) {
        byChannel_.erase(it);
    }
}

void Audio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    backend_->setVolume(volume_);
}

void Audio::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    // Sweeps first, so finished channels are neither paused nor resumed.
    reap();
    for (auto& [channel, s] : byChannel_) {
        if (s->userPaused) continue;
        if (hidden)
            backend_->pause(channel);
        else
            backend_->resume(channel);
    }
}

std::size_t Audio::activeCount() {
    reap();
    return byChannel_.size();
}

void Audio::reap() {
    for (auto it = byChannel_.begin(); it != byChannel_.end();) {
        Playback::State& s = *it->second;
        if (backend_->active(s.channel)) {
            ++it;
            continue;
        }
        // Does the work of end() by hand, since end() would erase the map entry this loop's
        // iterator stands on.
        s.ended = true;
        s.audio = nullptr;
        s.sound.reset();
        it = byChannel_.erase(it);
    }
    for (auto& [name, n] : names_) {
        std::erase_if(n.voices, [](const std::shared_ptr<Playback::State>& v) { return v->ended; });
    }
    // The next sweep waits until the map has doubled, or reached kMinReap if that is more: 40 left
    // gives at least 80. This spreads the cost over many starts.
    reapAt_ = std::max(kMinReap, 2 * byChannel_.size());
}

void Audio::reapSome() {
    if (byChannel_.size() >= reapAt_) reap();
}

void Audio::pause(Playback::State& s) {
    if (s.userPaused) return;
    s.userPaused = true;
    // While hidden the channel is paused already, so only the flag changes; resume() likewise
    // leaves the channel to setHidden(false).
    if (!hidden_) backend_->pause(s.channel);
}

void Audio::resume(Playback::State& s) {
    if (!s.userPaused) return;
    s.userPaused = false;
    if (!hidden_) backend_->resume(s.channel);
}

void Audio::stop(Playback::State& s) {
    if (s.ended) return;
    // The channel is read before end(), after which s may be gone.
    backend_->stop(s.channel);
    end(s);
}

void Audio::released(Playback::State& s) {
    // Nobody can stop a loop or resume a paused sound any more: its channel goes back.
    if (s.loop || s.userPaused) stop(s);
}

Playback::Holder::~Holder() {
    if (state && state->audio) state->audio->released(*state);
}

void Playback::pause() {
    State* s = state();
    if (!s || !s->audio) return;
    Audio* audio = s->audio;
    // Checked first, so a handle to a finished voice can't pause a channel since given to another
    // sound.
    if (audio->alive(*s)) audio->pause(*s);
}

void Playback::resume() {
    State* s = state();
    if (!s || !s->audio) return;
    Audio* audio = s->audio;
    if (audio->alive(*s)) audio->resume(*s);
}

void Playback::stop() {
    State* s = state();
    if (s && s->audio) s->audio->stop(*s);
}

bool Playback::playing() const {
    State* s = state();
    if (!s || !s->audio) return false;
    return s->audio->alive(*s);
}

// True only for a pause asked for through a handle, not one caused by hiding the app.
bool Playback::paused() const { return playing() && state()->userPaused; }

bool Playback::looping() const {
    const State* s = state();
    // Still answers after the voice has ended, as end() leaves the loop flag alone.
    return s && s->loop;
}

}  // namespace engine
