#pragma once
// The boards of one building and the installer's actions on each: restart,
// identify, rescue and server configuration, synchronisation of the board
// database, the board's Wi-Fi settings. Every board shows whether its
// database is in step with the account server's copy, how it is reached,
// its bus address and its product picture.
//
// The dialog asks the main board for the state of all boards and redraws
// every 3 s until the first answer, then once per answer; connection icons
// follow every board change. An answer after the dialog has closed only
// updates the boards.
#include "ui/dialogs/base_dialog_structure.h"

#include <QList>
#include <QPointer>
#include <QUrl>

#include <cstdint>
#include <vector>

class QTimer;
class QVariantAnimation;
class QVBoxLayout;

namespace mahal {

class Auth;
class Building;
class KnxDevice;
class ServiceManager;
class Settings;
struct ShellContext;
class UserMessages;
class User;

class DevicesDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 3000;
    static constexpr int kTurnMs = 1500;

    // The building is looked up by its id among the logged-in user's on
    // every redraw, so a synchronisation that replaces it is followed.
    DevicesDialog(ShellContext& ctx, const Building& building);
    ~DevicesDialog() override;

    // 500 × 800 in both orientations (cut to the window).
    static QSize dialogSize(QSize window);
    // The board picture's side in a window of that width.
    static int imageSize(int windowWidth);
    // The bus address as people read it.
    static std::int64_t shownAddress(const KnxDevice& board);
    // The board's database matches the version the server knows.
    static bool inStep(const KnxDevice& board);
    // Where restart and identify go: the board when its local address is
    // known, else the building's main board; none when neither.
    static KnxDevice* commandTarget(const Building& building, KnxDevice& board);
    // Whether the rescue and server configuration is offered for board.
    static bool mayConfigureServer(const Building& building, const User* user, const KnxDevice& board);
    // The product picture of a board type on the account server.
    static QUrl productPicture(const Settings& settings, std::int64_t productId);

    Building* building() const;
    int rebuilds() const { return rebuilds_; }
    QTimer* refreshTimer() const { return timer_; }
    bool isExpanded(int index) const;

    void rebuild();

protected:
    // The pictures follow the window's width.
    void resizeEvent(QResizeEvent* e) override;

private:
    int pictureSide() const;
    void getDevicesInfo();
    void devicesInfoArrived();
    QWidget* deviceSection(Building& building, int index, KnxDevice& board);
    QWidget* syncDevice(QVariantAnimation* rotation, KnxDevice* board, QWidget* parent);
    QWidget* picture(const KnxDevice& board, QWidget* parent) const;
    void setExpanded(int index, bool expand);
    void refreshStatus();

    const Settings& settings_;
    Auth& auth_;
    UserMessages& messages_;
    ServiceManager& services_;
    std::int64_t buildingId_;
    QTimer* timer_ = nullptr;
    QVariantAnimation* syncRotation_ = nullptr;
    std::vector<bool> expanded_;
    std::vector<bool> wasExpanded_;  // before the last change
    std::vector<QVariantAnimation*> rotations_;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* rows_ = nullptr;
    QList<QPointer<QWidget>> statusHolders_;
    int rebuilds_ = 0;
    int shownSide_ = 0;  // the picture side of the last redraw
};

}  // namespace mahal
