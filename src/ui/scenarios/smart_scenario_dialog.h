#pragma once
// The building's programs ("Programs"): the list the main board reports,
// sorted by the ids' value (the order they were made in), each row with its
// name, its run state's line, its switch and a delete button. A row opens
// the program (its file is read first); the switch asks the board to switch
// it and the row changes when the board answers; delete asks, sends the
// deletion and asks the board for its list again 3 s later. The header's
// buttons: backup, help, refresh (the list asked again) and add, which runs
// the chain that makes a new program: its name, its trigger, its action and
// its repeat rule, then saves it on the main board. Closing any step of the
// chain discards the program; nothing reaches the board before the save.
//
// Without a main board in the building the dialog says so and sends nothing.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/context/openers.h"
#include "ui/scenarios/program_common.h"

#include <QAbstractListModel>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QVariantAnimation;

namespace mahal {

class Building;
class KnxDevice;
class SmartScenario;
class SmartScenarioCondition;
class Then;
struct ShellContext;

// The programs in list order: by the ids' integer value; ids that are no
// decimal number after them, in the order they came.
void sortProgramsById(std::vector<std::shared_ptr<SmartScenario>>& programs);

// The add chain's steps after the name (openers.programChain), the program
// editor (openers.programEditor) and the backup button's screen
// (openers.programsBackup; none: the button is hidden) are the shell's.
// With a step missing the add button is hidden; with no editor a read
// program opens nothing.

// The rows of the programs list.
class ProgramListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1, StatusRole, SwitchOnRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    void reset(std::vector<std::shared_ptr<SmartScenario>> programs);
    // The row of the program with that id, or -1.
    int rowOf(const QString& id) const;
    // Redraws one row (its run state changed).
    void changed(int row);
    std::shared_ptr<SmartScenario> programAt(int row) const;

private:
    std::vector<std::shared_ptr<SmartScenario>> programs_;
};

class SmartScenarioDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    SmartScenarioDialog(ShellContext& ctx, Building& building);

    // min(width, 450) × min(height, 1000).
    static QSize dialogSize(QSize window);
    static constexpr qint64 kRefreshAfterDeleteMs = 3000;
    static constexpr qint64 kRebuildAfterRestoreMs = 1000;
    static constexpr int kTurnMs = 1500;

    // Builds the list again from the building's programs.
    void rebuild();
    // The refresh after a delete (the list asked again) and the rebuild
    // after a restore, once their time has come on the program's clock (the
    // dialog ticks by itself).
    void refreshTick();

    QListView* list() const { return list_; }
    ProgramListModel* model() const { return model_; }
    QLabel* missingBoard() const { return missingBoard_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return add_; }
    QVariantAnimation* turn() const { return turn_; }
    // Where a row's switch and delete button are, in the list's viewport.
    QRect switchRect(int row) const;
    QRect deleteRect(int row) const;
    // The program the add chain is making (none outside the chain).
    const std::shared_ptr<SmartScenario>& creating() const { return creating_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Building* building() const;
    KnxDevice* board() const;
    void askList();
    void open(int row);
    void toggle(int row);
    void askDelete(int row);
    void add();
    void chainTrigger();
    void chainAction();
    void chainRepeat();
    // The building for the chain's next step; none (the chain ended) when
    // the step is not installed.
    Building* chainStep(bool installed, const char* what);
    void endChain();
    void stateChanged(const QString& id);

    ShellContext& ctx_;
    std::int64_t buildingId_;
    ProgramListModel* model_;
    QListView* list_;
    QLabel* missingBoard_;
    QPushButton* backup_;
    QPushButton* help_;
    QPushButton* refresh_;
    QPushButton* add_;
    QVariantAnimation* turn_;
    QTimer refreshTimer_;
    qint64 refreshDueMs_ = 0;
    qint64 restoredDueMs_ = 0;
    std::shared_ptr<SmartScenario> creating_;
};

// Makes the dialog, with the shell's context, the opener of the feature
// bar's and the feature menu's Programs entries.
void installProgramsOpener(ShellContext& ctx);

}  // namespace mahal
