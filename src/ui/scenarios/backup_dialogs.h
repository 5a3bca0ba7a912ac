#pragma once
// The backups of a building's scenes or programs (services/scenario_backups.h):
//
// - ScenarioProgramBackupRestoreDialog, the list of stored backups, opened
//   by the scene list's and the programs list's backup buttons: an
//   employee's folder toggle, the new-backup button (at most five backups),
//   one row per backup by its date, a press fetching it into the review, a
//   delete button asking first;
// - ScenarioProgramBackupMakeDialog: the entries to back up, select all and
//   clear all, each entry read from the main board first unless it was
//   read already; saved only when every chosen entry was read;
// - ScenarioProgramRestoreReviewDialog: a fetched backup's entries, every
//   one that may name a board file ticked; the ticked ones written back one
//   at a time, each row showing its progress. Success is said only when
//   every ticked entry was written; otherwise the review stays open with
//   the failed rows marked.
//
// Replies that come after a dialog has closed touch nothing.
#include "services/scenario_backups.h"
#include "ui/dialogs/auto_height_dialog.h"

#include <QTimer>

#include <functional>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace mahal {

class Building;
struct ShellContext;

// Opens the backup list over owner; onRestored runs once a restore has
// ended and both dialogs have closed (the list's owner then shows it).
void openScenarioProgramBackups(ShellContext& ctx, BackupRestoreMode mode, Building& building, QWidget* owner,
                                std::function<void()> onRestored);

class ScenarioProgramBackupRestoreDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr qint64 kStoredMessageDelayMs = 1000;

    ScenarioProgramBackupRestoreDialog(ShellContext& ctx, BackupRestoreMode mode, Building& building,
                                       std::function<void()> onRestored);

    // The list asked for again (also on opening, switching folders and
    // after a backup was stored).
    void loadData();
    // Shows the stored message once its time has come on the program's
    // clock (the dialog ticks by itself; tests that move the clock call it).
    void messageTick();

    BackupRestoreEmployeeMode employeeMode() const { return employee_; }
    bool loading() const { return loading_; }
    const QStringList& files() const { return files_; }
    QAbstractButton* userToggle() const { return userToggle_; }          // null unless an employee
    QAbstractButton* employeeToggle() const { return employeeToggle_; }  // null unless an employee
    QPushButton* newBackupButton() const { return newBackup_; }
    QLabel* emptyText() const { return empty_; }
    // The rows in the server's order: the row (a press fetches it) and its
    // delete button.
    QList<QPushButton*> rows() const { return rows_; }
    QList<QPushButton*> deleteButtons() const { return deletes_; }

private:
    void setEmployeeMode(BackupRestoreEmployeeMode mode);
    void paintToggles();
    void showFiles(const QStringList& files);
    void setLoading(bool on);
    void openMake();
    void askDelete(const QString& name);
    void fetch(const QString& name);
    QString folder() const;
    Building* building() const;

    ShellContext& ctx_;
    BackupRestoreMode mode_;
    std::int64_t buildingId_;
    std::function<void()> onRestored_;
    BackupRestoreEmployeeMode employee_ = BackupRestoreEmployeeMode::User;
    bool loading_ = true;
    QStringList files_;
    int generation_ = 0;  // a reply of an older request is dropped
    QAbstractButton* userToggle_ = nullptr;
    QAbstractButton* employeeToggle_ = nullptr;
    QPushButton* newBackup_ = nullptr;
    QStackedWidget* body_ = nullptr;
    QWidget* listPage_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QLabel* empty_ = nullptr;
    QList<QPushButton*> rows_;
    QList<QPushButton*> deletes_;
    QTimer messageTimer_;
    qint64 messageDueMs_ = 0;
};

class ScenarioProgramBackupMakeDialog : public AutoHeightDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 320;
    static constexpr int kListHeight = 600;

    ScenarioProgramBackupMakeDialog(ShellContext& ctx, BackupRestoreMode mode, BackupRestoreEmployeeMode employee,
                                    Building& building, std::function<void()> onStored);

    bool saving() const { return saving_; }
    const QStringList& selected() const { return selected_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* selectAllButton() const { return selectAll_; }
    QPushButton* clearAllButton() const { return clearAll_; }
    // One per entry, in the building's list order.
    QList<QCheckBox*> checks() const { return checks_; }
    QList<QLabel*> loadedMarks() const { return marks_; }
    QLabel* progressText() const { return progress_; }

private:
    void rebuildRows();
    void refresh();
    void saveSelectedBackup();
    void setSaving(bool on);

    ShellContext& ctx_;
    BackupRestoreMode mode_;
    BackupRestoreEmployeeMode employee_;
    std::int64_t buildingId_;
    std::function<void()> onStored_;
    bool saving_ = false;
    QStringList ids_;       // the entries shown, in list order
    QStringList selected_;  // chosen ids
    QPushButton* save_ = nullptr;
    QWidget* saveBusy_ = nullptr;
    QPushButton* selectAll_ = nullptr;
    QPushButton* clearAll_ = nullptr;
    QVBoxLayout* rowsBox_ = nullptr;
    QLabel* progress_ = nullptr;
    QList<QCheckBox*> checks_;
    QList<QLabel*> marks_;
    BackupCollector* collector_ = nullptr;
};

class ScenarioProgramRestoreReviewDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // entries: the backup's objects in file order; onRestored runs after
    // every ticked entry was written (the review closed first).
    ScenarioProgramRestoreReviewDialog(ShellContext& ctx, Building& building, BackupRestoreMode mode,
                                       std::vector<Json> entries, std::function<void()> onRestored);

    bool saving() const { return saving_; }
    const std::vector<BackupRestorer::Entry>& entries() const { return entries_; }
    QPushButton* restoreButton() const { return restore_; }
    QList<QPushButton*> rows() const { return rows_; }
    QList<QCheckBox*> checks() const { return checks_; }
    QLabel* failureText() const { return failure_; }

private:
    void setEnabledAt(int row, bool on);
    void redrawRow(int row);
    void saveScenarios();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    BackupRestoreMode mode_;
    std::function<void()> onRestored_;
    std::vector<BackupRestorer::Entry> entries_;
    bool saving_ = false;
    QPushButton* restore_ = nullptr;
    QLabel* failure_ = nullptr;
    QList<QPushButton*> rows_;
    QList<QCheckBox*> checks_;
    QList<QWidget*> busy_;
    QList<QLabel*> marks_;
    BackupRestorer* restorer_ = nullptr;
};

}  // namespace mahal
