#pragma once
// The building's scenes ("Scenarios"): a grid of three tiles a row, each the
// scene's picture over its name, in the order of the building's list (the
// one the main board reported last; the stored one until it answers). A tap
// runs the scene; a long press (a right click, the context-menu key) opens
// Edit and Delete. Edit reads the scene's file and records it again over
// the building page; Delete asks, then sends the deletion (the board's
// answer brings a new list). The header: backup (only once a backup screen
// is installed), help, refresh (the list asked again) and add, which starts
// recording a new scene. On a wall panel whose scene access is not Enable
// there is no add and no long press.
//
// The grid is a Qt item model with a painted tile: it is rebuilt when a
// complete list arrives and, every 3 s, only when the building's list is no
// longer the one shown. Closing the dialog stops its timer and its list
// callback.
#include "ui/dialogs/base_dialog_structure.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QListView;
class QProgressBar;
class QVariantAnimation;

namespace mahal {

class Building;
class KnxDevice;
class Auth;
class Scenario;
struct ShellContext;

// The run message's text for a scene of that name, in the current language.
QString sceneRunText(const QString& name);

// The scenes' backup and restore screen is the shell's
// (openers.sceneBackup), opened with the scene list's context; restored runs
// after a restore. None: no backup button.

// Whether the scene list may add and edit: not on a wall panel whose scene
// access is not Enable.
bool scenesEditable(const Auth& auth);

// Puts the building into recording scene, replacing every screen by the
// building page (route "/building") of that building, which becomes the
// login state's selected building.
void startRecording(ShellContext& ctx, Building& building, std::shared_ptr<Scenario> scene, QWidget* from);

// What a tile shows, in list order; compared on each tick with the
// building's list.
struct SceneTile {
    std::shared_ptr<Scenario> scene;
    QString name;
    bool operator==(const SceneTile&) const = default;
};

class SceneListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { NameRole = Qt::UserRole + 1 };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // Takes the building's list, leaving out null entries.
    static std::vector<SceneTile> tilesOf(const Building* building);
    // True when tiles is not what is shown (then shown from now on).
    bool reset(std::vector<SceneTile> tiles);
    // Whether the building's list is the one shown, without copying it.
    bool shows(const Building* building) const;
    std::shared_ptr<Scenario> sceneAt(int row) const;

private:
    std::vector<SceneTile> tiles_;
};

class ScenarioDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    ScenarioDialog(ShellContext& ctx, Building& building);

    // min(width, 450) × min(height, 1000) in both orientations.
    static QSize dialogSize(QSize window);
    static constexpr qint64 kRebuildMs = 3000;
    static constexpr qint64 kRestoredDelayMs = 1000;
    static constexpr int kTurnMs = 1500;
    static constexpr double kTileAspect = 0.7;  // width over height

    // The periodic work, on the program's clock (the dialog ticks by
    // itself; tests move the clock and call it): the grid rebuilt when the
    // building's list changed, every kRebuildMs, and the restored message
    // once its second is up.
    void tick();
    // Shows the building's list again when it is no longer the one shown;
    // true when it was rebuilt.
    bool rebuildIfChanged();
    // The completion of a restore: kRestoredDelayMs on, the grid is rebuilt
    // and the restored message shown.
    void restored();

    QListView* grid() const { return grid_; }
    SceneListModel* model() const { return model_; }
    QPushButton* backupButton() const { return backup_; }
    QPushButton* helpButton() const { return help_; }
    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* addButton() const { return add_; }
    QVariantAnimation* turn() const { return turn_; }
    const QTimer& timer() const { return timer_; }
    // The tile of row, in the grid's viewport.
    QRect tileRect(int row) const;
    int rebuilds() const { return rebuilds_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    Building* building() const;
    KnxDevice* board() const;
    void askList();
    void run(int row);
    void longPress(int row);
    void add();
    void layoutGrid();

    ShellContext& ctx_;
    std::int64_t buildingId_;
    SceneListModel* model_;
    QListView* grid_;
    QPushButton* backup_;
    QPushButton* help_;
    QPushButton* refresh_;
    QPushButton* add_;
    QVariantAnimation* turn_;
    QTimer timer_;
    QTimer hold_;
    int pressedRow_ = -1;
    bool held_ = false;
    qint64 nextRebuildMs_ = 0;
    qint64 restoredDueMs_ = 0;
    int rebuilds_ = 0;
};

// Edit and Delete of one scene, on a small card in the middle of the window.
// Edit reads the scene's file from the main board, showing that it reads;
// once it came, the scene is recorded again over the building page. A file
// that does not come in time or is no scene says so and changes nothing.
class ScenarioEditDialog : public DialogOverlay {
    Q_OBJECT
public:
    ScenarioEditDialog(ShellContext& ctx, std::shared_ptr<Scenario> scene, Building& building);

    // min(width / 2, 200) × min(height / 2, 150).
    static QSize cardSize(QSize window);

    QWidget* card() const { return card_; }
    QPushButton* editButton() const { return edit_; }
    QPushButton* deleteButton() const { return delete_; }
    QLabel* readingLabel() const { return reading_; }
    bool isReading() const;

protected:
    QRect dialogArea() const override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void edit();
    void askDelete();
    void fileRead(const QString& text);
    void showReading(bool on);
    KnxDevice* board() const;

    ShellContext& ctx_;
    std::shared_ptr<Scenario> scene_;
    std::shared_ptr<Scenario> reader_;  // the file is read into a record of its own
    std::int64_t buildingId_;
    QWidget* card_;
    QPushButton* edit_;
    QPushButton* delete_;
    QLabel* reading_;
    QProgressBar* progress_;
};

// Makes the dialog the opener of the feature menu's Scenarios entry.
void installScenariosOpener(ShellContext& ctx);

}  // namespace mahal
