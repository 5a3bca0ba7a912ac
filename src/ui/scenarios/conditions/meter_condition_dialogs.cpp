/*
 * Builds the editors of conditions on fire detectors, level meters, lux meters, multimeters and
 * presence sensors. Apart from the fire detector's, which saves on the press of a detector, they
 * follow one path: the constructor reads the record, rebuild() draws the body, a choice changes
 * the state and draws again, and confirm() writes what is still pending before it saves. Pending
 * values sit in members such as meterId_ and text1_, or, for presence sensors, as marks on the
 * building's own sensor objects. Those must be set before the first rebuild(), which reads them.
 */
#include "ui/scenarios/conditions/meter_condition_dialogs.h"

#include "core/l10n/texts_conditions.h"
#include "core/whole_text.h"
#include "model/building.h"
#include "model/item.h"
#include "model/items/climate/level_meter/level_meter.h"
#include "model/items/climate/multi_meter/multi_meter.h"
#include "model/items/climate/simple_sensors/simple_sensors.h"
#include "model/scenarios/conditions/level_meter_condition.h"
#include "model/scenarios/conditions/lux_condition.h"
#include "model/scenarios/conditions/multimeter_condition.h"
#include "model/scenarios/conditions/fire_detector_condition.h"
#include "model/scenarios/conditions/sensor_condition.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/images/icon_font.h"
#include "ui/widgets/step_slider.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tc = texts::conditions;

constexpr int kFieldPx = 24;
constexpr int kCardIcon = 24;
constexpr int kLevelBoxPt = 16;

// A whole percentage: "30%".
QString wholePercent(double p) { return QString::number(std::llround(p)) + u'%'; }

std::vector<std::shared_ptr<Item>> ofKind(const Building* b, ItemTypes kind) {
    return ConditionDialog::itemsWhere(b, [kind](const Item& i) { return i.kind() == kind; });
}

// Null when no item has the id, for instance when the meter a record names has left the building;
// callers then fall back to another meter or show a blank.
std::shared_ptr<Item> withId(const std::vector<std::shared_ptr<Item>>& items, std::int64_t id) {
    for (const auto& i : items)
        if (i->id == id) return i;
    return nullptr;
}

// The name a picker button shows: the meter's, or that none is there.
QString meterShown(const std::shared_ptr<Item>& meter) {
    return meter ? meter->name() : say(tc::nothingToChoose);
}

// A tappable card: an icon, a caption and a value in bold at the far side.
QPushButton* card(QWidget* parent, Icon icon, const QColor& iconColor, const QString& caption, const QString& value,
                  const QString& name) {
    const ThemeManager& t = DialogOverlay::theme();
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    ButtonStyle s{t.meterCard, t.textColor, 0, m.cardRadius};
    t.applyButton(b, s);
    b->setMinimumHeight(m.fieldHeight + m.gap);
    auto* row = new QHBoxLayout(b);
    row->setContentsMargins(m.gap, m.gap / 2, m.gap, m.gap / 2);
    auto* pic = new QLabel(b);
    pic->setPixmap(iconPixmap(icon, iconColor, kCardIcon));
    // The labels let mouse events through, so the whole card behaves as one button wherever it is
    // pressed.
    pic->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(pic);
    auto* cap = page::plainLabel(caption, b, {.color = t.textColor});
    cap->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(cap);
    row->addStretch(1);
    // Null and empty differ here: a null QString leaves the value out, while an empty one would
    // still add a label named after the card.
    if (!value.isNull()) {
        auto* v = page::plainLabel(value, b, {.bold = true, .color = t.textColor});
        v->setObjectName(name + QStringLiteral("Value"));
        v->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(v);
    }
    return b;
}

}  // namespace

// ---- fire detector ----

FireDetectorConditionDialog::FireDetectorConditionDialog(ShellContext& ctx,
                                                         std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                                                         Building& building, bool trigger)
    : ConditionDialog(ctx,
                      {.title = say(tc::fireTitle),
                       .portraitSize = [](QSize) { return QSize(400, 500); },
                       .landscapeSize = [](QSize) { return QSize(400, 500); }},
                      std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("fireDetectorConditionDialog"));
    const ThemeManager& t = theme();
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    // The constructor's parameter hides the method of the same name, hence this->building().
    const auto detectors = ofKind(this->building(), ItemTypes::FIRE_DETECTOR);
    if (detectors.empty()) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    auto* scroll = new QScrollArea(body());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* rows = page::column(list, m.gap, QMargins());
    for (const auto& d : detectors) {
        QString region;
        // getRegion() throws for an item without a region. Caught here, such a detector still gets
        // its button, with nothing after the joining words, instead of the exception leaving the
        // constructor.
        try {
            region = d->getRegion().name;
        } catch (const std::exception&) {
            region.clear();  // an item in no region of the building
        }
        auto* b = new QPushButton(d->name() + say(tc::fireInRegion) + region, list);
        b->setObjectName(QStringLiteral("fireDetector"));
        t.applyButton(b, t.simpleButtonStyle);
        b->setMinimumHeight(m.fieldHeight);
        const std::int64_t id = d->id;
        // There is no Done button: a press is both the choice and the confirmation. The id must be
        // written before save(), which closes the editor and hands the record on.
        connect(b, &QPushButton::clicked, this, [this, id] {
            if (auto* c = dynamic_cast<FireDetectorCondition*>(this->record().get())) c->id = id;
            save();
        });
        rows->addWidget(b);
        choices_ << b;
    }
    rows->addStretch(1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
}

// ---- level meter ----

QSize LevelMeterConditionDialog::dialogSize(QSize window) {
    // A window of 400 by 450 gives 360 by 360; 500 by 500 reaches the limit both ways, 400 by 400.
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.8, 400)};
}

LevelMeterConditionDialog::LevelMeterConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                                     OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::levelTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("levelMeterConditionDialog"));
    // The parameter record was moved into the base class and is empty by now, so the record has to
    // be read through this->record(). The other constructors here do the same.
    auto* c = dynamic_cast<LevelMeterCondition*>(this->record().get());
    meterId_ = c ? c->id : 0;
    sensorId_ = c ? c->sensorId : 0;
    percentage_ = c ? c->percentage : 0;
    // The meter of the record, else the building's first; its sensor by
    // id, else its first. Kept here until Done.
    const auto meters = ofKind(this->building(), ItemTypes::LevelMeter);
    // An id that is 0 or no longer found leads to the first meter. That replacement changes only
    // the members, so a close without Done leaves the old id in the record.
    std::shared_ptr<Item> meter = withId(meters, meterId_);
    if (!meter && !meters.empty()) meter = meters.front();
    if (auto lm = std::dynamic_pointer_cast<LevelMeter>(meter)) {
        meter_ = lm;
        meterId_ = lm->id;
        if (!lm->sensors.empty()) {
            const LevelMeterSensor* found = nullptr;
            // A sensor id of 0 means none was stored, so the search is skipped and the first
            // sensor is taken below.
            if (sensorId_ != 0)
                for (const auto& s : lm->sensors)
                    if (s.id == sensorId_) found = &s;
            if (found) {
                hasSensor_ = true;  // its stored level stays
            } else {
                // A replacement sensor brings its own level, since the stored one belonged to
                // another sensor.
                sensorId_ = lm->sensors.front().id;
                percentage_ = lm->sensors.front().percentage;
                hasSensor_ = true;
            }
        }
    }
    addDoneButton();
    rebuild();
}

// Run when the user picks a meter. Unlike the choice made on opening, it goes into the record at
// once, and the members are kept equal to it so that confirm() later writes the same values.
void LevelMeterConditionDialog::chooseMeter(const std::shared_ptr<LevelMeter>& lm) {
    auto* c = dynamic_cast<LevelMeterCondition*>(record().get());
    if (!lm || !c) return;
    meter_ = lm;
    meterId_ = c->id = lm->id;
    // A sensor belongs to its meter, so the old sensor and level cannot stay. The new meter's
    // first sensor replaces them; a meter without sensors resets both to 0 and clears hasSensor_,
    // which makes confirm() refuse.
    if (!lm->sensors.empty()) {
        hasSensor_ = true;
        sensorId_ = c->sensorId = lm->sensors.front().id;
        percentage_ = c->percentage = lm->sensors.front().percentage;
    } else {
        hasSensor_ = false;
        sensorId_ = c->sensorId = 0;
        percentage_ = c->percentage = 0;
    }
    rebuild();
}

// The index counts within the current meter's sensors. It was fixed when the picker opened, and
// the list may have changed or the meter gone since, so both are checked again before use.
void LevelMeterConditionDialog::chooseSensor(int index) {
    auto* c = dynamic_cast<LevelMeterCondition*>(record().get());
    const auto lm = meter_.lock();
    if (!c || !lm || index < 0 || index >= int(lm->sensors.size())) return;
    hasSensor_ = true;
    sensorId_ = c->sensorId = lm->sensors[std::size_t(index)].id;
    percentage_ = c->percentage = lm->sensors[std::size_t(index)].percentage;
    rebuild();
}

void LevelMeterConditionDialog::confirm() {
    auto* c = dynamic_cast<LevelMeterCondition*>(record().get());
    // Returning without save() leaves the editor open, so a meter without sensors cannot be
    // confirmed.
    if (!c || !hasSensor_) return;  // a level sensor is needed
    // After a pick these repeat what the record holds; they matter when the meter or sensor was
    // chosen on opening and so far lives only in the members.
    c->id = meterId_;
    c->sensorId = sensorId_;
    c->percentage = percentage_;
    save();
}

// Safe to call after any change, as it takes everything it shows from the members and the record.
// The pointers to optional widgets are nulled first, because a pass may end without making them.
void LevelMeterConditionDialog::rebuild() {
    const ThemeManager& t = theme();
    sensorCard_ = nullptr;
    noSensors_ = nullptr;
    levelBox_ = nullptr;
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    const auto lm = meter_.lock();
    meterCard_ = card(body(), Icon::water_drop, t.tankLevel, say(tc::levelMeterCaption), meterShown(lm), QStringLiteral("meterCard"));
    col->addWidget(meterCard_);
    connect(meterCard_, &QPushButton::clicked, this, [this] {
        // The list is gathered at the press, not when the card is drawn, so the picker offers the
        // meters the building has at that moment.
        std::vector<std::shared_ptr<LevelMeter>> meters;
        for (const auto& i : ofKind(building(), ItemTypes::LevelMeter))
            if (auto lm = std::dynamic_pointer_cast<LevelMeter>(i)) meters.push_back(lm);
        // The picker's callback may run when this editor is already gone; the QPointer is null
        // then and the pick is dropped.
        QPointer<LevelMeterConditionDialog> self(this);
        openDialog<PickerDialog<std::shared_ptr<LevelMeter>>>(
            this, say(tc::levelMeterPicker), meters, [](const std::shared_ptr<LevelMeter>& i) { return i->title(); },
            [self](const std::shared_ptr<LevelMeter>& i) {
                if (self) self->chooseMeter(i);
            });
    });
    // No meter, or one that has been destroyed since it was chosen: the card and the note are all
    // that is shown.
    if (!lm) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    if (!lm->sensors.empty()) {
        // The sensor card shows the level kept in percentage_, not the sensor's present one, so a
        // stored level stays visible even if the meter's setting has changed.
        sensorCard_ = card(body(), Icon::sensors, t.textColor, say(tc::levelSensorCaption),
                           hasSensor_ ? wholePercent(percentage_) : say(tc::levelChoose), QStringLiteral("sensorCard"));
        col->addWidget(sensorCard_);
        connect(sensorCard_, &QPushButton::clicked, this, [this] {
            // meter_ is weak, so it is locked again at the press; the lm of the enclosing
            // rebuild() is not captured, which would keep the meter alive.
            const auto lm = meter_.lock();
            if (!lm) return;
            // Each entry carries the sensor's index, not its level, so two sensors with equal
            // levels stay apart. Levels 25, 50 and 75 give 0 "25%", 1 "50%" and 2 "75%"; picking
            // "50%" calls chooseSensor(1).
            std::vector<NameValue> choices;
            for (std::size_t i = 0; i < lm->sensors.size(); ++i)
                choices.push_back({int(i), wholePercent(lm->sensors[i].percentage)});
            QPointer<LevelMeterConditionDialog> self(this);
            openDialog<PickerDialog<NameValue>>(
                this, say(tc::levelSensorPicker), choices, [](const NameValue& v) { return v.name; },
                [self](const NameValue& v) {
                    if (self) self->chooseSensor(v.value);
                });
        });
    } else {
        // The card's own caption does not wrap, so it is left blank and the longer note is added
        // to the row as a wrapping label. The null value keeps the value label out.
        auto* w = card(body(), Icon::warning, t.climateHeating, QString(), QString(), QStringLiteral("noSensorsCard"));
        w->layout()->addWidget(page::plainLabel(say(tc::levelNoSensors), w, {.color = t.captionColor, .wrap = true}));
        w->setEnabled(true);
        noSensors_ = w;
        col->addWidget(w);
    }
    if (hasSensor_) {
        QColor tint = t.primaryBackground;
        tint.setAlphaF(0.1);
        // Rounding touches the sentence only; percentage_ itself is what confirm() stores.
        levelBox_ = page::plainLabel(say(tc::levelReachedBefore) + QString::number(std::llround(percentage_)) +
                                         say(tc::levelReachedAfter),
                                     body(), {.points = kLevelBoxPt, .color = t.textColor, .align = Qt::AlignCenter});
        levelBox_->setObjectName(QStringLiteral("levelBox"));
        QFont f = levelBox_->font();
        f.setWeight(QFont::Medium);
        levelBox_->setFont(f);
        levelBox_->setStyleSheet(QStringLiteral("background-color:%1;border-radius:%2px;padding:%3px;")
                                     .arg(ThemeManager::css(tint))
                                     .arg(m.cardRadius)
                                     .arg(m.gap));
        col->addWidget(levelBox_);
    }
    col->addStretch(1);
    // Enabled as soon as there is a meter, even one chosen on opening. A time set here goes into
    // the record at once, while that meter still waits for Done.
    notChange_ = new NotChangeInCertainTimeWidget(record(), meterId_ != 0, [this] { rebuild(); }, body());
    col->addWidget(notChange_);
}

// ---- lux meter ----

QSize LuxConditionDialog::dialogSize(QSize window) {
    // A window of 1000 by 300 gives 400 by 240.
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 250)};
}

LuxConditionDialog::LuxConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record, OnSave onSave,
                                       Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::luxTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("luxConditionDialog"));
    auto* c = dynamic_cast<LuxCondition*>(this->record().get());
    // Must be set before addMeterPicker(), which reads it through the pointer and replaces a 0 by
    // the first meter's id. The button goes on using that pointer, so it has to be a member and
    // not a local.
    meterId_ = c ? c->id : 0;
    meterButton_ = addMeterPicker(
        ItemTypes::LuxMeter, &meterId_, tc::luxPicker,
        [this](std::int64_t id) {
            if (auto* c = dynamic_cast<LuxCondition*>(this->record().get())) c->id = id;
        },
        [this] { rebuild(); });
    addDoneButton();
    rebuild();
}

void LuxConditionDialog::confirm() {
    // A picked meter is in the record already; this adds the one the picker chose by itself. The
    // direction and the level were written as they were changed.
    if (auto* c = dynamic_cast<LuxCondition*>(record().get())) c->id = meterId_;
    save();
}

void LuxConditionDialog::rebuild() {
    auto* c = dynamic_cast<LuxCondition*>(record().get());
    if (!c) return;
    const ThemeManager& t = theme();
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    if (ofKind(building(), ItemTypes::LuxMeter).empty()) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    auto* row = new QHBoxLayout;
    // One bool drives both buttons, so exactly one is checked: biggerThan true gives {true,
    // false}, and pressing button 0 sets it true again.
    toggles_ = toggleButtons(body(), {say(tc::moreThan), say(tc::lessThan)}, {c->biggerThan, !c->biggerThan},
                             m.fieldRadius, [this](int i) {
                                 if (auto* c = dynamic_cast<LuxCondition*>(record().get())) c->biggerThan = i == 0;
                                 rebuild();
                             });
    for (auto* b : toggles_) row->addWidget(b);
    col->addLayout(row);
    slider_ = new StepSlider(0, 100, 100, t, body());
    slider_->setObjectName(QStringLiteral("luxSlider"));
    slider_->setValue(double(c->lux));
    col->addWidget(slider_);
    value_ = page::plainLabel(QString::number(c->lux) + QStringLiteral(" % "), body(),
                              {.color = t.textColor, .align = Qt::AlignCenter});
    value_->setObjectName(QStringLiteral("luxValue"));
    col->addWidget(value_);
    // Connected after setValue(), so showing the stored level does not write it back to the
    // record.
    connect(slider_, &StepSlider::valueChanged, this, [this](double v) {
        auto* c = dynamic_cast<LuxCondition*>(record().get());
        if (!c) return;
        // The cast drops the fraction, so 42.9 becomes 42, and the clamp keeps the result within 0
        // to 100. Only the label is updated: a rebuild here would replace the slider while it is
        // being dragged.
        c->lux = std::clamp<std::int64_t>(std::int64_t(v), 0, 100);
        value_->setText(QString::number(c->lux) + QStringLiteral(" % "));
    });
    notChange_ = new NotChangeInCertainTimeWidget(record(), meterId_ != 0, [this] { rebuild(); }, body());
    col->addWidget(notChange_);
}

// ---- multimeter ----

QString MultiMeterConditionDialog::filtered(const QString& text) {
    // Keeps the longest start of the text that can still become a number with at most two
    // decimals, after turning commas into points. "12,345" gives "12.34", "1.2.3" gives "1.2", and
    // "-5" gives an empty text. The pattern can match nothing at all, so there is always a result.
    QString s = text;
    s.replace(u',', u'.');
    static const QRegularExpression leading(QStringLiteral("^[0-9]*(\\.[0-9]{0,2})?"));
    return leading.match(s).captured(0);
}

// Stricter than filtered(), which must let half-typed text pass: an empty text or a lone "." is
// allowed while typing but gives no number here. The pattern takes "5", "5." and ".5".
std::optional<double> MultiMeterConditionDialog::parsed(const QString& text) {
    static const QRegularExpression number = wholeText(QStringLiteral("[0-9]+(\\.[0-9]*)?|\\.[0-9]+"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

MultiMeterConditionDialog::MultiMeterConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                                     OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::multiTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("multiMeterConditionDialog"));
    auto* c = dynamic_cast<MultiMeterCondition*>(this->record().get());
    meterId_ = c ? c->id : 0;
    // Two decimals, as many as filtered() lets the user type: 1.5 is shown as "1.50". Done saves
    // what these texts say, so a stored 1.256 would become 1.26.
    text1_ = QString::number(c ? c->value1 : 0.0, 'f', 2);
    text2_ = QString::number(c ? c->value2 : 0.0, 'f', 2);
    meterButton_ = addMeterPicker(
        ItemTypes::MultiMeter, &meterId_, tc::multiPicker,
        [this](std::int64_t id) {
            if (auto* c = dynamic_cast<MultiMeterCondition*>(this->record().get())) c->id = id;
        },
        [this] { rebuild(); });
    addDoneButton();
    rebuild();
}

void MultiMeterConditionDialog::confirm() {
    auto* c = dynamic_cast<MultiMeterCondition*>(record().get());
    if (!c) return;
    // Both texts are read before anything is written, so a refusal leaves the record's two values
    // as they were.
    const auto v1 = parsed(text1_), v2 = parsed(text2_);
    if (!v1 || !v2) {
        // Both fields are saved, the hidden one too: neither may be left
        // without a number.
        refused_ = true;
        // The editor stays open with the error line. The typed texts are members, so the new
        // fields show them again for correction.
        rebuild();
        return;
    }
    c->value1 = *v1;
    c->value2 = *v2;
    c->id = meterId_;
    save();
}

void MultiMeterConditionDialog::rebuild() {
    auto* c = dynamic_cast<MultiMeterCondition*>(record().get());
    if (!c) return;
    const ThemeManager& t = theme();
    // Both widgets exist only in some passes, so they are null unless this one makes them.
    field2_ = nullptr;
    error_ = nullptr;
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    if (ofKind(building(), ItemTypes::MultiMeter).empty()) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    // Keeps the order first value, second value, unit, also when the interface language runs from
    // right to left.
    body()->setLayoutDirection(Qt::LeftToRight);
    // The button's index is the stored value of compare: 0 less than, 1 more than, 2 between. The
    // order of the names must therefore not change, and "between", which a trigger is not offered,
    // has to come last.
    QStringList names{say(tc::lessThan), say(tc::moreThan)};
    if (!trigger()) names << say(tc::between);
    QList<bool> selected;
    for (int i = 0; i < names.size(); ++i) selected << (c->compare == i);
    toggles_ = toggleButtons(body(), names, selected, m.fieldRadius, [this](int i) {
        if (auto* c = dynamic_cast<MultiMeterCondition*>(record().get())) c->compare = i;
        rebuild();
    });
    auto* toggleRow = new QHBoxLayout;
    for (auto* b : toggles_) toggleRow->addWidget(b);
    col->addLayout(toggleRow);
    // Makes a field bound to text1_ or text2_. The text must be a member, since the connection
    // below keeps the pointer after rebuild() has returned, and the typed number has to outlast
    // the field when a toggle redraws the body.
    auto field = [&](QString* text, const char* name) {
        auto* f = new QLineEdit(*text, body());
        f->setObjectName(QString::fromLatin1(name));
        f->setAlignment(Qt::AlignCenter);
        f->setLayoutDirection(Qt::LeftToRight);
        f->setFrame(false);
        f->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        QFont font = f->font();
        font.setPixelSize(kFieldPx);
        f->setFont(font);
        f->setStyleSheet(QStringLiteral("QLineEdit{color:%1;background:transparent;border:none;}")
                             .arg(ThemeManager::css(t.textColor)));
        // textEdited comes only from the user's typing, not from setText(), so the correction does
        // not call itself. Typing "12,5" puts "12.5" in both the field and the member.
        connect(f, &QLineEdit::textEdited, this, [f, text](const QString& typed) {
            const QString kept = filtered(typed);
            // setText() moves the cursor to the end, so it is called only when the filter changed
            // something.
            if (kept != typed) f->setText(kept);
            *text = kept;
        });
        return f;
    };
    auto* row = new QHBoxLayout;
    field1_ = field(&text1_, "value1Field");
    row->addWidget(field1_, 1);
    // The second field belongs to "between" alone. Without it text2_ keeps its text, and confirm()
    // still reads it.
    if (c->compare == 2) {
        row->addWidget(page::plainLabel(say(tc::andWord), body(), {.color = t.textColor}));
        field2_ = field(&text2_, "value2Field");
        row->addWidget(field2_, 1);
    }
    // The meter is looked up by id at each rebuild, so a newly picked one brings its own unit; if
    // it is not found the label stays blank.
    const auto meter = std::dynamic_pointer_cast<MultiMeter>(withId(ofKind(building(), ItemTypes::MultiMeter), meterId_));
    unit_ = page::plainLabel(meter ? meter->getPrefixName() : QString(), body(), {.color = t.textColor});
    unit_->setObjectName(QStringLiteral("unitLabel"));
    row->addWidget(unit_);
    col->addLayout(row);
    if (refused_) {
        error_ = page::plainLabel(say(tc::multiBadNumber), body(),
                                  {.color = t.errorColor, .align = Qt::AlignCenter, .wrap = true});
        error_->setObjectName(QStringLiteral("valueError"));
        col->addWidget(error_);
    }
    col->addStretch(1);
    notChange_ = new NotChangeInCertainTimeWidget(record(), meterId_ != 0, [this] { rebuild(); }, body());
    col->addWidget(notChange_);
}

// ---- presence sensors ----

SensorConditionDialog::SensorConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                             OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::sensorTitle)}, std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("sensorConditionDialog"));
    // The marks are set afresh: those of an earlier opening count for nothing.
    auto* c = dynamic_cast<SensorCondition*>(this->record().get());
    // The mark sits on the sensor object, which the building owns and which outlives the dialog.
    // It is therefore cleared on each presence sensor before the record's ids set it again.
    for (Item* i : building.getSensors())
        if (auto* pir = dynamic_cast<PirSensor*>(i)) {
            pir->selected = false;
            if (c)
                for (const auto& s : c->sensors)
                    if (s.id == pir->id) pir->selected = true;
        }
    addDoneButton();
    rebuild();
}

void SensorConditionDialog::resizeEvent(QResizeEvent* e) {
    ConditionDialog::resizeEvent(e);
    const QWidget* w = window();
    // The shape of the whole window decides, not that of this dialog: two columns when it is wider
    // than high, else one. The body is redrawn only when the count changes, not at each step of a
    // resize; rebuild() stores the new count in columns_.
    const int columns = w && w->width() > w->height() ? 2 : 1;
    if (columns != columns_) rebuild();
}

void SensorConditionDialog::confirm() {
    auto* c = dynamic_cast<SensorCondition*>(record().get());
    if (!c) return;
    // The list is built anew from the marks, in the building's order. Ids whose sensor the
    // building no longer has drop out, and with nothing ticked the list is empty.
    c->sensors.clear();
    if (Building* b = building())
        for (Item* i : b->getSensors())
            if (auto* pir = dynamic_cast<PirSensor*>(i); pir && pir->selected) c->sensors.push_back({pir->id});
    save();
}

void SensorConditionDialog::rebuild() {
    auto* c = dynamic_cast<SensorCondition*>(record().get());
    if (!c) return;
    const ThemeManager& t = theme();
    const QWidget* w = window();
    columns_ = w && w->width() > w->height() ? 2 : 1;
    tiles_.clear();
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    // Any type other than kPresence is shown as absence. A press on these buttons writes the type
    // at once, unlike the ticks, which wait for Done.
    const bool presence = c->type == SensorCondition::kPresence;
    toggles_ = toggleButtons(body(), {say(tc::presence), say(tc::absence)}, {presence, !presence}, m.buttonRadius,
                             [this](int i) {
                                 if (auto* c = dynamic_cast<SensorCondition*>(record().get()))
                                     c->type = i == 0 ? SensorCondition::kPresence : SensorCondition::kAbsence;
                                 rebuild();
                             });
    auto* row = new QHBoxLayout;
    for (auto* b : toggles_) row->addWidget(b);
    col->addLayout(row);
    col->addWidget(page::plainLabel(say(tc::inTheseRegions), body(), {.color = t.textColor}));
    auto* scroll = new QScrollArea(body());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    auto* grid = new QGridLayout(list);
    grid->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    grid->setSpacing(m.gap);
    // Counts the tiles made, not the sensors seen: getSensors() may also give other classes, and
    // skipping those must leave no gaps in the grid.
    int n = 0;
    if (Building* b = building())
        for (Item* i : b->getSensors()) {
            auto* pir = dynamic_cast<PirSensor*>(i);
            if (!pir) continue;
            ConditionTile tile = conditionTile(list, pir->name(), pir->selected, false, false);
            const std::int64_t id = pir->id;
            // The sensor is looked up by id at the press, so a replaced object is found and one
            // that has gone is passed over; the rebuild then shows the present state either way.
            auto flip = [this, id] {
                if (Building* b = building())
                    if (auto* p = dynamic_cast<PirSensor*>(b->findItem(id))) p->selected = !p->selected;
                rebuild();
            };
            connect(tile.button, &QPushButton::clicked, this, flip);
            // The box takes its own clicks, so it needs the same connection as the tile; one press
            // flips the mark once.
            connect(tile.box, &QCheckBox::clicked, this, flip);
            // Fills row by row: with two columns the fourth tile, n = 3, goes to row 1, column 1.
            grid->addWidget(tile.button, n / columns_, n % columns_);
            tiles_ << tile;
            ++n;
        }
    if (n == 0) grid->addWidget(nothingLabel(list), 0, 0);
    // The free height goes to an empty row below the last tile, so the tiles stay at the top. Five
    // tiles in two columns end in row 2, and 5 / 2 + 1 gives row 3.
    grid->setRowStretch(n / columns_ + 1, 1);
    scroll->setWidget(list);
    col->addWidget(scroll, 1);
}

}  // namespace mahal
