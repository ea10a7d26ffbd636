/*
 * Forwards static calls to the current world's store, which is looked up anew on each call, so no
 * store is held here across a change of world. Values set reach the store at once but are flushed
 * only by Save.
 */
#include "engine/store/Prefs.h"

#include "engine/store/KeyValueStore.h"
#include "engine/Services.h"
#include "engine/Trace.h"
#include "engine/scene/World.h"

namespace engine {
namespace {
// Needs a current world whose services hold a store.
KeyValueStore& Store() { return *World::Current().GetServices().store; }
}  // namespace

bool Prefs::HasKey(std::string_view key) { return Store().HasKey(key); }

std::int32_t Prefs::GetInt(std::string_view key, std::int32_t defaultValue) { return Store().GetInt(key, defaultValue); }

void Prefs::SetInt(std::string_view key, std::int32_t value) {
    Store().SetInt(key, value);
    Trace::Emit("prefs", {{"key", key}, {"value", value}});
}

void Prefs::Save() { Store().Flush(); }

void Prefs::ReportProblem(const std::string& message) { Store().ReportProblem(message); }

}  // namespace engine
