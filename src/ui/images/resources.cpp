/*
 * Registers the embedded ui and fonts resources on the first call; later calls return at once.
 */
#include "ui/images/resources.h"

#include <QtCore/qglobal.h>

// Kept outside the namespace because Q_INIT_RESOURCE can't be used inside one.
static void initMahalResources() {
    Q_INIT_RESOURCE(ui);
    Q_INIT_RESOURCE(fonts);
}

namespace mahal {
void initUiResources() {
    static bool done = false;
    if (done) return;
    done = true;
    initMahalResources();
}
}  // namespace mahal
