/*
 * Finds a screen class by name and calls the static Open or Close stored for it; an unknown name
 * is logged and nothing else happens.
 */
#include "menus/MenuDirectory.h"

#include "engine/Log.h"

namespace velkaro {

// Built on first use, so registering works however early it is called.
std::map<std::string, MenuDirectory::Entry, std::less<>>& MenuDirectory::Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

const MenuDirectory::Entry* MenuDirectory::Find(std::string_view className, std::string_view action) {
    auto it = Entries().find(className);
    if (it != Entries().end()) return &it->second;
    engine::Log::Error("Could not " + std::string(action) + " the screen " + std::string(className) +
                       ": there is no screen class of that name.");
    return nullptr;
}

void MenuDirectory::Open(std::string_view className) {
    if (const Entry* entry = Find(className, "open")) entry->open();
}

void MenuDirectory::Close(std::string_view className) {
    if (const Entry* entry = Find(className, "close")) entry->close();
}

}  // namespace velkaro
