/*
 * Lists the stored backups of a building's scenes or programs and starts making, deleting and
 * restoring them. Every change of the list ends in showFiles, which rebuilds the rows from the
 * file names; loadData and askDelete show the busy page until their reply arrives. Both raise the
 * shared generation_, so only the reply to the latest of these requests is shown. Callbacks hold a
 * QPointer and stop if the dialog has gone. A press on a row runs from fetch through decoding to
 * the review dialog, whose success closes this list and then calls onRestored_.
 */
#include "ui/scenarios/backup_dialogs.h"

#include "ui/scenarios/backup_dialogs_internal.h"

#include "core/clock.h"
#include "model/building.h"
#include "services/account_client.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/widgets/busy_indicator.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QPointer>
#include <QStackedWidget>

namespace mahal {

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
            // The toggle matching employee_ starts checked, which is the user folder by default.
            // setChecked does not emit clicked, so this sends no request.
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
        // Must follow the creation of both toggles, as paintToggles uses them without a null
        // check.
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
    // The busy page must be added first: setLoading selects it by index 0.
    body_->addWidget(busyPage);
    listPage_ = new QWidget;
    auto* listBox = page::column(listPage_, m.tight, QMargins());
    listBox->addWidget(page::plainLabel(say(bt::listHeading), listPage_, {.bold = true}));
    // At most a handful: the server keeps five.
    rowsBox_ = new QVBoxLayout;
    rowsBox_->setSpacing(m.rowGap);
    // This stretch stays the last item of the box; showFiles inserts the rows in front of it.
    rowsBox_->addStretch(1);
    listBox->addLayout(rowsBox_);
    body_->addWidget(listPage_);
    // Created without a parent; the stacked widget takes ownership when it is added.
    empty_ = page::plainLabel(say(bt::noBackups), nullptr, {.align = Qt::AlignCenter, .wrap = true});
    empty_->setObjectName(QStringLiteral("noBackups"));
    body_->addWidget(empty_);
    col->addWidget(body_);

    messageTimer_.setTimerType(Qt::PreciseTimer);
    messageTimer_.setSingleShot(true);
    connect(&messageTimer_, &QTimer::timeout, this, &ScenarioProgramBackupRestoreDialog::messageTick);
    // Called last because it switches body_ to the busy page, so the pages must already exist.
    loadData();
}

// The checked toggle gets the primary colours on a copy of the simple style, so the theme's own
// style stays unchanged. Called after each click, since the colours are set here by hand.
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

// Callers test the result for null, as the building may be gone by the time a reply or a press
// arrives.
Building* ScenarioProgramBackupRestoreDialog::building() const { return backupBuilding(ctx_, buildingId_); }

QString ScenarioProgramBackupRestoreDialog::folder() const { return backupFolder(mode_, employee_); }

// Switching loading on also shows the busy page. Switching it off leaves the page alone, because
// showFiles picks between the rows and the empty text.
void ScenarioProgramBackupRestoreDialog::setLoading(bool on) {
    loading_ = on;
    if (on) body_->setCurrentIndex(0);
}

void ScenarioProgramBackupRestoreDialog::setEmployeeMode(BackupRestoreEmployeeMode mode) {
    // A click on the toggle that is already checked still emits clicked; returning here avoids a
    // needless request.
    if (mode == employee_) return;
    employee_ = mode;
    loadData();
}

void ScenarioProgramBackupRestoreDialog::loadData() {
    setLoading(true);
    // Each request takes the next number and its reply must still match. If the folder is switched
    // while request 3 is out, request 4 starts and the late reply 3 is dropped, so it cannot show
    // the other folder's files.
    const int generation = ++generation_;
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    backup_requests::list(ctx_.account(), buildingId_, folder(), [self, generation](std::optional<QStringList> files) {
        if (!self || generation != self->generation_) return;
        // A failed or refused reply shows the empty text rather than turning for good.
        self->showFiles(files.value_or(QStringList()));
    });
}

// Replaces all rows and ends the loading state. It also serves to leave the busy page when the
// list has not changed.
void ScenarioProgramBackupRestoreDialog::showFiles(const QStringList& files) {
    files_ = files;
    loading_ = false;
    // Each delete button is a child of its row and goes with it, so deletes_ is only cleared.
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
        // Lets a press on the icon reach the row button beneath it.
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
        // The name is captured by value, so the press does not depend on files_, which the next
        // reply replaces.
        connect(row, &QPushButton::clicked, this, [this, name] { fetch(name); });
        connect(remove, &QPushButton::clicked, this, [this, name] { askDelete(name); });
        // Inserting before the trailing stretch keeps the order of files_: with two rows present
        // the count is 3, so the next row goes to index 2.
        rowsBox_->insertWidget(rowsBox_->count() - 1, row);
        rows_ << row;
        deletes_ << remove;
        ++i;
    }
    body_->setCurrentWidget(listPage_);
}

void ScenarioProgramBackupRestoreDialog::openMake() {
    // Checked against the last list shown, before the make dialog opens, so the user does not
    // choose entries in vain.
    if (files_.size() >= kBackupLimit) {
        ctx_.engine.messages->display(say(bt::limitTitle), say(bt::limitText));
        return;
    }
    Building* b = building();
    if (!b) return;
    QPointer<ScenarioProgramBackupRestoreDialog> self(this);
    // Runs once the backup is stored: the list is asked for again and the stored message is
    // scheduled for kStoredMessageDelayMs later. A second backup stored within that time moves the
    // due time on, giving one message.
    openDialog<ScenarioProgramBackupMakeDialog>(this, ctx_, mode_, employee_, *b, [self] {
        if (!self) return;
        self->loadData();
        self->messageDueMs_ = Clock::nowMs() + kStoredMessageDelayMs;
        self->messageTimer_.start(int(kStoredMessageDelayMs));
    });
}

// A due time of 0 means no message is waiting. If the timer fires before Clock reaches the due
// time, it is started again for the rest: due at 5000 with the clock at 4990 waits 10 ms more.
void ScenarioProgramBackupRestoreDialog::messageTick() {
    if (messageDueMs_ == 0) return;
    const qint64 left = messageDueMs_ - Clock::nowMs();
    if (left > 0) {
        messageTimer_.start(int(left));
        return;
    }
    // Cleared before the message is displayed, so another call does not show it twice.
    messageDueMs_ = 0;
    ctx_.engine.messages->display(QString(), say(bt::stored));
}

// Nothing is sent until the question is answered with yes. The request shares generation_ with
// loadData, so a list reply still on its way cannot bring the deleted row back.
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
                                        // Rebuilds the rows from the unchanged files_, which takes
                                        // the dialog off the busy page.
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

// Leaves the list visible while the backup is fetched. A failed request and bytes that cannot be
// decoded both end as empty entries, so both give the same unreadable message.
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
        // The review opens over this list. Its callback closes the list and runs the caller's
        // function only afterwards.
        openDialog<ScenarioProgramRestoreReviewDialog>(self.data(), self->ctx_, *b, self->mode_, *entries, [self] {
            if (!self) return;
            // Copied out first, so the function can still run if closing destroys this dialog.
            auto done = self->onRestored_;
            self->closeThen([done] {
                if (done) done();
            });
        });
    });
}

}  // namespace mahal
