#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "engine/data/TypeRegistry.h"

namespace velkaro {

// The screen classes by name, for code that must not depend on the screens it shows: the modes
// open and close screens through it, so the screens may use the modes and never the other way.
class MenuDirectory {
public:
    MenuDirectory() = delete;

    // Makes screen class T (a Menu<T>) known to data files, and to Open and Close by its class name.
    template <class T>
    static void Register() {
        engine::TypeRegistry::Global().Register<T>(T::StaticClassName());
        Entries()[T::StaticClassName()] = {&T::Open, &T::Close};
    }

    // Menu<T>::Open and Menu<T>::Close of the screen class named `className`. An unknown name
    // opens or closes nothing and says so in the log.
    static void Open(std::string_view className);
    static void Close(std::string_view className);

private:
    struct Entry {
        void (*open)();
        void (*close)();
    };
    static std::map<std::string, Entry, std::less<>>& Entries();
    static const Entry* Find(std::string_view className, std::string_view action);
};

}  // namespace velkaro
