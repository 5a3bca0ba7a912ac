#pragma once
// The stair lighting's two dialogs.
//
// StairDialog (an ItemDialog, opened on a long press): the face switches
// the stairs with a tap on their picture and sets the brightness (dim and
// single-colour stairs) or the colour (rgb: red, green and blue sliders),
// each sent when the slider is let go; the "Status" page sets the smart
// control, the effect, the step delay, the timeout, the deactivation time
// and the absence and presence values, each by one configuration telegram
// carrying every other value as the item has it. The header opens the
// configuration and the help.
//
// StairConfigDialog: the start and end sensors, the type, the first output
// and the number of steps, kept in the dialog until saved on the account
// server. The save control exists only for a complete configuration; while
// the save runs (the server, then the synchronisation) it is a busy circle.
// A save the server took closes the dialog with a confirmation; anything
// else leaves it open with its values.
#include "model/items/lighting/stair/stair.h"
#include "services/stair_settings.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;

namespace mahal {

class Building;
class ColorChannelSlider;
class ItemDialog;
struct ShellContext;
class ItemDialogButton;
class StairView;
class StepSlider;

class StairFace : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPicture = 150;
    static constexpr int kPictureMargin = 30;

    explicit StairFace(const std::shared_ptr<Stair>& stair, QWidget* parent = nullptr);

    QPushButton* pictureButton() const { return picture_; }
    StairView* view() const { return view_; }
    // Dim and single-colour stairs only.
    StepSlider* brightness() const { return brightness_; }
    // Rgb stairs only; 0 red, 1 green, 2 blue.
    ColorChannelSlider* channel(int i) const { return channels_[std::size_t(i)]; }
    // The colour sliders' values, 0 until the first refresh.
    const std::array<double, 3>& channelValues() const { return values_; }
    // The colour sliders from the item's colour, and everything redrawn.
    void refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showBrightness();
    void sendBrightness();

    std::shared_ptr<Stair> stair_;
    QPushButton* picture_ = nullptr;
    StairView* view_ = nullptr;
    StepSlider* brightness_ = nullptr;
    std::array<ColorChannelSlider*, 3> channels_{};
    std::array<double, 3> values_{};
};

ItemDialog* openStairDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<Stair>& stair);

class StairConfigDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    enum Row { StartSensor, EndSensor, Type, FirstOutput, StepCount };

    // The configuration is saved with account.
    StairConfigDialog(const AccountClient& account, std::shared_ptr<Stair> stair, Building& building);

    // min(window width, 350) × min(window height, 400).
    static QSize dialogSize(QSize window);
    // The building's items that can start or end the stairs, in its order.
    static std::vector<std::shared_ptr<Item>> sensorsOf(const Building& building);

    ItemDialogButton* row(Row r) const { return rows_[r]; }
    QString value(Row r) const;
    QPushButton* saveButton() const { return save_; }
    QWidget* busyIndicator() const { return busy_; }
    bool busy() const { return busyNow_; }
    StairSettings settings() const;

private:
    void pickSensor(bool start);
    void typeNumber(bool firstOutput);
    void redraw();
    void save();

    AccountClient account_;
    std::shared_ptr<Stair> stair_;
    std::int64_t buildingId_;
    std::vector<std::shared_ptr<Item>> sensors_;
    StairType type_;
    std::int64_t startOn_ = 0;
    std::int64_t stairCount_ = 0;
    std::shared_ptr<Item> startSensor_, endSensor_;
    bool busyNow_ = false;
    std::array<ItemDialogButton*, 5> rows_{};
    std::array<QLabel*, 5> values_{};
    QPushButton* save_ = nullptr;
    QWidget* busy_ = nullptr;
};

}  // namespace mahal
