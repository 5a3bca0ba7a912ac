// Making a backup (backup_dialogs.h): ScenarioProgramBackupMakeDialog, the
// entries to back up, each read from the main board first unless it was
// read already, and the backup saved once every chosen entry was read.
#include "ui/scenarios/backup_dialogs.h"

#include "ui/scenarios/backup_dialogs_internal.h"

#include "core/shown_name.h"
#include "model/building.h"
#include "model/scenarios/scenario.h"
#include "model/scenarios/smart_scenario.h"
#include "services/account_client.h"
#include "services/user_messages.h"
#include "ui/widgets/busy_indicator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>

namespace mahal {

namespace {

// The entries a backup left out, by name: each name cut to 40 characters,
// the first three of them and "…" for more.
QString backupLeftOutText(const QStringList& names) {
    // Short lists need no care: mid() gives what is there. Three names come out as "A, B, C"; five
    // come out as "A, B, C, …", with the last two not named.
    QStringList shown;
    for (const QString& n : names.mid(0, 3)) shown << shownName(n, 40);
    if (names.size() > 3) shown << QStringLiteral("…");
    return say(bt::entriesLeftOut).arg(shown.join(QStringLiteral(", ")));
}

}  // namespace

// Builds the bar's save button, the two selection buttons, the hidden progress line and the list,
// and fills the list last, because rebuildRows() ends in refresh(), which needs save_ and rowsBox_
// to exist. Of the building only the id is kept: each later step looks it up again and copes with
// its being gone.
ScenarioProgramBackupMakeDialog::ScenarioProgramBackupMakeDialog(ShellContext& ctx, BackupRestoreMode mode,
                                                                 BackupRestoreEmployeeMode employee, Building& building,
                                                                 std::function<void()> onStored)
    : AutoHeightDialog(say(bt::makeTitle), kWidth), ctx_(ctx), mode_(mode), employee_(employee),
      buildingId_(building.id), onStored_(std::move(onStored)) {
    setObjectName(QStringLiteral("backupMakeDialog"));
    const ThemeManager& t = theme();
    save_ = page::primaryButton(t, say(bt::save), this);
    save_->setObjectName(QStringLiteral("backupSave"));
    // The button gets a layout of its own so that the busy indicator can sit in its middle;
    // setSaving() empties the button's text while the indicator shows.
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
        // A copy of the listed ids, so the chosen entries stand in the order of the list. Entries
        // ticked one by one stand in the order of ticking instead.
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

// Makes the rows anew from the building's entries. checks_, marks_ and ids_ run in parallel, one
// place per row, and have to be cleared and filled together. If the building is not found, the
// list stays empty.
void ScenarioProgramBackupMakeDialog::rebuildRows() {
    // The check's parent is the row button, so deleting it takes the check, the text and the mark
    // along. The lists still hold those pointers until they are cleared just below.
    for (QCheckBox* c : checks_) delete c->parentWidget();
    checks_.clear();
    marks_.clear();
    ids_.clear();
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    auto add = [&](const QString& id, const QString& name, bool loaded) {
        const int i = int(ids_.size());
        QPushButton* row = rowButton(nullptr, QStringLiteral("backupEntry%1").arg(i));
        // The cast relies on the row button coming with a horizontal layout already set.
        auto* line = static_cast<QHBoxLayout*>(row->layout());
        auto* check = new QCheckBox(row);
        check->setObjectName(QStringLiteral("backupEntryCheck%1").arg(i));
        line->addWidget(check);
        line->addWidget(rowText(name, row), 1);
        QLabel* mark = markLabel(row, QStringLiteral("backupEntryLoaded%1").arg(i));
        setMark(mark, loaded ? std::optional<bool>(true) : std::nullopt);
        line->addWidget(mark);
        // Holds the entry's id and not its row number, since selected_ is a list of ids. The box
        // and the row around it share this step: a click on the box is taken by the box and does
        // not press the row as well, so one click flips the entry once.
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
        // The last item of the layout is the stretch that scrolledRows() put there. Inserting just
        // before it keeps the rows in order at the top: the first row goes in at 0, the second at
        // 1.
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

// Draws all the rows from selected_, saving_ and the building's entries, so whoever changes one of
// these calls it afterwards. Setting a check here does not come back as a choice, because the rows
// listen to clicked, which setChecked() does not send.
void ScenarioProgramBackupMakeDialog::refresh() {
    Building* b = backupBuilding(ctx_, buildingId_);
    for (int i = 0; i < checks_.size(); ++i) {
        checks_[i]->setChecked(selected_.contains(ids_[i]));
        checks_[i]->setEnabled(!saving_);
        checks_[i]->parentWidget()->setEnabled(!saving_);
        // Looked up by id on each call, because an entry can become loaded while the dialog is
        // open. An entry no longer in the building, or a building that is gone, leaves the row
        // without a mark.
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

// Switches the whole dialog between choosing and saving. saving_ is set before refresh(), which
// reads it to lock or free the rows and the save button.
void ScenarioProgramBackupMakeDialog::setSaving(bool on) {
    saving_ = on;
    save_->setText(on ? QString() : say(bt::save));
    saveBusy_->setVisible(on);
    if (!on) progress_->hide();
    refresh();
}

// Runs in two stages: the collector reads the chosen entries and makes the file, then the file is
// stored. saving_ stays on across both, and each way out of either stage has to turn it off.
void ScenarioProgramBackupMakeDialog::saveSelectedBackup() {
    if (saving_ || selected_.isEmpty()) return;
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    // Without a device the backup goes on only if the chosen entries are loaded already. With two
    // chosen and one of them not loaded, the message is shown and the dialog stays as it was,
    // since setSaving() has not run yet.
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
    // The answers below can come after the dialog was closed and destroyed. The pointer is then
    // null and they do nothing.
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
                // The message about the entries left out was shown just above and is explanation
                // enough, so no second one follows. A named failed entry, or no file without any
                // entry left out, still gets the message that storing failed.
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
            // Reading is over, so its count goes, but the busy indicator and the locked rows stay
            // until the store request answers.
            self->progress_->hide();
            backup_requests::store(self->ctx_.account(), self->buildingId_, backupFolder(self->mode_, self->employee_),
                                   backupHistoryCount(self->employee_), *result.file, [self](bool ok) {
                                       if (!self) return;
                                       // Freed on success and failure alike. After a failure the
                                       // dialog stays open with the same entries chosen, ready for
                                       // another try.
                                       self->setSaving(false);
                                       if (!ok) {
                                           self->ctx_.engine.messages->display(QString(), say(bt::storeFailed));
                                           return;
                                       }
                                       // Copied out, so that the step run on closing holds the
                                       // callback itself and does not reach into a dialog that may
                                       // be gone.
                                       auto done = self->onStored_;
                                       self->closeThen([done] {
                                           if (done) done();
                                       });
                                   });
        });
}

}  // namespace mahal
