/*
 * Edits two kinds of condition: a thermostat reading compared with one or two values, and a code
 * captured from a remote control. Both dialogs keep a little state beside the record and redraw
 * the whole body with rebuild() after a change, so widget pointers hold only until the next
 * rebuild. Most edits go straight into the record; the thermostat's confirm() adds the defaults
 * chosen on opening. The remote dialog also puts the building's universal remotes into learning
 * mode, which finish() must end however the dialog goes away.
 */
#include "ui/scenarios/conditions/thermostat_remote_condition_dialogs.h"

#include "core/l10n/texts_conditions.h"
#include "model/building.h"
#include "model/items/climate/thermostat/thermostat.h"
#include "model/items/universal_remote/universal_remote.h"
#include "model/items/universal_remote/ur_remote.h"
#include "model/scenarios/conditions/remote_condition.h"
#include "model/scenarios/conditions/thermostat_condition.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/choice_roller.h"
#include "ui/images/icon_font.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tc = texts::conditions;

// The whole-number rollers start at -10 for temperature and at 0 for humidity, and end at 100 for
// both. The start is also the offset between a roller's index and its number.
constexpr int kTempFrom = -10;
constexpr int kValueTo = 100;
constexpr int kToggleIcon = 20;

// The record must be non-null and a ThermostatCondition; the reference cast throws std::bad_cast
// for another type.
ThermostatCondition& thermostatRecord(const std::shared_ptr<SmartScenarioCondition>& r) {
    return dynamic_cast<ThermostatCondition&>(*r);
}

}  // namespace

// ---- thermostat ----

QSize ThermostatConditionDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 500), capped(window.height(), 0.9, 300)};
}

// Splits a value into a signed whole part and a tenths digit from 0 to 9. Rounding matters because
// 21.7 may be stored slightly low, and truncating would then show 6 tenths. -3.25 gives -3 and 3.
// -0.5 gives 0 and 5, so the sign is lost when the whole part is 0, and compose() needs it
// separately.
std::pair<int, int> ThermostatConditionDialog::split(double value) {
    const double size = std::fabs(value);
    int whole = int(std::trunc(size));
    int tenths = int(std::lround((size - whole) * 10));
    if (tenths > 9) {  // 4.96 reads as 5.0
        whole += 1;
        tenths = 0;
    }
    return {value < 0 ? -whole : whole, tenths};
}

// The reverse of split(). A non-zero whole part brings its own sign and the flag counts only at 0:
// (-3, 2, false) gives -3.2, (0, 5, true) gives -0.5, and (3, 2, true) gives 3.2.
double ThermostatConditionDialog::compose(int whole, int tenths, bool negative) {
    const double size = std::abs(whole) + tenths / 10.0;
    return (whole < 0 || (whole == 0 && negative)) ? -size : size;
}

ThermostatConditionDialog::ThermostatConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                                     OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::thermostatTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger) {
    setObjectName(QStringLiteral("thermostatConditionDialog"));
    const ThermostatCondition& r = thermostatRecord(this->record());
    std::vector<std::shared_ptr<Thermostat>> all;
    for (const auto& i : itemsWhere(this->building(), [](const Item& i) { return i.kind() == ItemTypes::Thermostat; }))
        if (auto th = std::dynamic_pointer_cast<Thermostat>(i)) all.push_back(th);
    std::shared_ptr<Thermostat> chosen;
    if (r.id >= 1)
        for (const auto& th : all)
            if (th->id == r.id) chosen = th;
    // A stored id that matches no thermostat falls back to the first. With no thermostats at all,
    // thermostatId_ keeps the record's id, so confirm() writes the same id back.
    if (!chosen && !all.empty()) chosen = all.front();
    selected_ = chosen;
    thermostatId_ = chosen ? chosen->id : r.id;
    kind_ = r.type;
    // A trigger has no "between", so a stored 3 opens as 1 there, as does any value outside the
    // offered range. The record itself keeps its value until the roller is turned or Done is
    // pressed.
    const std::int64_t offered = trigger ? 2 : 3;
    compare_ = r.compare >= 1 && r.compare <= offered ? r.compare : 1;
    // Needs selected_ and kind_ to be set already, and must come before rebuild(), which draws the
    // toggles from kinds_.
    alignKind();
    picker_ = addItemPickerButton(chosen ? chosen->name() : say(tc::nothingToChoose), tc::thermostatPicker,
                                  std::vector<std::shared_ptr<Item>>(all.begin(), all.end()),
                                  [this](const std::shared_ptr<Item>& i) {
                                      chooseThermostat(std::dynamic_pointer_cast<Thermostat>(i));
                                  });
    addDoneButton();
    rebuild();
}

// Temperature is added first and so is the fallback: a humidity record on a thermostat with
// temperature alone switches to temperature. If nothing is selected or neither reading is offered,
// kinds_ stays empty and kind_ is left alone.
void ThermostatConditionDialog::alignKind() {
    kinds_.clear();
    if (auto th = selected_.lock()) {
        if (th->hasTemp()) kinds_ << ThermostatCondition::kTemperature;
        if (th->hasHumidity()) kinds_ << ThermostatCondition::kHumidity;
    }
    // The toggle shows the record's kind where the thermostat offers it.
    if (!kinds_.isEmpty() && !kinds_.contains(kind_)) kind_ = kinds_.front();
}

// A pick goes into the record at once, unlike the default chosen on opening. The kind is written
// after alignKind(), which may have changed it for the new thermostat. The comparison and the
// values stay. Null, as from a failed cast in the picker callback, is ignored.
void ThermostatConditionDialog::chooseThermostat(const std::shared_ptr<Thermostat>& th) {
    if (!th) return;
    ThermostatCondition& r = thermostatRecord(record());
    selected_ = th;
    thermostatId_ = r.id = th->id;
    alignKind();
    r.type = kind_;
    picker_->setText(th->name());
    rebuild();
}

// Writes the choices that may still be defaults the user never touched. The numbers need no
// copying, since the rollers change them in the record through value().
void ThermostatConditionDialog::confirm() {
    ThermostatCondition& r = thermostatRecord(record());
    r.id = thermostatId_;
    r.type = kind_;
    r.compare = compare_;
    save();
}

// Returns a reference into the record, so assigning to it edits the condition directly.
// Temperature and humidity have separate pairs, so switching the kind and back brings the earlier
// numbers back.
double& ThermostatConditionDialog::value(int which) const {
    ThermostatCondition& r = thermostatRecord(record());
    if (kind_ == ThermostatCondition::kTemperature) return which == 2 ? r.temp2 : r.temp1;
    return which == 2 ? r.hum2 : r.hum1;
}

int ThermostatConditionDialog::wholeFrom() const { return kind_ == ThermostatCondition::kTemperature ? kTempFrom : 0; }

void ThermostatConditionDialog::rebuild() {
    const ThemeManager& t = theme();
    // The second pair exists only for "between"; clearing the pointers keeps them from referring
    // to rollers of the previous body.
    whole2_ = tenths2_ = nullptr;
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    if (!selected_.lock()) {
        col->addWidget(nothingLabel(body()), 1);
        return;
    }
    // The kind toggles.
    QStringList names;
    QList<bool> selected;
    for (std::int64_t k : kinds_) {
        names << say(k == ThermostatCondition::kTemperature ? tc::temperature : tc::humidity);
        selected << (k == kind_);
    }
    toggles_ = toggleButtons(body(), names, selected, m.buttonRadius, [this](int i) {
        if (i < 0 || i >= kinds_.size()) return;
        kind_ = kinds_[i];
        thermostatRecord(record()).type = kind_;
        rebuild();
    });
    auto* toggleRow = new QHBoxLayout;
    toggleRow->setContentsMargins(m.gap, 0, m.gap, 0);
    // toggles_ was built from kinds_, so the same index means the same kind in both.
    for (int i = 0; i < toggles_.size(); ++i) {
        const bool temp = kinds_[i] == ThermostatCondition::kTemperature;
        toggles_[i]->setIcon(iconIcon(temp ? Icon::thermostat : Icon::water_drop, t.textColor, kToggleIcon));
        toggleRow->addWidget(toggles_[i]);
    }
    col->addLayout(toggleRow);
    // The value row.
    auto* row = new QHBoxLayout;
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    kindLabel_ = page::plainLabel(say(kind_ == ThermostatCondition::kTemperature ? tc::temperature : tc::humidity) + u' ',
                                  body(), {.color = t.textColor});
    kindLabel_->setObjectName(QStringLiteral("kindLabel"));
    row->addWidget(kindLabel_);
    // The order must match the stored numbers: index 0, 1 and 2 stand for compare 1, 2 and 3,
    // hence the shifts by one below.
    QStringList comparisons{say(tc::lessThan), say(tc::moreThan)};
    if (!trigger()) comparisons << say(tc::between);
    comparison_ = new ChoiceRoller(comparisons, int(compare_ - 1), t, body());
    comparison_->setObjectName(QStringLiteral("comparisonRoller"));
    // Connected after the roller has its starting index, so setting that up cannot start another
    // rebuild. A rebuild is needed on a change because "between" adds the second pair and the word
    // before it.
    connect(comparison_, &ChoiceRoller::currentChanged, this, [this](int i) {
        compare_ = i + 1;
        thermostatRecord(record()).compare = compare_;
        rebuild();
    });
    row->addWidget(comparison_, 2);
    const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
    // Builds the two rollers for one value, 1 or 2, and adds them to the row. The handlers capture
    // which by value, as they outlive this call.
    auto pair = [&](int which) {
        QStringList wholes, tenths;
        for (int n = wholeFrom(); n <= kValueTo; ++n) wholes << QString::number(n);
        for (int j = 0; j < 10; ++j) tenths << QString::number(j) + u'.';
        const auto [whole, tenth] = split(value(which));
        // The index is the number minus the start: 21 degrees sits at 21 + 10 = 31. A stored value
        // outside the range is shown at the nearest end, without changing the record here.
        auto* w = new ChoiceRoller(wholes, std::clamp(whole, wholeFrom(), kValueTo) - wholeFrom(), t, body());
        w->setObjectName(QStringLiteral("wholeRoller%1").arg(which));
        w->setLayoutDirection(Qt::RightToLeft);
        auto* p = new ChoiceRoller(tenths, tenth, t, body());
        p->setObjectName(QStringLiteral("tenthsRoller%1").arg(which));
        connect(w, &ChoiceRoller::currentChanged, this, [this, which](int i) {
            double& v = value(which);
            // Keeps the tenths and the old sign. With -3.2, turning to index 10 gives whole part
            // 0, and the sign flag makes the result -0.2 instead of 0.2.
            v = compose(i + wholeFrom(), split(v).second, v < 0);
            rebuild();
        });
        connect(p, &ChoiceRoller::currentChanged, this, [this, which](int j) {
            double& v = value(which);
            // Keeps the whole part. For -0.5 that is 0, so v < 0 has to carry the sign: choosing 7
            // gives -0.7.
            v = compose(split(v).first, j, v < 0);
            rebuild();
        });
        // The whole part stands left of the tenths in either direction, so
        // the two read as one number.
        if (rightToLeft) {
            row->addWidget(p, 1);
            row->addWidget(w, 2);
        } else {
            row->addWidget(w, 2);
            row->addWidget(p, 1);
        }
        return std::pair{w, p};
    };
    std::tie(whole1_, tenths1_) = pair(1);
    const bool between = compare_ == 3;
    and_ = page::plainLabel(between ? u' ' + say(tc::andWord) + u' ' : QStringLiteral("   "), body(),
                            {.color = t.textColor});
    and_->setObjectName(QStringLiteral("andLabel"));
    row->addWidget(and_);
    if (between) {
        std::tie(whole2_, tenths2_) = pair(2);
    } else {
        // Empty widgets take the stretch of the missing pair, 1 and 2, so the first pair keeps its
        // share of the row when "between" is turned on or off.
        row->addWidget(new QWidget(body()), 1);
        row->addWidget(new QWidget(body()), 2);
    }
    col->addLayout(row, 1);
    notChange_ = new NotChangeInCertainTimeWidget(record(), thermostatId_ != 0, [this] { rebuild(); }, body());
    col->addWidget(notChange_);
}

// ---- remote code ----

QSize RemoteConditionDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 300)};
}

RemoteConditionDialog::RemoteConditionDialog(ShellContext& ctx, std::shared_ptr<SmartScenarioCondition> record,
                                             OnSave onSave, Building& building, bool trigger)
    : ConditionDialog(ctx, {.title = say(tc::remoteTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize},
                      std::move(record), std::move(onSave), building, trigger),
      urRemote_(std::make_unique<URRemote>(building.session)) {
    setObjectName(QStringLiteral("remoteConditionDialog"));
    // One helper serves all the remotes, and the list below mixes infrared and radio ones.
    urRemote_->type = RemoteType::Both;
    auto* r = dynamic_cast<RemoteCondition*>(this->record().get());
    waiting_ = !r || r->data.empty();
    // Ids are kept instead of pointers because an item may be removed while the dialog is open.
    // The handlers are installed before learning starts, so an early capture finds one in place.
    for (const auto& i : itemsWhere(this->building(), [](const Item& i) {
             return i.kind() == ItemTypes::UniversalIRRemote || i.kind() == ItemTypes::UniversalRFRemote;
         }))
        if (auto* ur = dynamic_cast<UniversalRemote*>(i.get())) {
            remoteIds_.push_back(ur->id);
            const std::int64_t id = ur->id;
            ur->onCaptured.set(this, [this, id](const Json&, const std::vector<std::int64_t>& code) { capture(id, code); });
        }
    const ThemeManager& t = theme();
    ok_ = page::textButton(t, say(tc::remoteOk), this);
    ok_->setObjectName(QStringLiteral("remoteOk"));
    leftBar()->addWidget(ok_, 0, Qt::AlignVCenter);
    // Saves directly, since capture() and the remove button have already changed the record.
    connect(ok_, &QPushButton::clicked, this, [this] { save(); });
    // Every way out ends learning: Ok, the close button, a tap outside,
    // Escape, the editor beneath closing.
    connect(this, &DialogOverlay::closed, this, [this] { finish(); });
    // Must follow the loop above, because changeSetLearn() reaches the remotes through remoteIds_.
    // A record that already has a code opens showing it, without learning.
    if (waiting_) changeSetLearn(true);
    rebuild();
}

// Covers destruction without a closed signal; after a normal close finished_ makes this call do
// nothing.
RemoteConditionDialog::~RemoteConditionDialog() { finish(); }

// Looks the remotes up afresh on each call and leaves out those no longer in the building. The
// pointers are meant for immediate use, not for keeping.
std::vector<UniversalRemote*> RemoteConditionDialog::remotes() const {
    std::vector<UniversalRemote*> out;
    if (Building* b = building())
        for (std::int64_t id : remoteIds_)
            if (auto* ur = dynamic_cast<UniversalRemote*>(b->findItem(id))) out.push_back(ur);
    return out;
}

// learning_ records what was requested, not what a remote confirmed, as the reply is ignored.
// finish() relies on it to know which remotes still need switching off.
void RemoteConditionDialog::changeSetLearn(bool enable) {
    for (UniversalRemote* ur : remotes()) {
        ur->setLearn(*urRemote_, enable, false, ur, [](const Json&) {});
        if (enable)
            learning_.insert(ur->id);
        else
            learning_.erase(ur->id);
    }
}

// Stores the code in the record at once and ends learning on the remote that caught it, passing
// the code's first value along. Other remotes go on learning until finish(), so a later capture
// from one of them replaces this code.
void RemoteConditionDialog::capture(std::int64_t itemId, const std::vector<std::int64_t>& code) {
    if (finished_ || code.empty()) return;  // a capture without values says nothing
    auto* r = dynamic_cast<RemoteCondition*>(record().get());
    if (!r) return;
    r->data = code;
    waiting_ = false;
    if (Building* b = building())
        if (auto* ur = dynamic_cast<UniversalRemote*>(b->findItem(itemId))) {
            ur->setLearn(*urRemote_, false, false, ur, [](const Json&) {}, code.front());
            learning_.erase(itemId);
        }
    rebuild();
}

// The flag is set first so that a second call, or a capture arriving meanwhile, does nothing. Only
// remotes still in learning_ are told to stop, but each one found gets an empty handler, because
// the old one captured this dialog.
void RemoteConditionDialog::finish() {
    if (finished_) return;
    finished_ = true;
    for (UniversalRemote* ur : remotes()) {
        if (learning_.count(ur->id)) ur->setLearn(*urRemote_, false, false, ur, [](const Json&) {});
        ur->onCaptured.set(ur, [](const Json&, const std::vector<std::int64_t>&) {});
    }
    learning_.clear();
}

void RemoteConditionDialog::rebuild() {
    const ThemeManager& t = theme();
    // The button exists only once a code is present; the waiting view returns early and leaves
    // this null.
    remove_ = nullptr;
    auto* col = freshBody(QMargins(m.gap, m.gap, m.gap, m.gap));
    status_ = page::plainLabel(say(waiting_ ? tc::remoteWaiting : tc::remoteReceived), body(),
                               {.color = t.textColor, .align = Qt::AlignCenter, .wrap = true});
    status_->setObjectName(QStringLiteral("remoteStatus"));
    col->addWidget(status_);
    if (waiting_) {
        col->addWidget(new BusyIndicator(m.busyPage, t.busyColor, body()), 1, Qt::AlignCenter);
        return;
    }
    col->addStretch(1);
    remove_ = new QPushButton(say(tc::remoteRemove), body());
    remove_->setObjectName(QStringLiteral("removeCode"));
    t.applyButton(remove_, t.accentButtonStyle);
    remove_->setMinimumHeight(m.fieldHeight);
    // Removing the code starts over: learning is requested on all the remotes again, including the
    // one capture() had switched off, and the body goes back to the waiting view.
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (auto* r = dynamic_cast<RemoteCondition*>(record().get())) r->data.clear();
        waiting_ = true;
        changeSetLearn(true);
        rebuild();
    });
    col->addWidget(remove_);
}

}  // namespace mahal
