/*
 * Holds the one shared set of screen openers, made on first use.
 */
#include "ui/items/universal_remote/remote_screens.h"

namespace mahal {

RemoteScreens& remoteScreens() {
    static RemoteScreens screens;
    return screens;
}

}  // namespace mahal
