/*
 * Builds the outlet's dialog: a picture button over the voltage, a status page with protection and
 * delay, and for an admin a header button that chooses the picture. Taps and picks become a change
 * with just one field set, which goes out through a single send helper. The widgets are filled by
 * one refresh function, run once at opening and then through the dialog's watch.
 */
#include "ui/items/lighting/outlet/outlet_dialog.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_rgb.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/items/lighting/outlet/outlet.h"
#include "model/session.h"
#include "ui/dialogs/item_selector_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/outlet/outlet_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;
using l10n_short::say;

constexpr int kVoltPt = 40;

// A change of state alone does not redraw the views here; the picture waits for the outlet to be
// updated.
void send(const std::shared_ptr<Outlet>& outlet, const Outlet::Change& change) {
    sendToEach(lcUiItemsLightingOutlet, std::vector{outlet}, [&change](Outlet& o) { o.sendOnOffCommand(change); });
    // The protection and the delay are the outlet's at once: shown before any report.
    if (change.protection || change.delay) outlet->updateViews();
}

}  // namespace

ItemDialog* openOutletDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Outlet>& outlet) {
    if (!outlet) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();

    auto* face = new QWidget;
    face->setObjectName(QStringLiteral("outletFace"));
    auto* col = new QVBoxLayout(face);
    col->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    auto* pictureButton = new QPushButton(face);
    pictureButton->setObjectName(QStringLiteral("outletPicture"));
    pictureButton->setFlat(true);
    pictureButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    pictureButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inButton = new QVBoxLayout(pictureButton);
    inButton->setContentsMargins(0, 0, 0, 0);
    auto* view = new OutletView(outlet, pictureButton);
    // Lets taps on the picture reach the button that holds it.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    inButton->addWidget(view);
    col->addWidget(pictureButton, 1);
    auto* volt = page::plainLabel({}, face, {.points = kVoltPt, .bold = true, .color = t.textColor, .align = Qt::AlignCenter});
    volt->setObjectName(QStringLiteral("outletVolt"));
    col->addWidget(volt);
    // The state is read at the tap, not at opening: st 0 sends 1, any other value sends 0.
    QObject::connect(pictureButton, &QPushButton::clicked, face,
                     [outlet] { send(outlet, {.state = outlet->st == 0 ? 1 : 0}); });

    // Icon and label are placeholders that refresh replaces before the dialog is handed back.
    auto* protection = new ItemDialogButton({.icon = ImagesList::Cancel, .label = {}, .onPressed = [outlet] {
        send(outlet, {.protection = outlet->protection == 0 ? 1 : 0});
    }});
    protection->setObjectName(QStringLiteral("protectionEntry"));
    auto* delay = new ItemDialogButton({.icon = ImagesList::Clock, .label = {}});
    delay->setObjectName(QStringLiteral("delayEntry"));
    delay->button()->setEnabled(true);
    QPointer<QWidget> delayOwner(delay);
    // The entry is both the sender and the context, so the connection ends with it; the guarded
    // pointer also serves as the picker's owner.
    QObject::connect(delay->button(), &QAbstractButton::clicked, delay, [delayOwner, outlet] {
        if (!delayOwner) return;
        PersianTimePickerDialog::Options wheels;
        wheels.hasHour = false;
        // Limits are given in milliseconds, the unit in which the delay is stored and sent.
        wheels.maxTime = Time::fromMilliseconds(4 * Time::kMinute);
        // The wheels start at zero on each opening, whatever the present delay is.
        openDialog<PersianTimePickerDialog>(
            delayOwner,
            [outlet](Time& picked) {
                // A pick of 2 minutes 30 seconds is sent as 150000.
                send(outlet, {.delay = picked.convertToMilliseconds()});
            },
            std::make_shared<Time>(Time::fromMilliseconds(0)), wheels);
    });
    auto* status = new ItemDialogPage(say(texts::outletStatusPage), {protection, delay});

    std::vector<QWidget*> header;
    const Building* building = outlet->getBuilding();
    // An outlet without a building is treated like a user who is not an admin: the header stays
    // empty.
    if (building && building->isAdmin) {
        auto* bulb = new QToolButton;
        bulb->setObjectName(QStringLiteral("outletPictureChooser"));
        bulb->setAutoRaise(true);
        bulb->setIcon(QIcon(imagePixmap(ImagesList::LampOn, QSize(m.iconButton, m.iconButton))));
        bulb->setIconSize(QSize(m.iconButton, m.iconButton));
        QPointer<QWidget> bulbOwner(bulb);
        // Captured as a plain pointer and dereferenced at the click, so the session must outlive
        // this button.
        const Session* session = ctx.engine.session;
        QObject::connect(bulb, &QToolButton::clicked, bulb, [bulbOwner, session, outlet] {
            if (!bulbOwner) return;
            // The chosen picture is a display setting rather than a command to the outlet, so the
            // views are redrawn by hand afterwards.
            openDialog<ItemViewSelectorDialog>(bulbOwner, *session, outlet,
                                               [outlet] { outlet->updateViews(); });
        });
        header.push_back(bulb);
    }

    auto* dialog = openDialog<ItemDialog>(
        owner, ctx, ItemDialog::Options{.item = outlet, .face = face, .pages = {status}, .extraHeader = header});
    // Nothing else owns these parentless widgets if the dialog did not open; the face takes its
    // picture and voltage label with it.
    if (!dialog) {
        delete face;
        delete status;
        for (QWidget* w : header) delete w;
        return nullptr;
    }
    // Copies plain widget pointers, so it must not run after the dialog's contents are gone.
    auto refresh = [=] {
        view->refresh();
        volt->setText(QString::number(outlet->volt));
        const bool on = outlet->protection == 1;
        protection->setIcon(on ? ImagesList::Checked : ImagesList::Cancel);
        protection->setLabel(say(on ? texts::outletProtected : texts::outletUnprotected));
        delay->setLabel(Time::fromMilliseconds(outlet->delay).getTimeString());
    };
    // Fills the empty voltage and entry labels without waiting for a report.
    refresh();
    dialog->watch(*outlet, refresh);
    return dialog;
}

}  // namespace mahal
