/*
 * Reads the panel's type number from its options once, a second after construction, and looks the
 * type up in the session user on request.
 */
#include "model/items/lighting/touch_key_toggle.h"

#include "core/json.h"
#include "model/user.h"
#include "model/session.h"

#include <QTimer>

namespace mahal {

TouchKeyToggle::TouchKeyToggle(const Item& item) : DeviceItem(item), fillTimer_(std::make_unique<QTimer>()) {
    fillTimer_->setSingleShot(true);
    fillTimer_->setInterval(1000);
    // The timer is also the connection's context, so the callback ends with it.
    QObject::connect(fillTimer_.get(), &QTimer::timeout, fillTimer_.get(), [this] { fillOptions(); });
    fillTimer_->start();
}

TouchKeyToggle::~TouchKeyToggle() = default;

void TouchKeyToggle::fillOptions() {
    const Json value = option("touch_key_type_id");
    if (value.is_number_integer()) touchKeyTypeId = value.get<std::int64_t>();
    // Set even when the option is no integer; touchKeyTypeId then keeps its value.
    optionsFilled = true;
}

const TouchKeyType* TouchKeyToggle::getTouchKeyType() const {
    const Json value = option("touch_key_type_id");
    const User* user = Session::current().user();
    if (!user || !value.is_number_integer()) return nullptr;
    return user->findTouchKeyType(value.get<std::int64_t>());
}

}  // namespace mahal
