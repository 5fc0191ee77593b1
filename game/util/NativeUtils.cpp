/*
 * Answers the game's identifier queries and its exit request, through injected fakes when they are
 * set and through the runtime otherwise. The queries go through call, which falls back to the
 * extension that context builds on demand. Everything mutable lives in one state record owned by
 * the process.
 */
#include "game/util/NativeUtils.h"

#include "engine/core/Options.h"
#include "engine/services/UtilsExtension.h"
#include "game/Main.h"
#include "game/ProcessState.h"

namespace {

using NativeState = NativeUtils::State;

NativeState& state() { return Main::process.native; }

}  // namespace

void NativeUtils::setDataDir(const std::string& dir) { state().dataDir = dir; }

engine::UtilsExtension& NativeUtils::context() {
    NativeState& s = state();
    if (!s.extension) {
        // The directory is consumed when the extension is constructed, so the default has to be
        // filled in first.
        if (s.dataDir.empty()) s.dataDir = engine::defaultDataDir();
        s.extension = std::make_unique<engine::UtilsExtension>(s.dataDir);
    }
    return *s.extension;
}

void NativeUtils::fake(Call callFn, std::function<void()> exitFn) {
    state().fakeCall = std::move(callFn);
    state().fakeExit = std::move(exitFn);
}

// Assigning a fresh state destroys the extension, so a reference obtained earlier from context
// must not be used afterwards.
void NativeUtils::reset() { state() = NativeState{}; }

std::optional<std::string> NativeUtils::call(const std::string& name) {
    // Checked first, so a faked call never builds the extension.
    if (state().fakeCall) return state().fakeCall(name);
    return context().call(name);
}

std::optional<std::string> NativeUtils::getDeviceID() { return call("getDeviceID"); }
std::optional<std::string> NativeUtils::getAppID() { return call("getAppID"); }
std::optional<std::string> NativeUtils::getChannelID() { return call("getChannelID"); }
std::optional<std::string> NativeUtils::getDeviceMode() { return call("getDeviceMode"); }

void NativeUtils::exit() {
    if (state().fakeExit) {
        state().fakeExit();
        return;
    }
    engine::UtilsExtension::closeApplication();
}
