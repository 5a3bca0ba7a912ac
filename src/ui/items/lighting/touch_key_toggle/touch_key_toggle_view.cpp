/*
 * Draws a touch-key panel as a square of nine cells and lets scene keys be given their scenarios.
 * The constructor and each refresh call rebuild, which throws the old cells away and makes new
 * ones from the panel's options, or from the board's default layout when there are none. keyCell
 * turns one key into a button with its picture, name and handlers, and placeCells sets the
 * geometry by hand, since the grid has no layout object. The panel is held weakly, so code that
 * uses it locks it first and copes with its absence.
 */
#include "ui/items/lighting/touch_key_toggle/touch_key_toggle_view.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_rgb.h"
#include "model/building.h"
#include "model/items/lighting/touch_key_toggle/touch_key_toggle.h"
#include "model/knx_device.h"
#include "model/scenarios/scenario.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/picture_box.h"
#include "ui/widgets/secondary_press.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <typeinfo>

namespace mahal {

namespace {

using l10n_short::say;
constexpr int kCardRadius = 15;
constexpr int kNameGap = 5;
constexpr int kKeyNamePx = 14;  // a key's name, scaled down to fit its cell
// Four gaps of 5 % leave 80 % of the side for three cells: a side of 240 gives gaps of 12 and
// cells of 64.
constexpr double kSpacing = 0.05;  // the margin and the gaps, of the card's width

// Reads an id that may be an integer or text. " 12 " gives 12, while "12a", an empty text or
// another JSON type gives nothing, so such an id matches no key.
std::optional<std::int64_t> scenarioNumber(const Json& id) {
    if (id.is_number_integer()) return id.get<std::int64_t>();
    if (id.is_string()) {
        bool ok = false;
        const qlonglong v = QString::fromStdString(id.get<std::string>()).trimmed().toLongLong(&ok, 10);
        if (ok) return v;
    }
    return std::nullopt;
}

// The first scenario with that number wins and null entries are skipped. The comparison is with an
// optional, so an id that is no number equals nothing, not even 0. The pointer still belongs to
// the building's list, so use it at once and don't store it.
const Scenario* findScenario(const Building* building, std::int64_t id) {
    if (!building) return nullptr;
    for (const auto& s : building->scenarios)
        if (s && scenarioNumber(Json(toStd(s->id))) == id) return s.get();
    return nullptr;
}

bool isCooler(const Item* item) {
    return item && item->kind() == ItemTypes::WAC;
}

}  // namespace

// A null panel is accepted and leaves the view without cells. fillOptions comes before rebuild
// because rebuild chooses between real keys and placeholder lamps by looking at the options.
TouchKeyToggleView::TouchKeyToggleView(const std::shared_ptr<TouchKeyToggle>& panel, bool isThumbnail, bool showNames,
                                       QWidget* parent)
    : ItemViewChild(panel, parent), panel_(panel), isThumbnail_(isThumbnail), showNames_(showNames) {
    setObjectName(QStringLiteral("touchKeyToggleView"));
    setLayoutDirection(Qt::LeftToRight);  // the panel's keys as they sit on the wall
    // With this attribute set, Qt would pass over the view's children too, and the scene keys
    // could not be pressed.
    if (showNames_) setAttribute(Qt::WA_TransparentForMouseEvents, false);
    if (panel) panel->fillOptions();
    rebuild();
}

std::optional<ImagesList> TouchKeyToggleView::picture() const {
    if (isThumbnail_) return ImagesList::TouchKey;
    return std::nullopt;
}

// An index outside the list and a cell that holds no push button both give null, so callers have
// to check the result.
QPushButton* TouchKeyToggleView::keyButton(int cell) const {
    if (cell < 0 || cell >= cells_.size()) return nullptr;
    return qobject_cast<QPushButton*>(cells_[cell]);
}

// A toggle key is drawn by the kind of item it switches. Without a building, or when the item is
// not found, isCooler gets null and the key falls back to the lamp.
ImagesList TouchKeyToggleView::keyImage(const TouchKey& key, const Building* building) {
    switch (key.type) {
    case TouchKeyFunction::Toggle:
        return isCooler(building ? building->findItem(key.id) : nullptr) ? ImagesList::KeyButtonCooler
                                                                          : ImagesList::KeyButtonLamp;
    case TouchKeyFunction::NoFunction: return ImagesList::KeyButtonLamp;
    case TouchKeyFunction::Scene: return ImagesList::KeyButtonScene;
    case TouchKeyFunction::DimInc:
    case TouchKeyFunction::RedInc:
    case TouchKeyFunction::GreenInc:
    case TouchKeyFunction::BlueInc: return ImagesList::TouchKeyButtonRight;
    case TouchKeyFunction::DimDec:
    case TouchKeyFunction::RedDec:
    case TouchKeyFunction::GreenDec:
    case TouchKeyFunction::BlueDec: return ImagesList::TouchKeyButtonLeft;
    case TouchKeyFunction::Pump: return ImagesList::KeyButtonPump;
    case TouchKeyFunction::Speed: return ImagesList::KeyButtonSpeed;
    case TouchKeyFunction::Close: return ImagesList::KeyButtonClose;
    case TouchKeyFunction::Stop: return ImagesList::KeyButtonStop;
    case TouchKeyFunction::Open: return ImagesList::KeyButtonOpen;
    }
    return ImagesList::KeyButtonLamp;
}

// Builds the name from the building's present items and scenarios, so it has to be asked for again
// after a rename; rebuild does that.
QString TouchKeyToggleView::keyName(const TouchKey& key, const Building* building) {
    try {
        switch (key.type) {
        case TouchKeyFunction::NoFunction: return say(texts::keyNoAction);
        case TouchKeyFunction::Toggle: {
            const Item* item = building ? building->findItem(key.id) : nullptr;
            return item ? item->name() : say(texts::keyUnknown);
        }
        case TouchKeyFunction::Scene: {
            const Scenario* shortPress = findScenario(building, key.id);
            if (!shortPress) return say(texts::keyScenarioFallback);
            // A longScene of 0 means the long press has no scenario. Otherwise both names are
            // shown, as in "Evening ( Night )", and if either scenario is missing the fallback
            // text replaces the whole name.
            if (key.longScene == 0) return shortPress->name;
            const Scenario* longPress = findScenario(building, key.longScene);
            if (!longPress) return say(texts::keyScenarioFallback);
            return shortPress->name + QStringLiteral(" ( ") + longPress->name + QStringLiteral(" )");
        }
        case TouchKeyFunction::DimInc: return say(texts::keyIncrease);
        case TouchKeyFunction::DimDec: return say(texts::keyDecrease);
        case TouchKeyFunction::RedInc: return say(texts::keyIncrease) + say(texts::keyRed);
        case TouchKeyFunction::RedDec: return say(texts::keyDecrease) + say(texts::keyRed);
        case TouchKeyFunction::GreenInc: return say(texts::keyIncrease) + say(texts::keyGreen);
        case TouchKeyFunction::GreenDec: return say(texts::keyDecrease) + say(texts::keyGreen);
        case TouchKeyFunction::BlueInc: return say(texts::keyIncrease) + say(texts::keyBlue);
        case TouchKeyFunction::BlueDec: return say(texts::keyDecrease) + say(texts::keyBlue);
        case TouchKeyFunction::Pump: return say(texts::keyPump);
        case TouchKeyFunction::Speed: return say(texts::keySpeed);
        case TouchKeyFunction::Close: return say(texts::keyClose);
        case TouchKeyFunction::Stop: return say(texts::keyStop);
        case TouchKeyFunction::Open: return say(texts::keyOpen);
        }
    } catch (const std::exception&) {
    }
    // Reached by a type the switch doesn't list, and after an exception, so a failed lookup costs
    // one key its name and not the whole grid.
    return say(texts::keyUnknown);
}

// Cells count from 0, row by row, so 4 is the centre, 3 and 5 are its neighbours, and 0, 2, 6 and
// 8 are the corners. Codes five apart share a layout. A missing or unlisted code gives no lamps.
QList<int> TouchKeyToggleView::placeholderCells(std::optional<std::int64_t> code) {
    if (!code) return {};
    switch (*code) {
    case 2:
    case 7: return {4};
    case 3:
    case 8: return {3, 5};
    case 4:
    case 9: return {3, 4, 5};
    case 5:
    case 10: return {0, 2, 6, 8};
    default: return {};
    }
}

// Deletes the present cells, so pointers taken earlier from cells() or keyButton() must not be
// used after a refresh.
void TouchKeyToggleView::refresh() {
    rebuild();
    ItemViewChild::refresh();
}

QWidget* TouchKeyToggleView::placeholderCell() {
    auto* box = new PictureBox(ImagesList::KeyButtonLamp, this);
    box->setObjectName(QStringLiteral("placeholderKey"));
    return box;
}

// The key is read only during this call; the handlers keep its number and a weak panel, so they
// don't depend on the key's record staying in place.
QWidget* TouchKeyToggleView::keyCell(const TouchKey& key, bool interactive) {
    const auto panel = panel_.lock();
    const Building* building = panel ? panel->getBuilding() : nullptr;
    const ThemeManager& t = DialogOverlay::theme();
    auto* button = new QPushButton(this);
    button->setObjectName(QStringLiteral("touchKey%1").arg(key.key));
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;padding:0px;}"));
    auto* col = new QVBoxLayout(button);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(kNameGap);
    auto* image = new PictureBox(keyImage(key, building), button);
    // The picture covers the button, so it must let the mouse through or the button would not see
    // the press; the name below does the same.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(image, 1);
    if (showNames_) {
        auto* name = new FitLabel(keyName(key, building), kKeyNamePx, button);
        name->setAlignment(Qt::AlignCenter);
        name->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.textColor)));
        name->setObjectName(QStringLiteral("keyName"));
        name->setAttribute(Qt::WA_TransparentForMouseEvents);
        col->addWidget(name);
    }
    button->setEnabled(interactive);
    if (!interactive) return button;

    // A tap picks the short press's scenario, a long press the long press's.
    const int number = key.key;
    const std::weak_ptr<TouchKeyToggle> weak = panel_;
    // The timer is the button's child, so a rebuild in the middle of a press removes both and no
    // late timeout opens a list.
    auto* hold = new QTimer(button);
    hold->setSingleShot(true);
    hold->setInterval(kLongPressMs);
    // Shared by the handlers below: the press clears it, the timeout sets it and the click reads
    // it.
    auto longPressed = std::make_shared<bool>(false);
    QPointer<QPushButton> owner(button);
    // Opens the scenario list for either kind of press. The choices are copied as shared pointers,
    // so they stay valid while the list is open even if the building's own list changes.
    auto pick = [owner, weak, number](bool longPress) {
        const auto p = weak.lock();
        const Building* b = p ? p->getBuilding() : nullptr;
        if (!owner || !b) return;
        std::vector<std::shared_ptr<Scenario>> choices;
        for (const auto& s : b->scenarios)
            if (s) choices.push_back(s);
        // The key's tile may be built again while the list is open; the
        // answer needs nothing of it.
        openDialog<PickerDialog<std::shared_ptr<Scenario>>>(
            DialogStack::lastingOwner(owner), say(texts::selectScenario), choices,
            [](const std::shared_ptr<Scenario>& s) { return s->title.isEmpty() ? s->name : s->title; },
            [weak, number, longPress](const std::shared_ptr<Scenario>& s) {
                // The panel may have gone while the list was open; the choice is then dropped.
                const auto p = weak.lock();
                if (!p) return;
                if (longPress)
                    p->sendLongScenarioCommand(number, Json(toStd(s->id)));
                else
                    p->sendScenarioCommand(number, Json(toStd(s->id)));
            });
    };
    QObject::connect(button, &QPushButton::pressed, hold, [hold, longPressed] {
        *longPressed = false;
        hold->start();
    });
    QObject::connect(hold, &QTimer::timeout, button, [longPressed, pick] {
        *longPressed = true;
        pick(true);
    });
    // Let go after 300 ms, the timer stops before its 500 ms and the click counts as a tap. Let go
    // after 700 ms, the long press's list was already asked for at 500.
    QObject::connect(button, &QPushButton::released, hold, [hold] { hold->stop(); });
    QObject::connect(button, &QPushButton::clicked, button, [longPressed, pick] {
        // Qt still sends a click when a long press ends over the button; without this check a
        // second list would open for the short press.
        if (*longPressed) return;
        pick(false);
    });
    // This way to the long press's list needs neither the timer nor the flag.
    SecondaryPress::attach(button, [pick] { pick(true); });
    return button;
}

// The old cells go first, so a tile or a view whose panel has gone ends with an empty list, which
// placeCells and keyButton both accept.
void TouchKeyToggleView::rebuild() {
    qDeleteAll(cells_);
    cells_.clear();
    if (isThumbnail_) return;
    const auto panel = panel_.lock();
    if (!panel) return;
    if (!panel->options) {
        const KnxDevice* board = panel->getDevice();
        // Without a board, or with an unknown code, the list is empty and all nine cells become
        // empty boxes.
        const QList<int> lamps = placeholderCells(board ? board->versionDefaultCode() : std::nullopt);
        for (int cell = 0; cell < kCells; ++cell) {
            QWidget* w = lamps.contains(cell) ? placeholderCell() : new QWidget(this);
            cells_ << w;
        }
    } else {
        const Building* building = panel->getBuilding();
        // Scene keys can be pressed only where names are shown and there is at least one scenario;
        // otherwise the picker would have nothing to offer.
        const bool scenesReady = showNames_ && building && !building->scenarios.empty();
        for (int cell = 0; cell < kCells; ++cell) {
            const TouchKey* key = cell == 7 ? nullptr : panel->findKey(cell < 7 ? cell + 1 : 8);
            if (!key || key->type == TouchKeyFunction::NoFunction) {
                // An empty box still takes its place in the list, because placeCells works out row
                // and column from the index.
                cells_ << new QWidget(this);
                continue;
            }
            cells_ << keyCell(*key, scenesReady && key->type == TouchKeyFunction::Scene);
        }
    }
    // Qt keeps children hidden when they are added to a parent that is already visible, so they
    // have to be shown here.
    for (QWidget* w : cells_) w->show();
    // A rebuild brings no resize event, so the new cells are placed at once.
    placeCells();
}

// Centres the largest square that fits and lays the cells in it. At 300 × 240 the side is 240, the
// gap 12, the cell 64 and the origin (30, 0), so cell 4 (row 1, column 1) starts at (30 + 12 + 76,
// 12 + 76) = (118, 88).
void TouchKeyToggleView::placeCells() {
    const double side = qMin(width(), height());
    const double space = side * kSpacing;
    const double cell = (side - 4 * space) / 3;
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    for (int i = 0; i < cells_.size(); ++i) {
        const int row = i / 3, column = i % 3;
        const QPointF at = origin + QPointF(space + column * (cell + space), space + row * (cell + space));
        cells_[i]->setGeometry(QRectF(at, QSizeF(cell, cell)).toRect());
    }
}

void TouchKeyToggleView::resizeEvent(QResizeEvent*) { placeCells(); }

void TouchKeyToggleView::paintEvent(QPaintEvent* e) {
    if (isThumbnail_) {
        // The panel's picture, stretched to the square.
        if (!item()) return;
        const int side = qMin(width(), height());
        // Nothing to draw before the view has a size, and no picture is asked for at size 0.
        if (side <= 0) return;
        QPainter p(this);
        const QPixmap pm = imagePixmap(ImagesList::TouchKey, QSize(side, side));
        // The source is the pixmap's whole rectangle, so a picture of another pixel size is still
        // scaled to exactly fill the square.
        p.drawPixmap(QRectF((width() - side) / 2.0, (height() - side) / 2.0, side, side), pm, QRectF(pm.rect()));
        return;
    }
    (void)e;
    const ThemeManager& t = DialogOverlay::theme();
    const double side = qMin(width(), height());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(t.keyPanelBorder, 1));
    p.setBrush(t.keyPanelCard);
    // The half-pixel inset keeps the 1-wide border inside the square: with a side of 240 the line
    // runs from 0.5 to 239.5 and its stroke covers 0 to 240. The square is the one placeCells
    // uses.
    p.drawRoundedRect(QRectF((width() - side) / 2 + 0.5, (height() - side) / 2 + 0.5, side - 1, side - 1), kCardRadius,
                      kCardRadius);
}

}  // namespace mahal
