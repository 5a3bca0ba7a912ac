/*
 * Builds the settings dialog of a touch key panel and its key lock dialog. In
 * openTouchKeyToggleDialog, the colour and brightness entries open a picker on the panel's present
 * value and pass the picked one to the shared send helper, leaving the swatches and labels to the
 * refresh given to watch. TouchkeyLockDialog works on a copy: it takes the lock states and the
 * time at construction, the grid and the time picker change only that copy, and the save button
 * sends both together.
 */
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_dialog.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_rgb.h"
#include "core/log/categories.h"
#include "model/knx_device.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/item_dialog.h"
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_view.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/color_swatch.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {

using theme_metrics::m;
using l10n_short::say;

constexpr std::int64_t kNewestLogoVersion = 33;  // boards after it have no logo settings
// Side of the on and off colour swatches; the lock and logo swatches use half of it, 25.
constexpr int kSwatch = 50;
constexpr int kLockIcon = 24;
constexpr int kLockGridRadius = 25;

// A lockable key in the lock dialog: a ring, with a lock in it while the
// key is to be locked.
class LockKeyButton : public QAbstractButton {
public:
    LockKeyButton(const ThemeManager& theme, QWidget* parent) : QAbstractButton(parent), theme_(theme) {
        // Checked means that the key is to be locked; the base class flips it on a click and
        // paintEvent draws the result.
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The ring is the largest centred square less a gap on each side. If the gap is 8, a
        // button of 100 × 60 gives a side of 44 at x 28, y 8.
        const double side = qMin(width(), height()) - 2 * m.gap;
        const QRectF ring((width() - side) / 2, (height() - side) / 2, side, side);
        p.setPen(QPen(theme_.keyLockRing, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (!isChecked()) return;
        // An outlined lock, 24 across.
        const QPointF c = ring.center();
        const double s = kLockIcon;
        p.setPen(QPen(theme_.keyLockRing, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The body is 19.2 × 13.2 and reaches from 1.2 above the centre to 12 below it, leaving
        // room above for the shackle.
        p.drawRoundedRect(QRectF(c.x() - s * 0.4, c.y() - s * 0.05, s * 0.8, s * 0.55), 2, 2);
        QPainterPath shackle;
        shackle.moveTo(c.x() - s * 0.25, c.y() - s * 0.05);
        shackle.lineTo(c.x() - s * 0.25, c.y() - s * 0.2);
        // The arc's box is 12 × 12 with its middle 4.8 above the centre, so 180 degrees is just
        // where the left leg ends. The negative sweep runs clockwise over the top to the right
        // leg; a positive one would bulge downwards.
        shackle.arcTo(QRectF(c.x() - s * 0.25, c.y() - s * 0.45, s * 0.5, s * 0.5), 180, -180);
        shackle.lineTo(c.x() + s * 0.25, c.y() - s * 0.05);
        p.drawPath(shackle);
    }

private:
    // Held by reference, so the theme must outlive the button.
    const ThemeManager& theme_;
};

// Reads the value as alpha, red, green, blue from the top byte down, the same layout that rgba()
// gives back when a picked colour is sent.
QColor opaque(std::uint32_t argb) { return QColor::fromRgba(argb); }

}  // namespace

ItemDialog* openTouchKeyToggleDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<TouchKeyToggle>& panel) {
    if (!panel) return nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    auto* face = new TouchKeyToggleView(panel, false, true);

    const KnxDevice* board = panel->getDevice();
    // A version of 33 still has the logo rows and 34 does not; a panel without a known device gets
    // none either.
    const bool logoRows = board && board->version_id <= kNewestLogoVersion;
    // The page shows the entries in the order they are pushed, and the two entry helpers push
    // their own, so the order of the calls below is the order on the screen.
    std::vector<QWidget*> rows;
    // Holds the panel by value, because the pickers call it long after this function has returned.
    auto send = [panel](SendOptionsType type, TouchKeyToggle::OptionsChange change) {
        sendToEach(lcUiItemsLightingTouchKeyToggle, std::vector{panel},
                   [&](TouchKeyToggle& p) { p.sendOptionsCommand(type, change); });
    };
    // An entry whose press opens a colour picker on one of the panel's colours.
    auto colourEntry = [&](const Tr& label, const char* name, QSize swatchSize, std::uint32_t TouchKeyToggle::*field,
                           SendOptionsType type) {
        auto* swatch = (new ColorSwatch(opaque(panel.get()->*field), m.cardRadius, t))->showOnly();
        swatch->setFixedSize(swatchSize);
        auto* entry = new ItemDialogButton({.icon = ImagesList::ColorWheel, .label = say(label), .trailing = swatch});
        entry->setObjectName(QString::fromLatin1(name));
        entry->button()->setEnabled(true);
        QPointer<QWidget> entryOwner(entry);
        // The slot captures by copy although the helper around it captures by reference: those
        // references end with this function, while the slot lives as long as the entry.
        QObject::connect(entry->button(), &QAbstractButton::clicked, entry, [=] {
            if (!entryOwner) return;
            // The member pointer is read at the press, so the picker starts from the present
            // colour and not from the one the entry was built with.
            openDialog<ColorPickerDialog>(entryOwner, opaque(panel.get()->*field), [=](const QColor& c) {
                TouchKeyToggle::OptionsChange change;
                // At most one of these tests holds, so the change carries only the value that
                // belongs to the type sent with it.
                if (type == SendOptionsType::LogoColor) change.logoColor = c.rgba();
                if (type == SendOptionsType::OnColor) change.onColor = c.rgba();
                if (type == SendOptionsType::OffColor) change.offColor = c.rgba();
                send(type, change);
            });
        });
        rows.push_back(entry);
        return std::pair{entry, swatch};
    };
    auto brightnessEntry = [&](const char* name, const Tr& title, std::int64_t TouchKeyToggle::*field,
                               SendOptionsType type) {
        // The label stays empty here because it contains the value; refresh writes it.
        auto* entry = new ItemDialogButton({.icon = ImagesList::DimmerHalf, .label = {}});
        entry->setObjectName(QString::fromLatin1(name));
        entry->button()->setEnabled(true);
        QPointer<QWidget> entryOwner(entry);
        QObject::connect(entry->button(), &QAbstractButton::clicked, entry, [=] {
            if (!entryOwner) return;
            // The field is 64 bits wide and the slider works with int, in percent from 0 to 100.
            openDialog<SliderPickerDialog>(entryOwner, say(title), int(panel.get()->*field), 0, 100, [=](int v) {
                TouchKeyToggle::OptionsChange change;
                if (type == SendOptionsType::KeyBrightness) change.keyBrightness = v;
                if (type == SendOptionsType::LogoBrightness) change.logoBrightness = v;
                send(type, change);
            });
        });
        rows.push_back(entry);
        return entry;
    };

    ItemDialogButton* lock = nullptr;
    ColorSwatch* lockSwatch = nullptr;
    // A panel that cannot be locked leaves lockSwatch null, which refresh checks for.
    if (panel->lockable) {
        lockSwatch = (new ColorSwatch(opaque(panel->logoColor), m.cardRadius, t))->showOnly();
        lockSwatch->setFixedSize(kSwatch / 2, kSwatch / 2);
        lock = new ItemDialogButton({.icon = ImagesList::Lock, .label = say(texts::keyLock), .trailing = lockSwatch});
        lock->setObjectName(QStringLiteral("keyLockEntry"));
        lock->button()->setEnabled(true);
        QPointer<QWidget> lockOwner(lock);
        QObject::connect(lock->button(), &QAbstractButton::clicked, lock, [lockOwner, panel] {
            if (lockOwner) openDialog<TouchkeyLockDialog>(lockOwner, panel);
        });
        rows.push_back(lock);
    }
    // Both stay null on a board without logo settings, so refresh can test the swatch.
    std::pair<ItemDialogButton*, ColorSwatch*> logo{nullptr, nullptr};
    if (logoRows)
        logo = colourEntry(texts::logoColor, "logoColorEntry", QSize(kSwatch / 2, kSwatch / 2),
                           &TouchKeyToggle::logoColor, SendOptionsType::LogoColor);
    auto on = colourEntry(texts::keyOnColor, "onColorEntry", QSize(kSwatch, kSwatch), &TouchKeyToggle::onColor,
                          SendOptionsType::OnColor);
    auto off = colourEntry(texts::keyOffColor, "offColorEntry", QSize(kSwatch, kSwatch), &TouchKeyToggle::offColor,
                           SendOptionsType::OffColor);
    auto* keyBr = brightnessEntry("keyBrightnessEntry", texts::keyBrightnessTitle, &TouchKeyToggle::keyBrightness,
                                  SendOptionsType::KeyBrightness);
    ItemDialogButton* logoBr = logoRows ? brightnessEntry("logoBrightnessEntry", texts::logoBrightnessTitle,
                                                          &TouchKeyToggle::logoBrightness, SendOptionsType::LogoBrightness)
                                        : nullptr;
    // The flag given to applyTo is the only difference between the two save entries: true for all
    // keys, false for the region.
    auto* allKeys = new ItemDialogButton({.icon = ImagesList::Checked, .label = say(texts::saveForAllKeys),
                                          .onPressed = [panel] { panel->applyTo(true); }});
    allKeys->setObjectName(QStringLiteral("saveAllEntry"));
    auto* regionKeys = new ItemDialogButton({.icon = ImagesList::Checked, .label = say(texts::saveForRegionKeys),
                                             .onPressed = [panel] { panel->applyTo(false); }});
    regionKeys->setObjectName(QStringLiteral("saveRegionEntry"));
    rows.push_back(allKeys);
    rows.push_back(regionKeys);
    auto* page = new ItemDialogPage(say(texts::keyStatusPage), rows);

    auto* dialog =
        openDialog<ItemDialog>(owner, ctx, ItemDialog::Options{.item = panel, .face = face, .pages = {page}});
    // Without a dialog nothing has taken over the face and the page, so they are released here.
    if (!dialog) {
        delete face;
        delete page;
        return nullptr;
    }
    // Copies the pointers and pairs, since it runs again after this function has returned. The
    // lock swatch shows the logo colour, so both follow the same field.
    auto refresh = [=] {
        face->refresh();
        if (lockSwatch) lockSwatch->setColour(opaque(panel->logoColor));
        if (logo.second) logo.second->setColour(opaque(panel->logoColor));
        on.second->setColour(opaque(panel->onColor));
        off.second->setColour(opaque(panel->offColor));
        keyBr->setLabel(QStringLiteral(" ") + say(texts::keyNightBrightness) + QStringLiteral(" : ") +
                        QString::number(panel->keyBrightness) + QStringLiteral(" %"));
        if (logoBr)
            logoBr->setLabel(QStringLiteral(" ") + say(texts::logoNightBrightness) + QStringLiteral(" : ") +
                             QString::number(panel->logoBrightness) + QStringLiteral(" %"));
    };
    // Has to run once before the first change arrives, or the brightness entries would have no
    // text.
    refresh();
    dialog->watch(*panel, refresh);
    return dialog;
}

// The window's size is ignored, so portrait and landscape get the same dialog.
QSize TouchkeyLockDialog::dialogSize(QSize) { return {400, 600}; }

// Takes its own copy of the timeout and the lock states, so closing without saving leaves the
// panel as it was. A null panel gives a time of 0 and an empty grid.
TouchkeyLockDialog::TouchkeyLockDialog(const std::shared_ptr<TouchKeyToggle>& panel)
    : BaseDialogStructure({.title = say(texts::keyLock), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      panel_(panel), lockTime_(panel ? panel->lockTimeout : 0) {
    setObjectName(QStringLiteral("touchkeyLockDialog"));
    const ThemeManager& t = theme();
    if (panel)
        for (int n = 1; n <= TouchKeyToggle::kKeys; ++n) {
            // An entry is added even for a key that is missing or cannot be locked. Its empty
            // state means no button, and keeping it in the list keeps the later keys in their
            // places.
            const TouchKey* key = panel->findKey(n);
            // Only the toggle keys of the panel's type can be locked.
            lockMap_.push_back({n, key && key->typeIndex == 1 ? std::optional(key->isLocked) : std::nullopt});
        }

    save_ = page::primaryButton(t, say(texts::lockSave), this);
    save_->setObjectName(QStringLiteral("saveButton"));
    leftBar()->addWidget(save_);
    leftBar()->addSpacing(m.gap);
    connect(save_, &QPushButton::clicked, this, [this] {
        // The panel is held weakly and may be gone by now; then nothing is sent.
        if (const auto p = panel_.lock()) {
            try {
                p->sendLockButtons(lockMap_, lockTime_);
            } catch (const std::exception& e) {
                qCWarning(lcUiItemsLightingTouchKeyToggle) << "panel" << p->id << ":" << e.what();
            }
        }
        closeThen({});
    });

    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    time_ = page::button(t, {}, content());
    time_->setObjectName(QStringLiteral("lockTimeButton"));
    time_->setIcon(QIcon(imagePixmap(ImagesList::Clock, QSize(m.smallIcon + 6, m.smallIcon + 6))));
    col->addWidget(time_);
    connect(time_, &QPushButton::clicked, this, [this] {
        PersianTimePickerDialog::Options wheels;  // hours, minutes and seconds
        openDialog<PersianTimePickerDialog>(
            this,
            [this](Time& picked) {
                // Puts the picked parts back into one count of milliseconds. The day and the
                // milliseconds are added although the wheels do not show them, so a time that has
                // them is not cut short.
                lockTime_ = picked.milliseconds + Time::kSecond * picked.s + Time::kMinute * picked.m +
                            Time::kHour * picked.h + Time::kDay * picked.day;
                showTime();
            },
            std::make_shared<Time>(Time::fromMilliseconds(lockTime_)), wheels);
    });
    card_ = new QWidget(content());
    card_->setObjectName(QStringLiteral("lockGrid"));
    // A grid layout mirrors its columns in a right-to-left language; this keeps the first key on
    // the left in every language.
    card_->setLayoutDirection(Qt::LeftToRight);
    card_->setStyleSheet(QStringLiteral("#lockGrid{background:%1;border:1px solid %2;border-radius:%3px;}")
                             .arg(ThemeManager::css(t.keyPanelCard), ThemeManager::css(t.keyPanelBorder))
                             .arg(kLockGridRadius));
    card_->setAttribute(Qt::WA_StyledBackground);
    col->addWidget(card_, 1);
    fillGrid();
    showTime();
}

// Finds a key's button by its cell, following the placing in fillGrid: the last key is looked up
// in cell 8, the others in key - 1, so key 3 is in cell 2. Returns null for a number outside the
// grid.
QAbstractButton* TouchkeyLockDialog::keyButton(int key) const {
    const int cell = key == TouchKeyToggle::kKeys ? 8 : key - 1;
    if (cell < 0 || cell >= cells_.size()) return nullptr;
    // A key that cannot be locked has a plain QWidget in its cell, for which the cast gives null.
    return qobject_cast<QAbstractButton*>(cells_[cell]);
}

void TouchkeyLockDialog::showTime() {
    time_->setText(say(texts::lockFor) + QStringLiteral(" ") + Time::fromMilliseconds(lockTime_).getTimeString());
}

// Meant to run once, after lockMap_ is filled: it sets the card's layout and appends to cells_.
void TouchkeyLockDialog::fillGrid() {
    const ThemeManager& t = theme();
    auto* grid = new QGridLayout(card_);
    grid->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid->setSpacing(m.gap);
    for (auto& [key, state] : lockMap_) {
        // Seven cells fill two rows and the first place of the third. The blank takes cell 7, so a
        // lockable last key lands in cell 8, the right end of the row, where keyButton looks for
        // it.
        if (key == TouchKeyToggle::kKeys && state && cells_.size() == 7) cells_ << new QWidget(card_);
        if (!state) {
            cells_ << new QWidget(card_);
            continue;
        }
        auto* b = new LockKeyButton(t, card_);
        b->setObjectName(QStringLiteral("lockKey%1").arg(key));
        // Set before the connection is made, so showing the stored state does not run the handler.
        b->setChecked(*state);
        const int number = key;
        connect(b, &QAbstractButton::toggled, this, [this, number](bool locked) {
            // Looks the entry up by number instead of keeping a reference into lockMap_, so the
            // handler does not depend on where the vector holds its elements.
            for (auto& [k, s] : lockMap_)
                if (k == number) s = locked;
        });
        cells_ << b;
    }
    for (int i = 0; i < cells_.size(); ++i) {
        cells_[i]->setMinimumSize(60, 60);
        // Three cells to a row: cell 6 goes to row 2, column 0, and cell 8 to row 2, column 2.
        grid->addWidget(cells_[i], i / 3, i % 3);
    }
    // Equal stretch keeps the columns the same width, also where a column holds blanks.
    for (int c = 0; c < 3; ++c) grid->setColumnStretch(c, 1);
}

}  // namespace mahal
