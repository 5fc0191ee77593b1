#include "engine/services/Audio.h"

#include <algorithm>

#include "engine/core/App.h"
#include "engine/core/Log.h"
#include "engine/services/MixerAudio.h"
#include "engine/services/RecordingAudio.h"

namespace engine {

namespace {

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

}  // namespace

Audio::Audio(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {}

Audio::~Audio() {
    scope_.cut();
    for (auto& s : active_) {
        backend_->stop(s->channel);
        s->ended = true;
        s->audio = nullptr;
        s->sound.reset();
    }
    active_.clear();
}

Audio& Audio::instance() {
    auto& a = current();
    if (!a) a = std::make_unique<Audio>(openDefaultBackend());
    a->attachToApp();
    return *a;
}

Audio& Audio::install(std::unique_ptr<AudioBackend> backend) {
    auto& a = current();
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
    setHidden(App::instance().hidden());
}

std::shared_ptr<Sound> Audio::decode(const std::string& name, const std::string& bytes) {
    return backend_->decode(name, bytes);
}

Playback Audio::play(const std::shared_ptr<Sound>& sound, bool loop) {
    if (!sound) return {};
    reap();
    const int channel = backend_->play(*sound, loop);
    if (channel < 0) {
        logWarn("sound \"" + sound->name() + "\" could not start: no free channel");
        return {};
    }
    auto s = std::make_shared<Playback::State>();
    s->audio = this;
    s->sound = sound;
    s->channel = channel;
    s->loop = loop;
    if (hidden_) backend_->pause(channel);
    active_.push_back(s);
    return Playback(s);
}

void Audio::setVolume(double volume) {
    volume_ = std::clamp(volume, 0.0, 1.0);
    backend_->setVolume(volume_);
}

void Audio::setHidden(bool hidden) {
    if (hidden == hidden_) return;
    hidden_ = hidden;
    reap();
    for (auto& s : active_) {
        if (s->userPaused) continue;
        if (hidden)
            backend_->pause(s->channel);
        else
            backend_->resume(s->channel);
    }
}

std::size_t Audio::activeCount() {
    reap();
    return active_.size();
}

void Audio::reap() {
    std::erase_if(active_, [this](const std::shared_ptr<Playback::State>& s) {
        if (backend_->active(s->channel)) return false;
        s->ended = true;
        s->audio = nullptr;
        s->sound.reset();
        return true;
    });
}

void Audio::pause(Playback::State& s) {
    if (s.userPaused) return;
    s.userPaused = true;
    if (!hidden_) backend_->pause(s.channel);
}

void Audio::resume(Playback::State& s) {
    if (!s.userPaused) return;
    s.userPaused = false;
    if (!hidden_) backend_->resume(s.channel);
}

void Audio::stop(Playback::State& s) {
    backend_->stop(s.channel);
    reap();
}

void Playback::pause() {
    if (state_ && state_->audio) {
        state_->audio->reap();
        if (state_->audio) state_->audio->pause(*state_);
    }
}

void Playback::resume() {
    if (state_ && state_->audio) {
        state_->audio->reap();
        if (state_->audio) state_->audio->resume(*state_);
    }
}

void Playback::stop() {
    if (state_ && state_->audio) state_->audio->stop(*state_);
}

bool Playback::playing() const {
    if (!state_ || !state_->audio) return false;
    state_->audio->reap();
    return !state_->ended;
}

bool Playback::paused() const { return playing() && state_->userPaused; }

bool Playback::looping() const { return state_ && state_->loop; }

}  // namespace engine
