/*
 * Reduces a context object to its name plus a flag, which tells no object from one with an empty
 * name.
 */
#include "engine/Log.h"
#include "engine/scene/GameObject.h"

namespace engine {

void Log::Write(LogLevel level, std::string_view message, const GameObject* context) {
    Write(level, {message}, context);
}

void Log::Write(LogLevel level, std::initializer_list<std::string_view> parts, const GameObject* context) {
    Write(level, parts, context ? std::string_view(context->Name()) : std::string_view(), context != nullptr);
}

}  // namespace engine
