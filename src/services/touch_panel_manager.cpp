#include "services/touch_panel_manager.h"

namespace mahal {
namespace {
TouchPanelManager*& slot() {
    static TouchPanelManager* m = nullptr;
    return m;
}
}  // namespace

TouchPanelManager::TouchPanelManager(QString findAddress, QObject* parent)
    : QObject(parent), findAddress_(std::move(findAddress)) {}

TouchPanelManager* TouchPanelManager::instance() { return slot(); }
void TouchPanelManager::setInstance(TouchPanelManager* m) { slot() = m; }

}  // namespace mahal
