// A desktop module as another build of the game makes it: its entry point is there, its stamp names
// another version.
#include "app/DesktopBackends.h"

extern "C" const velkaro::DesktopBackends* VelkaroDesktopBackends() {
    static const velkaro::DesktopBackends backends = [] {
        velkaro::DesktopBackends b;
        b.stamp = velkaro::DesktopStamp("0.1");
        return b;
    }();
    return &backends;
}
