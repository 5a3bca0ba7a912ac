/*
 * Edits a program's repeat rule on two tabs: how often it may run within a day, and on which days.
 * The dialog and both tabs share one SmartScenario, and a press or pick writes into its repeat
 * member at once; refresh() then redraws the widgets from that state, so the rule and not the
 * widgets holds the truth. The done button fills in a start time if none is set, closes the dialog
 * and then calls onSave with the same record.
 */
#include "ui/scenarios/repeat_dialog.h"

#include "core/clock.h"
#include "core/duration.h"
#include "core/l10n/texts_program_editor.h"
#include "core/l10n/texts_scenarios.h"
#include "model/scenarios/program_sentences.h"
#include "model/scenarios/smart_scenario.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/persian_date_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/week_view.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace mahal {

namespace repeat_ui {
using theme_metrics::m;
namespace rt = texts::program_editor;
constexpr int kBoxWidth = 150;  // a drop-down's entries
constexpr int kWeekHeight = 50;
constexpr int kPieceGap = 3;  // between the pieces of a mode's line

using l10n_short::say;
// The rule keeps seconds while Time is made from milliseconds: 90 becomes 90000 before it is put
// into words.
QString durationOf(std::int64_t seconds) { return Time::fromMilliseconds(seconds * 1000).getTimeString(); }

// This order is shared by the entries of the type drop-down and the pages of sections_, and one
// index serves both. A new type needs its place here, its page at the same position and its text
// in repeatTypeText.
constexpr std::array<ScenarioRepeatType, 4> kTypes{ScenarioRepeatType::NoRepeat, ScenarioRepeatType::Daily,
                                                   ScenarioRepeatType::WeekDays, ScenarioRepeatType::DateList};

// A press on a label of a mode's row chooses the mode, as a press on its
// radio does.
class RadioRowLabel : public QObject {
public:
    // The radio is only pointed to, not owned, so it has to live as long as the label that carries
    // this filter.
    RadioRowLabel(QAbstractButton* radio, QObject* parent) : QObject(parent), radio_(radio) {}

protected:
    // click() makes the button group report the press just as for the radio itself, so the mode is
    // stored by the same handler. While the radio is disabled the label does nothing, and events
    // not handled here go on to the label.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonRelease && radio_->isEnabled() &&
            static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            radio_->click();
            return true;
        }
        return false;
    }

private:
    QAbstractButton* radio_;
};

// installEventFilter takes no ownership, so the filter is made a child of its label and goes with
// it.
QLabel* rowText(const QString& text, QWidget* parent, QAbstractButton* radio) {
    auto* l = page::plainLabel(text, parent, {.points = m.bodyPt, .wrap = true});
    l->installEventFilter(new RadioRowLabel(radio, l));
    return l;
}

QComboBox* dropDown(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setFixedWidth(kBoxWidth);
    box->setMinimumHeight(36);
    box->setLayoutDirection(Qt::RightToLeft);
    return box;
}

// Adds the leading stretch only. The caller has to add the closing one after its widgets, or they
// end up at the far side and not in the middle.
QHBoxLayout* centredRow(QBoxLayout* into) {
    auto* row = new QHBoxLayout;
    row->setSpacing(m.gap);
    row->addStretch(1);
    into->addLayout(row);
    return row;
}

}  // namespace repeat_ui

using namespace repeat_ui;

// Without a default label a compiler can warn when an enum value is left out. The empty return at
// the end serves a stored number outside the enum.
QString repeatTypeText(ScenarioRepeatType type) {
    switch (type) {
    case ScenarioRepeatType::NoRepeat: return say(rt::typeNoRepeat);
    case ScenarioRepeatType::Daily: return say(rt::typeDaily);
    case ScenarioRepeatType::WeekDays: return say(rt::typeWeekDays);
    case ScenarioRepeatType::DateList: return say(rt::typeDateList);
    }
    return {};
}

// The text carries n - 1, the days in between: for n = 3 the number 2 stands between the two
// phrases. Values of 1 and below, 0 included, read as daily.
QString dayPeriodText(std::int64_t n) {
    namespace s = texts::scenarios;
    if (n <= 1) return say(s::daily);
    return say(s::everyDaysBefore) + QString::number(n - 1) + say(s::everyDaysAfter);
}

// ---------------------------------------------------------------- in the day

RepeatInDayTab::RepeatInDayTab(std::shared_ptr<SmartScenario> program, QWidget* parent)
    : QWidget(parent), program_(std::move(program)) {
    setObjectName(QStringLiteral("repeatInDayTab"));
    const ThemeManager& th = DialogOverlay::theme();
    setPalette(th.palette());
    auto* col = page::column(this, m.gap, QMargins(0, m.blockGap, 0, m.gap));
    // The note in the same margins as the rows under it.
    auto* noteRow = new QHBoxLayout;
    noteRow->setContentsMargins(m.gap, 0, m.gap, 0);
    auto* note = page::plainLabel(say(rt::inDayNote), this, {.points = m.notePt, .color = th.captionColor, .wrap = true});
    note->setObjectName(QStringLiteral("repeatInDayNote"));
    noteRow->addWidget(note);
    col->addLayout(noteRow);
    // The id of each radio in this group is the mode's own number, so a click reports just what
    // the rule stores and a stored mode leads back to its radio.
    modes_ = new QButtonGroup(this);
    // Hands back the row with only the radio in it; the blocks below add the texts and buttons
    // beside it.
    const auto radioRow = [&](std::int64_t mode) {
        auto* row = new QHBoxLayout;
        row->setContentsMargins(m.gap, 0, m.gap, 0);
        row->setSpacing(m.gap);
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("repeatMode%1").arg(mode));
        modes_->addButton(radio, int(mode));
        row->addWidget(radio, 0, Qt::AlignTop);
        col->addLayout(row);
        return std::pair{row, radio};
    };
    // Once a day, every time, after the timeout, one interval apart.
    {
        auto [row, radio] = radioRow(Repeat::kOncePerDay);
        row->addWidget(rowText(say(rt::modeOnce), this, radio), 1);
    }
    {
        auto [row, radio] = radioRow(Repeat::kEveryTime);
        row->addWidget(rowText(say(rt::modeEveryTime), this, radio), 1);
    }
    {
        auto [row, radio] = radioRow(Repeat::kAfterTimeout);
        auto* line = new QVBoxLayout;
        line->setSpacing(kPieceGap);
        line->addWidget(rowText(say(rt::modeTimeoutBefore), this, radio));
        auto* rest = new QHBoxLayout;
        rest->setSpacing(kPieceGap);
        // Made without text: refresh() writes the stored length on it, and likewise on the
        // interval's button.
        timeout_ = page::button(th, QString(), this);
        timeout_->setObjectName(QStringLiteral("repeatTimeout"));
        rest->addWidget(timeout_);
        rest->addStretch(1);
        line->addLayout(rest);
        line->addWidget(rowText(say(rt::modeTimeoutAfter), this, radio));
        row->addLayout(line, 1);
    }
    {
        auto [row, radio] = radioRow(Repeat::kEveryInterval);
        auto* line = new QVBoxLayout;
        line->setSpacing(kPieceGap);
        line->addWidget(rowText(say(rt::modeIntervalAs), this, radio));
        auto* rest = new QHBoxLayout;
        rest->setSpacing(kPieceGap);
        interval_ = page::button(th, QString(), this);
        interval_->setObjectName(QStringLiteral("repeatInterval"));
        rest->addWidget(interval_);
        info_ = page::barButton(iconIcon(Icon::info, th.accent, m.iconButton - 8), QString(),
                                QStringLiteral("repeatRangeInfo"), this);
        rest->addWidget(info_, 0, Qt::AlignVCenter);
        rest->addStretch(1);
        line->addLayout(rest);
        line->addWidget(rowText(say(rt::modeIntervalBetween) + u' ' + say(rt::modeIntervalRun), this, radio));
        row->addLayout(line, 1);
    }
    col->addStretch(1);

    // idClicked comes from a click and not from setChecked(), so refresh() can set the radios
    // without writing the mode back.
    connect(modes_, &QButtonGroup::idClicked, this, [this](int mode) {
        program_->repeat.mode = mode;
        refresh();
    });
    connect(timeout_, &QPushButton::clicked, this, &RepeatInDayTab::pickTimeout);
    connect(interval_, &QPushButton::clicked, this, &RepeatInDayTab::pickInterval);
    connect(info_, &QPushButton::clicked, this,
            [this] { openDialog<DetailsDialog>(this, say(rt::warningTitle), say(rt::needsRange)); });
    refresh();
}

// The cast holds because radioRow puts nothing but QRadioButtons into the group. An id without a
// button gives null.
QRadioButton* RepeatInDayTab::radio(std::int64_t mode) const {
    return static_cast<QRadioButton*>(modes_->button(int(mode)));
}

void RepeatInDayTab::refresh() {
    const Repeat& r = program_->repeat;
    // Counts through the ids the four rows were given, so the Repeat constants have to be 0 to 3;
    // a number without a radio would be used here as a null pointer.
    for (std::int64_t mode = 0; mode < 4; ++mode) {
        QRadioButton* b = radio(mode);
        const QSignalBlocker quiet(b);
        // An exclusive group ignores the unchecking of its checked radio. Going from mode 1 to 2,
        // the false for radio 1 changes nothing, and the true for radio 2 then clears it.
        b->setChecked(r.mode == mode);
    }
    // A mode the rule holds outside the four leaves every radio clear.
    if (r.mode < 0 || r.mode > 3) {
        // Exclusivity is lifted for the clearing, as the group would otherwise keep its last radio
        // checked. A stored mode of 7 matches none in the loop above and needs this step; the rule
        // itself keeps the 7.
        modes_->setExclusive(false);
        for (QAbstractButton* b : modes_->buttons()) b->setChecked(false);
        modes_->setExclusive(true);
    }
    timeout_->setText(durationOf(r.timeout));
    interval_->setText(durationOf(r.interval));
    // The interval mode can be picked only while the program has a range time condition. A rule
    // already in that mode keeps it: the radio stays checked but disabled, and the info button
    // appears to explain why.
    const bool range = program_->hasRangeTimeCondition();
    radio(Repeat::kEveryInterval)->setEnabled(range);
    interval_->setEnabled(range);
    info_->setVisible(!range);
}

void RepeatInDayTab::pickTimeout() {
    pickSeconds(&Repeat::timeout, PersianTimePickerDialog::Options{.hasHour = false});
}

// The limit of two hours lies in the picker's options; pickSeconds stores what the picker hands
// back.
void RepeatInDayTab::pickInterval() {
    pickSeconds(&Repeat::interval, PersianTimePickerDialog::Options{.maxTime = Time::fromMilliseconds(2 * Time::kHour)});
}

// Serves both lengths through a pointer to the member of Repeat. A stored 90 opens the picker at
// 90000 ms, and a picked 150000 ms is stored as 150; the division drops any part of a second.
void RepeatInDayTab::pickSeconds(std::int64_t Repeat::*field, const PersianTimePickerDialog::Options& wheels) {
    auto time = std::make_shared<Time>(Time::fromMilliseconds(program_->repeat.*field * 1000));
    // The tab may be gone by the time the picker answers. The QPointer is null then, and the
    // choice is dropped.
    const QPointer<RepeatInDayTab> self(this);
    openDialog<PersianTimePickerDialog>(
        this,
        [self, field](Time& chosen) {
            if (!self) return;
            self->program_->repeat.*field = chosen.convertToMilliseconds() / 1000;
            self->refresh();
        },
        time, wheels);
}

// ---------------------------------------------------------------- the days

RepeatCustomTab::RepeatCustomTab(std::shared_ptr<SmartScenario> program, QWidget* parent)
    : QWidget(parent), program_(std::move(program)) {
    setObjectName(QStringLiteral("repeatCustomTab"));
    const ThemeManager& th = DialogOverlay::theme();
    setPalette(th.palette());
    auto* col = page::column(this, 0, QMargins(0, m.gap, 0, 0));

    auto* typeRow = centredRow(col);
    typeRow->addWidget(page::plainLabel(say(rt::repeatTitle), this, {.points = m.bodyPt}));
    type_ = dropDown(this, QStringLiteral("repeatTypeBox"));
    for (ScenarioRepeatType type : kTypes) type_->addItem(repeatTypeText(type));
    typeRow->addWidget(type_);
    typeRow->addStretch(1);
    col->addSpacing(15);

    // The pages are added below in the order of kTypes, since refresh() selects the page by the
    // type's index there.
    sections_ = new QStackedWidget(this);
    col->addWidget(sections_, 1);
    col->addSpacing(m.gap);

    // No rule: nothing.
    auto* none = new QWidget(sections_);
    none->setObjectName(QStringLiteral("repeatNoneSection"));
    sections_->addWidget(none);

    // Every n days from a start date.
    auto* daily = new QWidget(sections_);
    daily->setObjectName(QStringLiteral("repeatDailySection"));
    auto* dailyCol = page::column(daily, m.gap, QMargins());
    auto* periodRow = centredRow(dailyCol);
    periodRow->addWidget(page::plainLabel(say(rt::typeDaily), daily, {.points = m.bodyPt}));
    period_ = dropDown(daily, QStringLiteral("repeatPeriodBox"));
    // Entry 0 is one day and entry 29 is thirty. The handler and refresh() both convert by
    // position, so the list has to start at 1 and have no gaps.
    for (std::int64_t n = 1; n <= 30; ++n) period_->addItem(dayPeriodText(n), qlonglong(n));
    periodRow->addWidget(period_);
    periodRow->addStretch(1);
    auto* startRow = centredRow(dailyCol);
    startRow->addWidget(page::plainLabel(say(rt::startFrom), daily, {.points = m.bodyPt}));
    start_ = page::button(th, QString(), daily);
    start_->setObjectName(QStringLiteral("repeatStartDate"));
    startRow->addWidget(start_);
    startRow->addStretch(1);
    dailyCol->addStretch(1);
    sections_->addWidget(daily);

    // Week days.
    auto* weekDays = new QWidget(sections_);
    weekDays->setObjectName(QStringLiteral("repeatWeekSection"));
    auto* weekCol = page::column(weekDays, 0, QMargins(m.gap, 0, m.gap, 0));
    // The callback stores the new mask and needs no refresh(), as no other widget on this tab
    // shows the days.
    week_ = new WeekView(Qt::Horizontal, true, int(program_->repeat.days), th,
                         [this](int mask) { program_->repeat.days = mask; }, weekDays);
    week_->setObjectName(QStringLiteral("repeatWeekDays"));
    week_->setFixedHeight(kWeekHeight);
    weekCol->addWidget(week_);
    weekCol->addStretch(1);
    sections_->addWidget(weekDays);

    // Listed dates.
    auto* dates = new QScrollArea(sections_);
    dates->setObjectName(QStringLiteral("repeatDatesSection"));
    dates->setFrameShape(QFrame::NoFrame);
    dates->setWidgetResizable(true);
    dates->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    dates->viewport()->setAutoFillBackground(false);
    dates->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* datesBody = new QWidget(dates);
    datesBody->setObjectName(QStringLiteral("repeatDates"));
    datesBody->setAttribute(Qt::WA_StyledBackground);
    datesBody->setStyleSheet(QStringLiteral("#repeatDates{background:transparent;}"));
    auto* datesCol = page::column(datesBody, 0, QMargins());
    addDate_ = page::button(th, say(rt::addDate), datesBody);
    addDate_->setObjectName(QStringLiteral("repeatAddDate"));
    datesCol->addWidget(addDate_, 0, Qt::AlignHCenter);
    // The date rows get a layout of their own, so fillDates() can empty it without touching the
    // button above.
    dateRows_ = new QVBoxLayout;
    dateRows_->setSpacing(0);
    datesCol->addLayout(dateRows_);
    datesCol->addStretch(1);
    dates->setWidget(datesBody);
    sections_->addWidget(dates);

    // activated is sent for the user's choice and not for setCurrentIndex(), so refresh() can move
    // the drop-downs without changing the rule.
    connect(type_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(kTypes.size())) return;
        // Only the type changes. The period, start, week days and dates stay in the rule, so going
        // back to an earlier type shows its settings again.
        program_->repeat.repeatType = kTypes[std::size_t(index)];
        refresh();
    });
    connect(period_, &QComboBox::activated, this, [this](int index) {
        program_->repeat.everySomeDays = index + 1;
        refresh();
    });
    connect(start_, &QPushButton::clicked, this, &RepeatCustomTab::pickStart);
    connect(addDate_, &QPushButton::clicked, this, &RepeatCustomTab::addDate);
    refresh();
}

// A startTime of 0 stands for none chosen; the moment the tab was first shown is offered in its
// place, without being stored.
std::int64_t RepeatCustomTab::shownStartTime() const {
    return program_->repeat.startTime != 0 ? program_->repeat.startTime : openedAt_;
}

// Makes the offered start the stored one when the user confirms without picking a date. If this
// tab was not shown, openedAt_ is still 0 and the start stays unset.
void RepeatCustomTab::keepStartTime() {
    if (program_->repeat.startTime == 0) program_->repeat.startTime = openedAt_;
}

void RepeatCustomTab::showEvent(QShowEvent* e) {
    // Taken at the first showing only, so coming back to the tab does not move the offered start.
    // The constructor's refresh() ran before this value existed, hence another one now.
    if (openedAt_ == 0) {
        openedAt_ = Clock::nowMs();
        refresh();
    }
    QWidget::showEvent(e);
}

QWidget* RepeatCustomTab::section() const { return sections_->currentWidget(); }

void RepeatCustomTab::refresh() {
    const Repeat& r = program_->repeat;
    const auto at = std::find(kTypes.begin(), kTypes.end(), r.repeatType);
    // A type outside kTypes is shown as the first entry, but the stored value stays as it is until
    // the user chooses one.
    const int index = at == kTypes.end() ? 0 : int(at - kTypes.begin());
    type_->setCurrentIndex(index);
    sections_->setCurrentIndex(index);
    // Clamped for display only: a stored 45 shows the entry for 30 days, a 0 the entry for 1, and
    // the rule keeps its number until an entry is chosen.
    period_->setCurrentIndex(int(std::clamp<std::int64_t>(r.everySomeDays, 1, 30) - 1));
    const std::int64_t start = shownStartTime();
    // With neither a stored start nor an opening time yet, the button asks for a date rather than
    // showing one made from 0.
    start_->setText(start < 1 ? say(rt::selectDate) : persianDateText(start));
    week_->setMask(int(r.days));
    fillDates();
}

void RepeatCustomTab::fillDates() {
    const ThemeManager& th = DialogOverlay::theme();
    // The parent of a delete button is its row. Deletion waits for the event loop, so the old row
    // is hidden at once, or it would show for a moment among the new ones.
    for (QPushButton* b : dateDeletes_) {
        b->parentWidget()->hide();
        b->parentWidget()->deleteLater();
    }
    // These pointers lead into rows that are about to go, so they are dropped here. The loop that
    // follows frees only the layout's items, which do not own the widgets.
    dateTitles_.clear();
    dateDeletes_.clear();
    while (QLayoutItem* it = dateRows_->takeAt(0)) delete it;
    QWidget* body = addDate_->parentWidget();
    const std::vector<std::int64_t> list = program_->repeat.dateList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto* row = new QWidget(body);
        row->setObjectName(QStringLiteral("repeatDateRow"));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(5, 5, 5, 5);
        line->setSpacing(m.gap);
        auto* remove = page::barButton(lineIcon(LineIcon::trash, th.errorColor, m.smallIcon + 6), QString(),
                                       QStringLiteral("repeatDeleteDate"), row);
        line->addWidget(remove);
        auto* title = page::plainLabel(dayOfYearText(list[i]), row, {.points = m.bodyPt});
        line->addWidget(title, 1);
        dateRows_->addWidget(row);
        dateTitles_.push_back(title);
        dateDeletes_.push_back(remove);
        // The handler keeps the day and not the row's index, so it removes the right entry
        // whatever the list looks like by then.
        const std::int64_t day = list[i];
        connect(remove, &QPushButton::clicked, this, [this, day] {
            auto& dl = program_->repeat.dateList;
            // Takes out every equal entry, so a day that a stored list holds twice disappears with
            // one press.
            dl.erase(std::remove(dl.begin(), dl.end(), day), dl.end());
            // refresh() takes apart the row whose button is still reporting its click, so it is
            // queued to run after this handler has returned.
            QMetaObject::invokeMethod(this, &RepeatCustomTab::refresh, Qt::QueuedConnection);
        });
    }
}

void RepeatCustomTab::pickStart() {
    const std::int64_t start = shownStartTime();
    const QDate today = Clock::now().toLocalTime().date();
    // The picker opens on the start the button shows, turned into a local day, or on today when
    // there is none.
    const QDate initial = start > 0 ? QDateTime::fromMSecsSinceEpoch(start).toLocalTime().date() : today;
    const QPointer<RepeatCustomTab> self(this);
    openDialog<PersianDatePickerDialog>(this, initial, RepeatDialog::firstDay(), RepeatDialog::lastDay(),
                                        [self](QDate day) {
                                            if (!self) return;
                                            // Stored as local midnight of the picked day, in
                                            // milliseconds since the epoch, while a start taken
                                            // from openedAt_ keeps its time of day.
                                            self->program_->repeat.startTime =
                                                QDateTime(day, QTime(0, 0)).toMSecsSinceEpoch();
                                            self->refresh();
                                        });
}

void RepeatCustomTab::addDate() {
    const QPointer<RepeatCustomTab> self(this);
    openDialog<PersianDatePickerDialog>(this, Clock::now().toLocalTime().date(), RepeatDialog::firstDay(),
                                        RepeatDialog::lastDay(), [self](QDate day) {
                                            if (!self) return;
                                            auto& dl = self->program_->repeat.dateList;
                                            // A listed date is kept as its day number in the
                                            // Gregorian year, without the year: 1 February is 32,
                                            // and 1 March is 60, or 61 in a leap year.
                                            const std::int64_t d = day.dayOfYear();
                                            // A day already listed is not added again, and new
                                            // ones go to the end, so the rows stand in the order
                                            // of picking and not of the calendar.
                                            if (std::find(dl.begin(), dl.end(), d) == dl.end()) dl.push_back(d);
                                            self->refresh();
                                        });
}

// ---------------------------------------------------------------- the dialog

QSize RepeatDialog::dialogSize(QSize window) {
    // For a window of 700 × 900 this asks for 350 × 720; from a width of 800 on, the 400 cap
    // holds.
    return {capped(window.width(), 0.5, 400), capped(window.height(), 0.8, 800)};
}

// Together with lastDay() this bounds both date pickers to the Persian year that holds today. It
// is worked out at each call, so it follows the clock.
QDate RepeatDialog::firstDay() { return PersianDatePickerDialog::firstOfPersianYear(Clock::now().toLocalTime().date()); }

QDate RepeatDialog::lastDay() { return PersianDatePickerDialog::lastOfPersianYear(Clock::now().toLocalTime().date()); }

// Without a program the dialog edits a fresh SmartScenario, and onSave is given that one.
RepeatDialog::RepeatDialog(std::function<void(SmartScenario&)> onSave, std::shared_ptr<SmartScenario> program)
    : BaseDialogStructure({.title = say(rt::repeatTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      program_(program ? std::move(program) : std::make_shared<SmartScenario>()) {
    setObjectName(QStringLiteral("repeatDialog"));
    const ThemeManager& th = theme();
    done_ = page::barButton(lineIcon(LineIcon::check, th.textColor, m.iconButton - 6), QString(),
                            QStringLiteral("repeatDone"), this);
    leftBar()->addWidget(done_);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    pages_ = new QStackedWidget(content());
    inDay_ = new RepeatInDayTab(program_, pages_);
    custom_ = new RepeatCustomTab(program_, pages_);
    pages_->addWidget(inDay_);
    pages_->addWidget(custom_);
    col->addWidget(pages_, 1);

    auto* card = new QWidget(content());
    card->setObjectName(QStringLiteral("repeatTabsCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#repeatTabsCard{background:%1;border-radius:%2px;}")
                            .arg(ThemeManager::css(th.fieldBackground))
                            .arg(m.cardRadius));
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    tabs_ = new QTabBar(card);
    tabs_->setObjectName(QStringLiteral("repeatTabs"));
    tabs_->setExpanding(true);
    tabs_->setDrawBase(false);
    tabs_->setUsesScrollButtons(false);  // a narrow window elides the tabs' names
    tabs_->setElideMode(Qt::ElideRight);
    // The tabs that are not selected carry a transparent border of the same 2 pixels, so a name
    // does not shift when its tab is selected.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab{padding:%1px;border:none;border-bottom:2px solid transparent;color:%3;}"
                                        "QTabBar::tab:selected{border-bottom:2px solid %2;}")
                             .arg(m.gap)
                             .arg(ThemeManager::css(th.accent), ThemeManager::css(th.textColor)));
    tabs_->addTab(say(rt::inDayTab));
    tabs_->addTab(say(rt::dayRuleTab));
    cardRow->addWidget(tabs_, 1);
    col->addWidget(card);

    // Connected once both tabs exist, because adding the first one already changes the current
    // index. A tab's index is also its page's index, so the two have to be added in the same
    // order.
    connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
        // Each tab shows the rule as the other left it.
        if (index == 0) inDay_->refresh();
        else custom_->refresh();
        pages_->setCurrentIndex(index);
    });
    connect(done_, &QPushButton::clicked, this, [this, onSave = std::move(onSave)] {
        // Has to come before the save, so that the record handed to onSave already holds the start
        // the tab was showing.
        custom_->keepStartTime();
        // The closure holds its own shared pointer to the program and not the dialog, so the
        // record is still alive when onSave runs after closing.
        closeThen([onSave, program = program_] {
            if (onSave) onSave(*program);
        });
    });
}

}  // namespace mahal
