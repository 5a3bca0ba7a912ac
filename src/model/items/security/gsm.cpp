#include "model/items/security/gsm.h"

#include "core/json.h"
#include "model/model_error.h"

namespace mahal {

Gsm::Gsm(const Item& item) : DeviceItem(item) {
    const Json m = option("mobile");
    if (m.is_null()) return;
    if (!m.is_string()) throw ModelError("gsm " + std::to_string(id) + ": \"mobile\" is not a text");
    mobile = toQString(m.get<std::string>());
}

}  // namespace mahal
