#include "ui/scenarios/backup_dialogs.h"

#include "core/clock.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_backups.h"
#include "core/log/categories.h"
#include "core/shown_name.h"
#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "model/session.h"
#include "model/user.h"
#include "services/account_client.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace bt = texts::backups;

constexpr int kRowIcon = 22;

// The entries a backup left out, by name: each name cut to 40 characters,
// the first three of them and "…" for more.
QString backupLeftOutText(const QStringList& names) {
    QStringList shown;
    for (const QString& n : names.mid(0, 3)) shown << shownName(n, 40);
    if (names.size() > 3) shown << QStringLiteral("…");
    return say(bt::entriesLeftOut).arg(shown.join(QStringLiteral(", ")));
}

Building* backupBuilding(const ShellContext& ctx, std::int64_t id) {
    User* user = userOf(ctx.engine.session);
    return user ? user->findBuilding(id) : nullptr;
}

QString entryName(const Json& entry) {
    const auto it = entry.find("name");
    if (it == entry.end() || !it->is_string()) return say(bt::noName);
    return QString::fromStdString(it->get<std::string>());
}

// A mark at the end of a row: a check, a failure sign, or nothing.
void setMark(QLabel* mark, std::optional<bool> ok) {
    const ThemeManager& t = DialogOverlay::theme();
    if (!ok) {
        mark->clear();
        mark->hide();
        return;
    }
    const LineIcon icon = *ok ? LineIcon::check : LineIcon::error;
    const QColor colour = *ok ? t.backupEntryDone : t.backupEntryFailed;
    mark->setPixmap(lineIcon(icon, colour, kRowIcon).pixmap(kRowIcon, kRowIcon));
    mark->show();
}

QLabel* markLabel(QWidget* parent, const QString& name) {
    auto* mark = new QLabel(parent);
    mark->setObjectName(name);
    mark->setFixedSize(kRowIcon, kRowIcon);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    return mark;
}

// A scroll area of rows, its body laid out top-down.
QVBoxLayout* scrolledRows(QVBoxLayout* into, const QString& name, int height) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    if (height > 0) scroll->setFixedHeight(height);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(m.rowGap);
    rows->addStretch(1);
    scroll->setWidget(body);
    into->addWidget(scroll);
    return rows;
}

QPushButton* rowButton(QWidget* parent, const QString& name) {
    return page::rowButton(DialogOverlay::theme(), parent, name, m.gap);
}

QLabel* rowText(const QString& text, QWidget* row) {
    auto* l = page::plainLabel(text, row, {.color = DialogOverlay::theme().textColor});
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

}  // namespace

void openScenarioProgramBackups(ShellContext& ctx, BackupRestoreMode mode, Building& building, QWidget* owner,
                                std::function<void()> onRestored) {
    openDialog<ScenarioProgramBackupRestoreDialog>(owner, ctx, mode, building, std::move(onRestored));
}

// ------------------------------------------------------------------ the list

ScenarioProgramBackupRestoreDialog::ScenarioProgramBackupRestoreDialog(ShellContext& ctx, BackupRestoreMode mode,
                                                                       Building& building,
                                                                       std::function<void()> onRestored)
    : AutoHeightDialog(say(bt::listTitle) + say(mode == BackupRestoreMode::Scenario ? bt::ofScenarios : bt::ofPrograms),
                       kWidth),
      ctx_(ctx), mode_(mode), buildingId_(building.id), onRestored_(std::move(onRestored)) {
    setObjectName(QStringLiteral("backupListDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    if (building.isEmployee()) {
        auto* toggles = new QHBoxLayout;
        toggles->setSpacing(0);
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        auto toggle = [&](const Tr& text, const char* name, BackupRestoreEmployeeMode value) {
            auto* b = page::button(t, say(text), content());
            b->setObjectName(QString::fromLatin1(name));
            b->setCheckable(true);
            b->setChecked(value == employee_);
            group->addButton(b);
            toggles->addWidget(b, 1);
            connect(b, &QPushButton::clicked, this, [this, value] {
                setEmployeeMode(value);
                paintToggles();
            });
            return b;
        };
        userToggle_ = toggle(bt::userFolder, "backupUserFolder", BackupRestoreEmployeeMode::User);
        employeeToggle_ = toggle(bt::employeeFolder, "backupEmployeeFolder", BackupRestoreEmployeeMode::Employee);
        paintToggles();
        col->addLayout(toggles);
    }
    newBackup_ = page::button(t, QString(), content());
    newBackup_->setObjectName(QStringLiteral("newBackup"));
    page::iconAndText(newBackup_, t, LineIcon::cloudUpload, m.smallIcon + 4, say(bt::newBackup), m.tight);
    connect(newBackup_, &QPushButton::clicked, this, &ScenarioProgramBackupRestoreDialog::openMake);
    col->addWidget(newBackup_);

    body_ = new QStackedWidget(content());
    auto* busyPage = new QWidget;
    auto* busyBox = page::column(busyPage, 0, QMargins(0, m.gap, 0, m.gap));
    busyBox->addWidget(new BusyIndicator(m.busyBlock, t.busyColor, busyPage), 0, Qt::AlignCenter);
    body_->addWidget(busyPage);
    listPage_ = new QWidget;
    auto* listBox = page::column(listPage_, m.tight, QMargins());
    listBox->addWidget(page::plainLabel(say(bt::listHeading), listPage_, {.bold = true}));
    // At most a handful: the server keeps five.
    rowsBox_ = new QVBoxLayout;
    rowsBox_->setSpacing(m.rowGap);
    rowsBox_->addStretch(1);
    listBox->addLayout(rowsBox_);
    body_->addWidget(listPage_);
    empty_ = page::plainLabel(say(bt::noBackups), nullptr, {.align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("noBackups"));
    body_->addWidget(empty_);
    col->addWidget(body_);

    messageTimer_.setTimerType(Qt::PreciseTimer);
    messageTimer_.setSingleShot(true);
    connect(&messageTimer_, &QTimer::timeout, this, &ScenarioProgramBackupRestoreDialog::messageTick);
    loadData();
}

void ScenarioProgramBackupRestoreDialog::paintToggles() {
    const ThemeManager& t = theme();
    for (QAbstractButton* b : {userToggle_, employeeToggle_}) {
        ButtonStyle style = t.simpleButtonStyle;
        if (b->isChecked()) {
            style.background = t.primaryBackground;
            style.foreground = t.primaryText;
        }
        t.applyButton(b, style);
    }
}

Building* ScenarioProgramBackupRestoreDialog::building() const { return backupBuilding(ctx_, buildingId_); }

QString ScenarioProgramBackupRestoreDialog::folder() const { return backupFolder(mode_, employee_); }

void ScenarioProgramBackupRestoreDialog::setLoading(bool on) {
    loading_ = on;
    if (on) body_->setCurrentIndex(0);
}

void ScenarioProgramBackupRestoreDialog::setEmployeeMode(BackupRestoreEmployeeMode mode) {
    if (mode == employee_) return;
    employee_ = mode;
    loadData();
}

void ScenarioProgramBackupRestoreDialog::loadData() {
    setLoading(true);
    const int generation = ++generation_;
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    backup_requests::list(ctx_.account(), buildingId_, folder(), [self, generation](std::optional<QStringList> files) {
        if (!self || generation != self->generation_) return;
        // A failed or refused reply shows the empty text rather than turning for good.
        self->showFiles(files.value_or(QStringList()));
    });
}

void ScenarioProgramBackupRestoreDialog::showFiles(const QStringList& files) {
    files_ = files;
    loading_ = false;
    qDeleteAll(rows_);
    rows_.clear();
    deletes_.clear();
    if (files_.isEmpty()) {
        body_->setCurrentWidget(empty_);
        return;
    }
    const ThemeManager& t = theme();
    int i = 0;
    for (const QString& name : files_) {
        QPushButton* row = rowButton(listPage_, QStringLiteral("backupRow%1").arg(i));
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        auto* icon = new QLabel(row);
        icon->setPixmap(lineIcon(LineIcon::archive, t.textColor, kRowIcon).pixmap(kRowIcon, kRowIcon));
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        line->addWidget(icon);
        line->addWidget(rowText(backupDateText(name), row), 1);
        auto* remove = new QPushButton(row);
        remove->setObjectName(QStringLiteral("backupDelete%1").arg(i));
        remove->setFlat(true);
        remove->setIcon(lineIcon(LineIcon::trash, t.errorColor, m.smallIcon + 4));
        remove->setIconSize(QSize(m.smallIcon + 4, m.smallIcon + 4));
        remove->setFixedSize(m.iconButton, m.iconButton);
        remove->setCursor(Qt::PointingHandCursor);
        line->addWidget(remove);
        connect(row, &QPushButton::clicked, this, [this, name] { fetch(name); });
        connect(remove, &QPushButton::clicked, this, [this, name] { askDelete(name); });
        rowsBox_->insertWidget(rowsBox_->count() - 1, row);
        rows_ << row;
        deletes_ << remove;
        ++i;
    }
    body_->setCurrentWidget(listPage_);
}

void ScenarioProgramBackupRestoreDialog::openMake() {
    if (files_.size() >= kBackupLimit) {
        ctx_.engine.messages->display(say(bt::limitTitle), say(bt::limitText));
        return;
    }
    Building* b = building();
    if (!b) return;
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    openDialog<ScenarioProgramBackupMakeDialog>(this, ctx_, mode_, employee_, *b, [self] {
        if (!self) return;
        self->loadData();
        self->messageDueMs_ = Clock::nowMs() + kStoredMessageDelayMs;
        self->messageTimer_.start(int(kStoredMessageDelayMs));
    });
}

void ScenarioProgramBackupRestoreDialog::messageTick() {
    if (messageDueMs_ == 0) return;
    const qint64 left = messageDueMs_ - Clock::nowMs();
    if (left > 0) {
        messageTimer_.start(int(left));
        return;
    }
    messageDueMs_ = 0;
    ctx_.engine.messages->display(QString(), say(bt::stored));
}

void ScenarioProgramBackupRestoreDialog::askDelete(const QString& name) {
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    openDialog<ConfirmationDialog>(this, say(bt::deleteQuestion), [self, name](bool ok) {
        if (!ok || !self) return;
        self->setLoading(true);
        const int generation = ++self->generation_;
        backup_requests::remove(self->ctx_.account(), self->buildingId_, self->folder(), name,
                                [self, generation](backup_requests::Removed r) {
                                    if (!self || generation != self->generation_) return;
                                    if (!r.ok) {
                                        self->showFiles(self->files_);
                                        self->ctx_.engine.messages->display(QString(), say(bt::deleteFailed));
                                        return;
                                    }
                                    if (r.files)
                                        self->showFiles(*r.files);
                                    else
                                        self->loadData();  // taken, but the reply says nothing of what is left
                                    self->ctx_.engine.messages->display(QString(), say(bt::deleted));
                                });
    });
}

void ScenarioProgramBackupRestoreDialog::fetch(const QString& name) {
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    backup_requests::fetch(ctx_.account(), buildingId_, folder(), name, [self](std::optional<QByteArray> bytes) {
        if (!self) return;
        const std::optional<std::vector<Json>> entries = bytes ? decodeBackup(*bytes) : std::nullopt;
        if (!entries) {
            self->ctx_.engine.messages->display(QString(), say(bt::unreadable));
            return;
        }
        Building* b = self->building();
        if (!b) return;
        openDialog<ScenarioProgramRestoreReviewDialog>(self.data(), self->ctx_, *b, self->mode_, *entries, [self] {
            if (!self) return;
            auto done = self->onRestored_;
            self->closeThen([done] {
                if (done) done();
            });
        });
    });
}

// ------------------------------------------------------------ making a backup

ScenarioProgramBackupMakeDialog::ScenarioProgramBackupMakeDialog(ShellContext& ctx, BackupRestoreMode mode,
                                                                 BackupRestoreEmployeeMode employee, Building& building,
                                                                 std::function<void()> onStored)
    : AutoHeightDialog(say(bt::makeTitle), kWidth), ctx_(ctx), mode_(mode), employee_(employee),
      buildingId_(building.id), onStored_(std::move(onStored)) {
    setObjectName(QStringLiteral("backupMakeDialog"));
    const ThemeManager& t = theme();
    save_ = page::primaryButton(t, say(bt::save), this);
    save_->setObjectName(QStringLiteral("backupSave"));
    auto* saveLine = new QHBoxLayout(save_);
    saveLine->setContentsMargins(0, 0, 0, 0);
    saveBusy_ = new BusyIndicator(m.busyInline, t.primaryText, save_);
    saveBusy_->hide();
    saveLine->addWidget(saveBusy_, 0, Qt::AlignCenter);
    leftBar()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, &ScenarioProgramBackupMakeDialog::saveSelectedBackup);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto* card = new QHBoxLayout;
    card->setSpacing(m.gap);
    selectAll_ = page::button(t, QString(), content());
    selectAll_->setObjectName(QStringLiteral("backupSelectAll"));
    page::iconAndText(selectAll_, t, LineIcon::selectAll, m.smallIcon, say(bt::selectAll), m.tight);
    clearAll_ = page::button(t, QString(), content());
    clearAll_->setObjectName(QStringLiteral("backupClearAll"));
    page::iconAndText(clearAll_, t, LineIcon::deselectAll, m.smallIcon, say(bt::clearAll), m.tight);
    card->addWidget(selectAll_, 1);
    card->addWidget(clearAll_, 1);
    col->addLayout(card);
    connect(selectAll_, &QPushButton::clicked, this, [this] {
        if (saving_) return;
        selected_ = ids_;
        refresh();
    });
    connect(clearAll_, &QPushButton::clicked, this, [this] {
        if (saving_) return;
        selected_.clear();
        refresh();
    });
    progress_ = page::plainLabel(QString(), content(), {.color = t.captionColor, .align = Qt::AlignCenter});
    progress_->setObjectName(QStringLiteral("backupProgress"));
    progress_->hide();
    col->addWidget(progress_);
    rowsBox_ = scrolledRows(col, QStringLiteral("backupEntries"), kListHeight);
    rebuildRows();
}

void ScenarioProgramBackupMakeDialog::rebuildRows() {
    for (QCheckBox* c : checks_) delete c->parentWidget();
    checks_.clear();
    marks_.clear();
    ids_.clear();
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    auto add = [&](const QString& id, const QString& name, bool loaded) {
        const int i = int(ids_.size());
        QPushButton* row = rowButton(nullptr, QStringLiteral("backupEntry%1").arg(i));
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("backupEntryCheck%1").arg(i));
        line->addWidget(check);
        line->addWidget(rowText(name, row), 1);
        QLabel* mark = markLabel(row, QStringLiteral("backupEntryLoaded%1").arg(i));
        setMark(mark, loaded ? std::optional<bool>(true) : std::nullopt);
        line->addWidget(mark);
        auto flip = [this, id] {
            if (saving_) return;
            if (selected_.contains(id))
                selected_.removeAll(id);
            else
                selected_ << id;
            refresh();
        };
        connect(check, &QCheckBox::clicked, this, flip);
        connect(row, &QPushButton::clicked, this, flip);
        rowsBox_->insertWidget(rowsBox_->count() - 1, row);
        ids_ << id;
        checks_ << check;
        marks_ << mark;
    };
    if (mode_ == BackupRestoreMode::Scenario) {
        for (const auto& s : b->scenarios)
            if (s) add(s->id, s->name, s->loaded);
    } else {
        for (const auto& p : b->smartScenarios)
            if (p) add(p->id, p->name, p->loaded);
    }
    refresh();
}

void ScenarioProgramBackupMakeDialog::refresh() {
    Building* b = backupBuilding(ctx_, buildingId_);
    for (int i = 0; i < checks_.size(); ++i) {
        checks_[i]->setChecked(selected_.contains(ids_[i]));
        checks_[i]->setEnabled(!saving_);
        checks_[i]->parentWidget()->setEnabled(!saving_);
        bool loaded = false;
        if (b && mode_ == BackupRestoreMode::Scenario) {
            for (const auto& s : b->scenarios)
                if (s && s->id == ids_[i]) loaded = s->loaded;
        } else if (b) {
            for (const auto& p : b->smartScenarios)
                if (p && p->id == ids_[i]) loaded = p->loaded;
        }
        setMark(marks_[i], loaded ? std::optional<bool>(true) : std::nullopt);
    }
    save_->setEnabled(!saving_ && !selected_.isEmpty());
}

void ScenarioProgramBackupMakeDialog::setSaving(bool on) {
    saving_ = on;
    save_->setText(on ? QString() : say(bt::save));
    saveBusy_->setVisible(on);
    if (!on) progress_->hide();
    refresh();
}

void ScenarioProgramBackupMakeDialog::saveSelectedBackup() {
    if (saving_ || selected_.isEmpty()) return;
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    if (!b->getDevice()) {
        // Nothing could be read, and a backup of bare list entries would
        // overwrite the board's files when restored.
        bool allLoaded = true;
        if (mode_ == BackupRestoreMode::Scenario) {
            for (const auto& s : b->scenarios)
                if (s && selected_.contains(s->id) && !s->loaded) allLoaded = false;
        } else {
            for (const auto& p : b->smartScenarios)
                if (p && selected_.contains(p->id) && !p->loaded) allLoaded = false;
        }
        if (!allLoaded) {
            ctx_.engine.messages->display(QString(), say(bt::noMainBoard));
            return;
        }
    }
    setSaving(true);
    delete collector_;
    collector_ = new BackupCollector(*b, mode_, selected_, this);
    QPointer<ScenarioProgramBackupMakeDialog> self(this);
    collector_->start(
        [self](int index, int count) {
            if (!self) return;
            self->progress_->setText(say(bt::readingEntry).arg(index).arg(count));
            self->progress_->show();
            self->refresh();
        },
        [self](BackupCollector::Result result) {
            if (!self) return;
            self->refresh();  // the entries read meanwhile show their marks
            if (!result.leftOut.isEmpty())
                self->ctx_.engine.messages->display(QString(), backupLeftOutText(result.leftOut));
            if (!result.file) {
                if (!result.leftOut.isEmpty() && result.failedEntry.isEmpty()) return self->setSaving(false);
                self->setSaving(false);
                if (!result.failedEntry.isEmpty())
                    self->ctx_.engine.messages->display(
                        say(bt::storeFailed),
                        say(bt::entryNotReadBefore) + result.failedEntry + say(bt::entryNotReadAfter));
                else
                    self->ctx_.engine.messages->display(QString(), say(bt::storeFailed));
                return;
            }
            self->progress_->hide();
            backup_requests::store(self->ctx_.account(), self->buildingId_, backupFolder(self->mode_, self->employee_),
                                   backupHistoryCount(self->employee_), *result.file, [self](bool ok) {
                                       if (!self) return;
                                       self->setSaving(false);
                                       if (!ok) {
                                           self->ctx_.engine.messages->display(QString(), say(bt::storeFailed));
                                           return;
                                       }
                                       auto done = self->onStored_;
                                       self->closeThen([done] {
                                           if (done) done();
                                       });
                                   });
        });
}

// ------------------------------------------------------------------ the review

ScenarioProgramRestoreReviewDialog::ScenarioProgramRestoreReviewDialog(ShellContext& ctx, Building& building,
                                                                       BackupRestoreMode mode,
                                                                       std::vector<Json> entries,
                                                                       std::function<void()> onRestored)
    : BaseDialogStructure(
          {.title = say(bt::reviewTitle) +
                    say(mode == BackupRestoreMode::Scenario ? bt::reviewScenarios : bt::reviewPrograms),
           .portraitSize = [](QSize w) { return QSize(capped(w.width(), 0.95, 450), capped(w.height(), 0.85, 800)); },
           .landscapeSize = [](QSize w) { return QSize(capped(w.width(), 0.9, 450), capped(w.height(), 0.85, 800)); }}),
      ctx_(ctx), buildingId_(building.id), mode_(mode), onRestored_(std::move(onRestored)) {
    setObjectName(QStringLiteral("backupReviewDialog"));
    const ThemeManager& t = theme();
    for (Json& e : entries) {
        BackupRestorer::Entry entry;
        entry.object = std::move(e);
        // An entry that names no board file is shown, never written.
        entry.enabled = entry.restorable();
        entries_.push_back(std::move(entry));
    }
    restore_ = page::primaryButton(t, say(bt::restore), this);
    restore_->setObjectName(QStringLiteral("backupRestore"));
    leftBar()->addWidget(restore_);
    connect(restore_, &QPushButton::clicked, this, &ScenarioProgramRestoreReviewDialog::saveScenarios);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    failure_ = page::plainLabel(QString(), content(), {.color = t.errorColor, .align = Qt::AlignCenter, .wrap = true});
    failure_->setObjectName(QStringLiteral("backupRestoreFailure"));
    failure_->hide();
    col->addWidget(failure_);
    QVBoxLayout* rows = scrolledRows(col, QStringLiteral("backupReviewRows"), 0);
    for (int i = 0; i < int(entries_.size()); ++i) {
        QPushButton* row = rowButton(nullptr, QStringLiteral("reviewRow%1").arg(i));
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("reviewCheck%1").arg(i));
        line->addWidget(check);
        QLabel* name = rowText(entryName(entries_[std::size_t(i)].object), row);
        line->addWidget(name, 1);
        auto* busy = new BusyIndicator(m.busyInline, t.busyColor, row);
        busy->hide();
        line->addWidget(busy);
        QLabel* mark = markLabel(row, QStringLiteral("reviewMark%1").arg(i));
        line->addWidget(mark);
        const bool restorable = entries_[std::size_t(i)].restorable();
        // Shown dimmed; its press does nothing.
        check->setEnabled(restorable);
        if (!restorable) name->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(t.captionColor)));
        connect(check, &QCheckBox::clicked, this, [this, i](bool on) { setEnabledAt(i, on); });
        connect(row, &QPushButton::clicked, this, [this, i] { setEnabledAt(i, !entries_[std::size_t(i)].enabled); });
        rows->insertWidget(rows->count() - 1, row);
        rows_ << row;
        checks_ << check;
        busy_ << busy;
        marks_ << mark;
        redrawRow(i);
    }
}

void ScenarioProgramRestoreReviewDialog::setEnabledAt(int row, bool on) {
    if (saving_ || !entries_[std::size_t(row)].restorable()) return;
    entries_[std::size_t(row)].enabled = on;
    redrawRow(row);
}

void ScenarioProgramRestoreReviewDialog::redrawRow(int row) {
    const BackupRestorer::Entry& e = entries_[std::size_t(row)];
    checks_[row]->setChecked(e.enabled);
    const bool written = e.uploaded, failed = e.failed;
    busy_[row]->setVisible(saving_ && e.enabled && !written && !failed);
    setMark(marks_[row], written ? std::optional<bool>(true) : failed ? std::optional<bool>(false) : std::nullopt);
}

void ScenarioProgramRestoreReviewDialog::saveScenarios() {
    if (saving_) return;
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    saving_ = true;
    restore_->setEnabled(false);
    failure_->hide();
    delete restorer_;
    restorer_ = new BackupRestorer(*b, mode_, &entries_, this);
    for (int i = 0; i < rows_.size(); ++i) redrawRow(i);
    QPointer<ScenarioProgramRestoreReviewDialog> self(this);
    restorer_->start(
        [self](int row) {
            if (self) self->redrawRow(row);
        },
        [self](int failed) {
            if (!self) return;
            self->saving_ = false;
            self->restore_->setEnabled(true);
            for (int i = 0; i < self->rows_.size(); ++i) self->redrawRow(i);
            if (failed == 0) {
                auto done = self->onRestored_;
                self->closeThen([done] {
                    if (done) done();
                });
                return;
            }
            int ticked = 0;
            for (const auto& e : self->entries_) ticked += e.enabled ? 1 : 0;
            self->failure_->setText(say(bt::entriesFailed).arg(failed).arg(ticked));
            self->failure_->show();
            self->ctx_.engine.messages->display(QString(), say(bt::entriesFailed).arg(failed).arg(ticked));
        });
}

}  // namespace mahal
