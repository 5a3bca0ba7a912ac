// The review of a fetched backup (backup_dialogs.h):
// ScenarioProgramRestoreReviewDialog, its entries ticked and written back
// one at a time, each row showing its progress.
#include "ui/scenarios/backup_dialogs.h"

#include "ui/scenarios/backup_dialogs_internal.h"

#include "model/building.h"
#include "services/user_messages.h"
#include "ui/widgets/busy_indicator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>

namespace mahal {

namespace {

QString entryName(const Json& entry) {
    const auto it = entry.find("name");
    if (it == entry.end() || !it->is_string()) return say(bt::noName);
    return QString::fromStdString(it->get<std::string>());
}

}  // namespace

// Takes over the fetched entries and makes one row for each. entries_ is filled completely before
// the rows are built, since a row's text, its state and its clicks all read it by index.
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
    // A height of 0 makes scrolledRows() set no fixed height, so the list can grow and shrink with
    // the dialog.
    QVBoxLayout* rows = scrolledRows(col, QStringLiteral("backupReviewRows"), 0);
    // The row number is the key to everything: entries_, rows_, checks_, busy_ and marks_ share
    // it, and the click handlers carry it. Entries must not be reordered or removed while the rows
    // stand.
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
        // The box passes on the state it has just taken, while a press on the row turns the stored
        // tick round. Both end in setEnabledAt(), the one place that guards the change.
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

// Refuses changes while a restore runs, because the restorer works on these same entries, and for
// an entry that cannot be written back.
void ScenarioProgramRestoreReviewDialog::setEnabledAt(int row, bool on) {
    if (saving_ || !entries_[std::size_t(row)].restorable()) return;
    entries_[std::size_t(row)].enabled = on;
    redrawRow(row);
}

// Draws one row from its entry. During a restore a ticked row is busy until it is marked uploaded
// or failed; an unticked row shows no busy sign. If both flags were set, the check would win over
// the failure sign.
void ScenarioProgramRestoreReviewDialog::redrawRow(int row) {
    const BackupRestorer::Entry& e = entries_[std::size_t(row)];
    checks_[row]->setChecked(e.enabled);
    const bool written = e.uploaded, failed = e.failed;
    busy_[row]->setVisible(saving_ && e.enabled && !written && !failed);
    setMark(marks_[row], written ? std::optional<bool>(true) : failed ? std::optional<bool>(false) : std::nullopt);
}

// Starts writing the ticked entries back. saving_ goes on before the rows are redrawn, since
// redrawRow() shows the busy signs only while it is set.
void ScenarioProgramRestoreReviewDialog::saveScenarios() {
    if (saving_) return;
    Building* b = backupBuilding(ctx_, buildingId_);
    if (!b) return;
    saving_ = true;
    restore_->setEnabled(false);
    failure_->hide();
    delete restorer_;
    // The restorer gets the address of entries_, not a copy: redrawRow() reads progress from the
    // same entries, and the vector has to keep its place and size while the restorer is in use.
    restorer_ = new BackupRestorer(*b, mode_, &entries_, this);
    for (int i = 0; i < rows_.size(); ++i) redrawRow(i);
    QPointer<ScenarioProgramRestoreReviewDialog> self(this);
    restorer_->start(
        [self](int row) {
            if (self) self->redrawRow(row);
        },
        [self](int failed) {
            if (!self) return;
            // Cleared before the redraw, so that no row is left with a busy sign, and before the
            // result is looked at, so that after a failure the user can change the ticks and try
            // again.
            self->saving_ = false;
            self->restore_->setEnabled(true);
            for (int i = 0; i < self->rows_.size(); ++i) self->redrawRow(i);
            if (failed == 0) {
                // The dialog closes only when nothing failed. The callback is copied because it
                // runs from the closing step, which should not depend on the dialog.
                auto done = self->onRestored_;
                self->closeThen([done] {
                    if (done) done();
                });
                return;
            }
            // Counts the ticked entries and not all the rows: with five rows, three ticked and one
            // failure, the text is given 1 and 3.
            int ticked = 0;
            for (const auto& e : self->entries_) ticked += e.enabled ? 1 : 0;
            self->failure_->setText(say(bt::entriesFailed).arg(failed).arg(ticked));
            self->failure_->show();
            self->ctx_.engine.messages->display(QString(), say(bt::entriesFailed).arg(failed).arg(ticked));
        });
}

}  // namespace mahal
