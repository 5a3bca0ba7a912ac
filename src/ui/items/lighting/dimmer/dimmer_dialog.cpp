/*
 * Opens the dimmer dialog for one dimmer or for a group through the same openFor, a single dimmer
 * being a list of one and its own master. The values shown are the master's, while each change
 * goes to every dimmer of the list. Face, entries and pages are built before the dialog, so until
 * it exists this code has to delete them itself. Afterwards one refresh redraws them all, run once
 * at the end and again on the reports the dialog watches.
 */
#include "ui/items/lighting/dimmer/dimmer_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "core/log/categories.h"
#include "protocol/telegrams/telegram_command.h"
#include "model/items/lighting/dimmer/dimmer.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_group_members.h"
#include "ui/items/item_link_pages.h"
#include "ui/items/lighting/dimmer/dimmer_view.h"
#include "ui/items/lighting/light_face.h"
#include "ui/context/shell_context.h"
#include "ui/widgets/arc_slider.h"

#include <QPointer>
#include <QPushButton>

namespace mahal {

namespace {

using Dimmers = std::vector<std::shared_ptr<Dimmer>>;

using l10n_short::say;

// The master must not be null, as it is read at once; both callers see to that. Returns null when
// no dialog could be opened.
ItemDialog* openFor(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Dimmer>& master, const Dimmers& dimmers,
                    const std::shared_ptr<ItemGroup>& group) {
    auto* face = new LightFace(new DimmerView(master), true, double(master->br));
    QObject::connect(face->slider(), &ArcSlider::released, face, [dimmers](double v) {
        const auto br = roundedValue(v);
        sendToEach(lcUiItemsLightingDimmer, dimmers, [br](Dimmer& d) { d.sendOnOffCommand(br); });
    });
    QObject::connect(face->pictureButton(), &QPushButton::clicked, face, [master, dimmers] {
        // The direction is decided once, from the master, so a mixed group ends up alike: with the
        // master at st 0 and another dimmer lit, both are told to switch on.
        const bool on = master->st() == 0;
        sendToEach(lcUiItemsLightingDimmer, dimmers, [on](Dimmer& d) { d.sendTelegram(d.getOnOffCommand(on)); });
    });

    Building* building = master->getBuilding();
    auto sendSensor = [dimmers](const SensorChange& c) { sendToEach(lcUiItemsLightingDimmer, dimmers, [&c](Dimmer& d) { d.sendSetSensorCommand(c); }); };
    auto* absence = new ItemDialogButton({.icon = ImagesList::MotionOff, .label = {}});
    auto* presence = new ItemDialogButton({.icon = ImagesList::MotionOn, .label = {}});
    QPointer<QWidget> absenceOwner(absence), presenceOwner(presence);
    QObject::connect(absence->button(), &QAbstractButton::clicked, absence, [=] {
        if (!absenceOwner) return;
        // The picker starts at the master's value as it is at the tap. The change names only
        // offBrightness, and the presence entry below likewise only onBrightness.
        openDialog<SliderPickerDialog>(absenceOwner, say(texts::absenceIntensity), int(master->sensor.off_br), 0, 100,
                                       [sendSensor](int v) { sendSensor({.offBrightness = v}); });
    });
    QObject::connect(presence->button(), &QAbstractButton::clicked, presence, [=] {
        if (!presenceOwner) return;
        openDialog<SliderPickerDialog>(presenceOwner, say(texts::presenceIntensity), int(master->sensor.on_br), 0, 100,
                                       [sendSensor](int v) { sendSensor({.onBrightness = v}); });
    });
    absence->setObjectName(QStringLiteral("absenceEntry"));
    presence->setObjectName(QStringLiteral("presenceEntry"));
    for (ItemDialogButton* b : {absence, presence}) b->button()->setEnabled(true);

    LinkPage sensor = sensorLinkPage(
        *ctx.engine.messages,
        {.building = building,
         .sensor = [master] { return Sensor(master->sensor); },
         .sendToEach = sendSensor,
         // Each dimmer toggles from its own link.
         .toggleStatus = [dimmers] { sendToEach(lcUiItemsLightingDimmer, dimmers, [](Dimmer& d) { d.sendSetSensorCommand({.status = d.sensor.st == 0}); }); },
         .presenceEntries = {absence, presence}},
        nullptr);
    // The other options keep their defaults: digital inputs are offered too, the page is left out
    // when the building has no candidates, and the delete sign shows only while a key is linked.
    LinkPage key = keyLinkPage({.building = building,
                                .keyId = [master] { return master->keyId; },
                                .sendToEach = [dimmers](std::int64_t id) { sendToEach(lcUiItemsLightingDimmer, dimmers, [id](Dimmer& d) { d.sendSetKey(id); }); }},
                               nullptr);
    // Without a sensor page nothing has taken the two entries over, so they are freed here.
    // Setting them to null lets the refresh below skip them.
    if (!sensor.page) {
        delete absence;
        delete presence;
        absence = presence = nullptr;
    }
    std::vector<ItemDialogPage*> pages;
    if (sensor.page) pages.push_back(sensor.page);
    if (key.page) pages.push_back(key.page);

    auto* dialog = openDialog<ItemDialog>(
        owner, ctx, ItemDialog::Options{.item = master, .group = group, .face = face, .pages = pages});
    if (!dialog) {  // no window to open it in
        // No dialog took over the face and the pages, so they are freed here.
        delete face;
        for (ItemDialogPage* p : pages) delete p;
        return nullptr;
    }
    const QString percent = say(texts::percentSuffix);
    // The two LinkPages are captured by value, which keeps their refresh functions after openFor
    // returns. That function is empty for a page that was left out, hence the checks.
    auto refresh = [face, master, sensor, key, absence, presence, percent] {
        face->refresh(double(master->br));
        if (sensor.refresh) sensor.refresh();
        if (key.refresh) key.refresh();
        if (absence) absence->setLabel(QString::number(master->sensor.off_br) + percent);
        if (presence) presence->setLabel(QString::number(master->sensor.on_br) + percent);
    };
    // Fills the entries' empty labels now instead of waiting for a first report.
    refresh();
    // A report of any driven dimmer redraws the dialog, though the values drawn are still the
    // master's.
    for (const auto& d : dimmers) dialog->watch(*d, refresh);
    return dialog;
}

}  // namespace

ItemDialog* openDimmerDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Dimmer>& dimmer) {
    // An opener made by dialogOf passes null for an item of another type; nothing is opened then.
    if (!dimmer) return nullptr;
    return openFor(ctx, owner, dimmer, {dimmer}, nullptr);
}

ItemDialog* openDimmerGroupDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<ItemGroup>& group) {
    if (!group) return nullptr;
    auto members = groupMembers<Dimmer>(*ctx.engine.session, *group);
    // Empty when the session has no such building or the group has no dimmer in it; otherwise the
    // master is set and the list has at least one entry, as openFor needs.
    if (!members) return nullptr;
    return openFor(ctx, owner, members->master, members->items, group);
}

}  // namespace mahal
