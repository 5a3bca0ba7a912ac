#include "services/service_manager.h"

namespace mahal {

ServiceManager& ServiceManager::instance() {
    static ServiceManager* manager = new ServiceManager();  // lives for the whole process
    return *manager;
}

}  // namespace mahal
