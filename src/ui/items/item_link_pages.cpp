/*
 * Builds the sensor and key link pages as rows of buttons whose taps read the current record
 * through the family's callbacks and send changes through sendToEach. Each builder copies its
 * options into a shared_ptr that its handlers and its refresh hold, so the page does not depend on
 * the caller's struct, though the building behind the raw pointer must outlive it. Taps change no
 * label themselves: icons and labels follow when the returned refresh runs, once inside the
 * builder and again whenever the caller runs it. When a page is not shown, the LinkPage comes back
 * with neither page nor refresh, so callers test both.
 */
#include "ui/items/item_link_pages.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_items.h"
#include "model/building.h"
#include "model/item.h"
#include "services/user_messages.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>
#include <QPointer>
#include <QToolButton>

#include <memory>

namespace mahal {

namespace {

using theme_metrics::m;

using l10n_short::say;

// Id 0 is the unlinked value and gives the text of none. A null building counts as one that lacks
// the item, so id 42 then shows as "42".
QString nameOf(const Building* building, std::int64_t id, const Tr& none) {
    if (id == 0) return say(none);
    const Item* item = building ? building->findItem(id) : nullptr;
    // A link to an item the building does not have shows its id.
    return item ? item->name() : QString::number(id);
}

// The small delete sign at an entry's end.
QToolButton* deleteIcon() {
    auto* b = new QToolButton();
    b->setObjectName(QStringLiteral("deleteLink"));
    b->setAutoRaise(true);
    b->setFixedSize(m.iconButton, m.iconButton);
    b->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
    // The pixmap has twice the button's pixels and a device pixel ratio of 2, so the drawing below
    // stays in button units and keeps its sharpness on dense screens.
    QPixmap pm(QSize(m.iconButton, m.iconButton) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(DialogOverlay::theme().cancelBadge, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The cross spans 30 % to 70 % of the side: on a side of 40 its strokes run between 12 and 28.
    const qreal a = m.iconButton * 0.3, z = m.iconButton * 0.7;
    p.drawLine(QPointF(a, a), QPointF(z, z));
    p.drawLine(QPointF(z, a), QPointF(a, z));
    // Painting has to end before the pixmap is copied into the icon.
    p.end();
    b->setIcon(QIcon(pm));
    b->setIconSize(QSize(m.iconButton, m.iconButton));
    return b;
}

// Offers the candidates by title and hands the id of the one picked to chosen. Null candidates are
// skipped.
void pick(QWidget* owner, const Tr& title, const std::vector<Item*>& candidates,
          std::function<void(std::int64_t)> chosen) {
    std::vector<NameValue> values;
    for (const Item* item : candidates)
        if (item) values.push_back({int(item->id), item->title()});
    openDialog<PickerDialog<NameValue>>(
        owner, say(title), values, [](const NameValue& v) { return v.name; },
        [chosen = std::move(chosen)](const NameValue& v) { chosen(v.value); });
}

}  // namespace

LinkPage sensorLinkPage(UserMessages& messages, const SensorLinkOptions& o, QWidget*) {
    LinkPage out;
    // Checked before a widget is made, so this return leaves nothing to delete here; the presence
    // entries stay with the caller, who must free them.
    if (!o.building || o.building->getSensors(true).empty()) return out;
    auto options = std::make_shared<SensorLinkOptions>(o);
    auto* status = new ItemDialogButton({.icon = ImagesList::Cancel, .label = say(texts::sensorConnected)});
    auto* remove = deleteIcon();
    auto* sensor = new ItemDialogButton({.icon = ImagesList::Eye, .label = {}, .trailing = remove});
    auto* timeout = new ItemDialogButton({.icon = ImagesList::Clock, .label = {}});
    QPointer<QWidget> statusOwner(status), sensorOwner(sensor), timeoutOwner(timeout);

    // The message service is captured by address and must outlive the page's widgets.
    QObject::connect(status->button(), &QAbstractButton::clicked, status, [options, shown = &messages] {
        // Without a linked sensor there is no state to toggle, so the tap only shows a warning and
        // sends nothing.
        if (options->sensor().id == 0) {
            shown->display(say(texts::warning), say(texts::selectSensorFirst));
            return;
        }
        if (options->toggleStatus) options->toggleStatus();
    });
    QObject::connect(sensor->button(), &QAbstractButton::clicked, sensor, [options, sensorOwner] {
        if (!sensorOwner) return;
        // The candidates are read at the tap, so the picker lists the sensors the building has
        // then, not those it had when the page was built.
        pick(sensorOwner, texts::selectSensor, options->building->getSensors(true),
             [options](std::int64_t id) { options->sendToEach({.sensorId = id}); });
    });
    QObject::connect(remove, &QToolButton::clicked, sensor, [options] { options->sendToEach({.sensorId = 0}); });
    QObject::connect(timeout->button(), &QAbstractButton::clicked, timeout, [options, timeoutOwner, shown = &messages] {
        if (!timeoutOwner) return;
        const Sensor current = options->sensor();
        // With timeoutNeedsActive, a sensor whose st is not 1 is refused before the picker opens;
        // without it the state is not looked at.
        if (options->timeoutNeedsActive && current.st != 1) {
            shown->display(say(texts::warning), say(texts::activateSensorFirst));
            return;
        }
        auto time = std::make_shared<Time>(Time::fromMilliseconds(options->timeoutNeedsActive ? current.timeout : 0));
        PersianTimePickerDialog::Options wheels;
        wheels.hasDay = false;
        wheels.hasMilliSecond = false;
        openDialog<PersianTimePickerDialog>(
            timeoutOwner,
            [options](Time& t) {
                // The parts are summed to milliseconds: 1 minute 30 seconds gives 60000 + 30000 =
                // 90000. Day and milliseconds have no wheel here but still count if the Time
                // carries them.
                options->sendToEach({.timeout = t.milliseconds + Time::kSecond * t.s + Time::kMinute * t.m +
                                                Time::kHour * t.h + Time::kDay * t.day});
            },
            time, wheels);
    });
    // Every entry is enabled: each decides on its tap.
    for (ItemDialogButton* b : {status, sensor, timeout}) b->button()->setEnabled(true);

    std::vector<QWidget*> rows = {status, sensor, timeout};
    // The presence entries are rows of the page but are left out of out.entries, and the refresh
    // below does not touch them: their labels are the caller's to update.
    for (ItemDialogButton* extra : o.presenceEntries) rows.push_back(extra);
    out.page = new ItemDialogPage(say(texts::sensorStatus), rows);
    out.entries = {status, sensor, timeout};
    out.refresh = [options, status, sensor, timeout, remove] {
        // One copy of the record serves the whole redraw, so icon, name and timeout agree. The
        // rows are captured as plain pointers, so refresh must not run once the page is gone.
        const Sensor s = options->sensor();
        status->setIcon(s.st == 1 ? ImagesList::Checked : ImagesList::Cancel);
        sensor->setLabel(nameOf(options->building, s.id, texts::noSensor));
        remove->setVisible(!options->deleteOnlyWhileLinked || s.id != 0);
        timeout->setLabel(Time::fromMilliseconds(s.timeout).getTimeString());
    };
    // The sensor and timeout entries were made with empty labels; this first run fills them.
    out.refresh();
    return out;
}

LinkPage keyLinkPage(const KeyLinkOptions& o, QWidget*) {
    LinkPage out;
    // alwaysShown waives only the need for candidates. A building is required either way, because
    // the tap dereferences it.
    if (!o.building || (!o.alwaysShown && o.building->getKeys(true).empty())) return out;
    auto options = std::make_shared<KeyLinkOptions>(o);
    auto* remove = deleteIcon();
    auto* key = new ItemDialogButton({.icon = ImagesList::Key, .label = {}, .trailing = remove});
    key->button()->setEnabled(true);
    QPointer<QWidget> owner(key);
    QObject::connect(key->button(), &QAbstractButton::clicked, key, [options, owner] {
        if (!owner) return;
        pick(owner, texts::selectKey, options->building->getKeys(options->withInputs),
             [options](std::int64_t id) { options->sendToEach(id); });
    });
    QObject::connect(remove, &QToolButton::clicked, key, [options] { options->sendToEach(0); });
    out.page = new ItemDialogPage(say(texts::key), {key});
    out.entries = {key};
    out.refresh = [options, key, remove] {
        const std::int64_t id = options->keyId();
        key->setLabel(nameOf(options->building, id, texts::noKey));
        remove->setVisible(!options->deleteOnlyWhileLinked || id != 0);
    };
    // Gives the key entry its first label and decides whether the delete sign shows.
    out.refresh();
    return out;
}

}  // namespace mahal
