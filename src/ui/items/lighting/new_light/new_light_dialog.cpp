/*
 * Opens the control dialog of one tunable-white light and the smaller picker that edits a
 * brightness and temperature pair. The dialog's sliders, picture and link pages send commands to
 * the light, while one refresh function copies the light's fields back into the widgets, once at
 * opening and then through the dialog's watch. A small shared record carries the brightness and
 * temperature between the callbacks, because each slider's command needs the other's value too.
 * The face and pages are built before the dialog, so they are deleted here if it does not open.
 */
#include "ui/items/lighting/new_light/new_light_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_lights.h"
#include "core/log/categories.h"
#include "protocol/telegrams/telegram_command.h"
#include "model/items/lighting/new_light/new_light.h"
#include "ui/images/images_list.h"
#include "ui/items/item_dialog.h"
#include "ui/items/item_link_pages.h"
#include "ui/items/lighting/light_face.h"
#include "ui/items/lighting/new_light/new_light_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/arc_slider.h"
#include "ui/widgets/gradient_slider.h"
#include "ui/widgets/picture_box.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;
using Lights = std::vector<std::shared_ptr<NewLight>>;

using l10n_short::say;

// The values the dialog mirrors from the light, reloaded at each report.
struct Mirror {
    // Shared by the slider callbacks and refresh; br is written only by refresh, temp also by the
    // temperature slider as it moves.
    double br = 0;
    double temp = 0;
};

}  // namespace

QSize NewLightPickerDialog::dialogSize(QSize window) {
    // Adding 0.5 before the cut to int rounds to the nearest pixel: a width of 1001 gives 800.8,
    // then 801.3, so 801.
    return {int(window.width() * 0.8 + 0.5), int(window.height() * 0.5 + 0.5)};
}

// The values are edited in model_, the dialog's own copy, so the caller sees nothing until the
// result function runs.
NewLightPickerDialog::NewLightPickerDialog(const QString& title, NewLightPickerModel model,
                                           std::function<void(const NewLightPickerModel&)> result)
    : BaseDialogStructure({.title = title, .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      model_(model) {
    setObjectName(QStringLiteral("newLightPickerDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.rowGap, QMargins(m.gap, 0, m.gap, m.gap));
    brightness_ = new ArcSlider(0, 100, model_.br, t, content());
    brightness_->setProgressWidth(10);
    auto* centre = new QWidget;
    auto* inner = new QVBoxLayout(centre);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    auto* lamp = new PictureBox(ImagesList::NewLightMax, centre);
    lamp->setMaximumSize(100, 100);
    inner->addWidget(lamp, 1, Qt::AlignHCenter);
    value_ = page::plainLabel({}, centre, {.points = m.lightValuePt, .color = t.textColor, .align = Qt::AlignCenter});
    value_->setObjectName(QStringLiteral("pickerValue"));
    inner->addWidget(value_);
    brightness_->setCenter(centre);
    col->addWidget(brightness_, 1);
    auto showValue = [this] {
        // Only the text is rounded; model_ keeps the slider's exact value, and the callers round
        // it when they send.
        value_->setText(QString::number(roundedValue(model_.br)) + say(texts::percentSuffix));
    };
    // The arc reports only later moves, so the starting value is written here.
    showValue();
    connect(brightness_, &ArcSlider::moved, this, [this, showValue](double v) {
        model_.br = v;
        showValue();
    });

    temperature_ = new GradientSlider(0, 200, model_.temp, t, content());
    temperature_->setTrackHeight(10);
    connect(temperature_, &GradientSlider::moved, this, [this](double v) { model_.temp = v; });
    col->addWidget(temperature_);

    ok_ = page::primaryButton(t, say(texts::dialogOk), content());
    ok_->setObjectName(QStringLiteral("okButton"));
    col->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(ok_, &QPushButton::clicked, this, [this, result = std::move(result)] {
        // The chosen values are copied out first and the function below captures no dialog
        // pointer, so it does not depend on the dialog still existing when it runs.
        const NewLightPickerModel chosen = model_;
        closeThen([result, chosen] {
            // An empty result function is allowed; the dialog then just closes.
            if (result) result(chosen);
        });
    });
}

ItemDialog* openNewLightDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<NewLight>& light) {
    if (!light) return nullptr;
    const auto master = light;
    // A list of one, since the send helper works on a list; the callbacks copy it and so keep the
    // light alive as long as they exist.
    const Lights lights{light};
    // Held by shared pointer because the callbacks capture by value: with plain copies, refresh
    // would update a record the sliders never read.
    auto mirror = std::make_shared<Mirror>(Mirror{double(master->br), double(master->temp)});
    const ThemeManager& t = DialogOverlay::theme();

    auto* face = new QWidget;
    auto* col = new QVBoxLayout(face);
    col->setContentsMargins(0, 0, 0, 0);
    // No value label under the picture here, so the brightness shows only as the arc's position.
    auto* arc = new LightFace(new NewLightView(master), false, mirror->br, face);
    col->addWidget(arc, 1);
    auto* temperature = new GradientSlider(0, 200, mirror->temp, t, face);
    temperature->setTrackHeight(8);
    col->addWidget(temperature);

    // The command carries both values: the arc's new brightness and the mirrored temperature, so
    // released at 42.5 with temp 120 it sends 43 and 120.
    QObject::connect(arc->slider(), &ArcSlider::released, face, [lights, mirror](double v) {
        const auto br = roundedValue(v), temp = roundedValue(mirror->temp);
        sendToEach(lcUiItemsLightingNewLight, lights, [br, temp](NewLight& l) { l.sendOnOffCommand(br, temp); });
    });
    QObject::connect(temperature, &GradientSlider::moved, face, [mirror](double v) { mirror->temp = v; });
    QObject::connect(temperature, &GradientSlider::released, face, [lights, mirror](double v) {
        // Stored again although each move already did so, because a report arriving in mid-drag
        // makes refresh overwrite the mirrored temperature.
        mirror->temp = v;
        const auto br = roundedValue(mirror->br), temp = roundedValue(v);
        sendToEach(lcUiItemsLightingNewLight, lights, [br, temp](NewLight& l) { l.sendOnOffCommand(br, temp); });
    });
    QObject::connect(arc->pictureButton(), &QPushButton::clicked, face, [master, lights] {
        // The target is decided once, before sending, from the master's state at the click: st 0
        // asks for on, any other value for off.
        const bool on = master->st() == 0;
        sendToEach(lcUiItemsLightingNewLight, lights, [on](NewLight& l) { l.sendTelegram(l.getOnOffCommand(on)); });
    });

    Building* building = master->getBuilding();
    // The one way out for sensor changes; both pickers and the sensor page use it.
    auto sendSensor = [lights](const SensorChange& c) {
        sendToEach(lcUiItemsLightingNewLight, lights, [&c](NewLight& l) { l.sendSetSensorCommand(c); });
    };
    auto* absence = new ItemDialogButton({.icon = ImagesList::MotionOff, .label = {}});
    auto* presence = new ItemDialogButton({.icon = ImagesList::MotionOn, .label = {}});
    QPointer<QWidget> absenceOwner(absence), presenceOwner(presence);
    // The picker starts from the sensor values held at the click, not from those at opening, since
    // master is read inside the callback.
    QObject::connect(absence->button(), &QAbstractButton::clicked, absence, [=] {
        if (!absenceOwner) return;
        openDialog<NewLightPickerDialog>(
            absenceOwner, say(texts::absenceIntensity),
            NewLightPickerModel{double(master->sensor.off_br), double(master->sensor.off_temp)},
            [sendSensor](const NewLightPickerModel& v) {
                // Only the two absence fields are filled in; the presence picker below fills only
                // its own two in the same way.
                sendSensor({.offBrightness = roundedValue(v.br), .offTemperature = roundedValue(v.temp)});
            });
    });
    QObject::connect(presence->button(), &QAbstractButton::clicked, presence, [=] {
        if (!presenceOwner) return;
        openDialog<NewLightPickerDialog>(
            presenceOwner, say(texts::presenceIntensity),
            NewLightPickerModel{double(master->sensor.on_br), double(master->sensor.on_temp)},
            [sendSensor](const NewLightPickerModel& v) {
                sendSensor({.onBrightness = roundedValue(v.br), .onTemperature = roundedValue(v.temp)});
            });
    });
    absence->setObjectName(QStringLiteral("absenceEntry"));
    presence->setObjectName(QStringLiteral("presenceEntry"));
    // These two are built without onPressed and get their click handlers above, so their buttons
    // are enabled by hand.
    for (ItemDialogButton* b : {absence, presence}) b->button()->setEnabled(true);

    LinkPage sensor = sensorLinkPage(
        *ctx.engine.messages,
        {.building = building,
         .sensor = [master] { return Sensor(master->sensor); },
         .sendToEach = sendSensor,
         // Every light toggles from the master's link.
         .toggleStatus = [master, sendSensor] { sendSensor({.status = master->sensor.st == 0}); },
         .deleteOnlyWhileLinked = false,
         .presenceEntries = {absence, presence}},
        nullptr);
    // The key is read from the master and a new one is sent to the whole list.
    LinkPage key = keyLinkPage({.building = building,
                                .keyId = [master] { return master->keyId; },
                                .sendToEach =
                                    [lights](std::int64_t id) { sendToEach(lcUiItemsLightingNewLight, lights, [id](NewLight& l) { l.sendSetKey(id); }); },
                                .withInputs = false,
                                .deleteOnlyWhileLinked = false},
                               nullptr);
    // Without a sensor page nothing takes the two entries, so they are deleted. The pointers are
    // cleared before refresh is created below, because it copies them and tests them for null.
    if (!sensor.page) {
        delete absence;
        delete presence;
        absence = presence = nullptr;
    }
    std::vector<ItemDialogPage*> pages;
    // Either page may be missing; those present keep the order sensor, then key.
    if (sensor.page) pages.push_back(sensor.page);
    if (key.page) pages.push_back(key.page);

    auto* dialog =
        openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = master, .face = face, .pages = pages});
    // The face and pages were created without a parent, so with no dialog to take them they must
    // be deleted here. Deleting the face also removes the arc and the temperature slider.
    if (!dialog) {
        delete face;
        for (ItemDialogPage* p : pages) delete p;
        return nullptr;
    }
    const QString percent = say(texts::percentSuffix);
    // Captures the widgets as plain pointers, so it may run only while the dialog's contents
    // exist. It must be created after the entries are settled and the dialog is open.
    auto refresh = [=] {
        mirror->br = double(master->br);
        mirror->temp = double(master->temp);
        arc->refresh(mirror->br);
        // The same drag rule as the arc applies in its own refresh: a report must not move a
        // slider the user is holding.
        if (!temperature->dragging()) temperature->setValue(mirror->temp);
        if (sensor.refresh) sensor.refresh();
        if (key.refresh) key.refresh();
        // The entries show only the brightness of each pair; the temperature is seen in the
        // picker.
        if (absence) absence->setLabel(QString::number(master->sensor.off_br) + percent);
        if (presence) presence->setLabel(QString::number(master->sensor.on_br) + percent);
    };
    // Run once by hand, because the entry labels were created empty and would stay so until the
    // first report.
    refresh();
    dialog->watch(*master, refresh);
    return dialog;
}

}  // namespace mahal
