#pragma once
// The brand database's steps of adding an infrared remote (after the
// device kind of AddIRRemoteDialog):
//
// - IRRemoteBrandSelectorDialog: the brands of a device kind as tiles; a
//   tap closes it and hands the brand over. An administrator adds a brand
//   (the side bar) and renames one (a long press); a change taken reloads.
// - IRBrandTesterDialog: walks a brand's frames. The power button sends
//   the current frame's test code through the transmitter (alternating the
//   off and the on code when the frame has both); "Not Worked" goes to the
//   frame of the next greater id ("Sorry" after the last); the frame's name
//   opens a picker of all frames. "Worked" fetches the frame's buttons,
//   closes and hands over the buttons, the frame and whether the brand is
//   an air conditioner's. Users who may edit air-conditioner codes get
//   "Edit" (the AC brand editor, while the frame's editing access lasts, on
//   the program's clock); administrators add and rename frames and grant
//   and end the editing access. Every change taken reloads the frames,
//   keeping the current frame by its id.
//
// A load that fails or is refused shows so, with a retry, in place of the
// spinner. A record whose id is not a positive integer is refused with a
// message wherever the id would be sent.
#include "core/json.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/items/universal_remote/ir_brand_parts.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace mahal {

class RemoteGrid;
class Session;
class UniversalRemote;
struct ShellContext;
class UserMessages;

class IRRemoteBrandSelectorDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // Administrators of ctx's session edit the brands.
    IRRemoteBrandSelectorDialog(ShellContext& ctx, std::int64_t deviceId,
                                std::function<void(const Json& brand)> chosen);

    bool loading() const { return brands_.loading; }
    bool failed() const { return brands_.failed; }
    const Json& brands() const { return brands_.list; }
    // One per brand, by index; none for a tile not made yet (tiles are made
    // as they come near the view).
    const std::vector<QPushButton*>& tiles() const { return tiles_; }
    QPushButton* addButton() const { return add_; }  // administrators only
    QPushButton* retryButton() const { return retry_; }
    RemoteGrid* grid() const { return grid_; }

    void getBrands();

private:
    void rebuild();
    void rename(const Json& brand);

    ShellContext& ctx_;
    std::int64_t deviceId_;
    std::function<void(const Json&)> chosen_;
    IRLoadedList brands_;
    QWidget* body_ = nullptr;
    RemoteGrid* grid_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* retry_ = nullptr;
    std::vector<QPushButton*> tiles_;
};

class IRBrandTesterDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    using Result = std::function<void(const Json& buttons, const Json& frame, bool isAC)>;
    // Administrators of ctx's session edit the frames.
    IRBrandTesterDialog(ShellContext& ctx, Json brand, UniversalRemote& item, Result result);

    // min(width, 300) × min(height, 500).
    static QSize dialogSize(QSize window);

    bool loading() const { return loading_; }
    bool failed() const { return failed_; }
    bool isAC() const;
    const Json& frames() const { return frames_; }
    const Json& testButtons() const { return tests_; }
    // The current frame's buttons as last fetched (the AC editor works on
    // this very list).
    const std::shared_ptr<Json>& buttons() const { return buttons_; }
    // The current frame (none without frames).
    const Json* currentFrame() const;
    int frameNumber() const { return number_; }
    bool powerOffNext() const { return powerOffNext_; }
    bool editingEnabled() const;

    QLabel* counterLabel() const { return counter_; }
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* frameButton() const { return frameName_; }
    QPushButton* editButton() const { return edit_; }                // those who may edit
    QPushButton* activeAccessButton() const { return active_; }      // administrators
    QPushButton* disabledAccessButton() const { return disabled_; }  // administrators
    QPushButton* powerButton() const { return power_; }
    QLabel* powerNotFoundLabel() const { return noPower_; }
    QPushButton* workedButton() const { return worked_; }
    QPushButton* notWorkedButton() const { return notWorked_; }
    QPushButton* addButton() const { return add_; }  // administrators
    QPushButton* retryButton() const { return retry_; }

    void getFrames();
    void selectNextFrame();
    void gotoFrame(std::size_t index);
    void powerTest();

private:
    void rebuild();
    // Fetches the current frame's buttons, then runs then.
    void getButtons(std::function<void()> then);
    // The current frame's id, or a message and none.
    std::optional<std::int64_t> currentId() const;
    void renameFrame();
    void addFrame();
    void setAccess(bool active);
    void openEditor();
    void afterChange(bool taken);

    ShellContext& ctx_;
    Json brand_;
    QPointer<UniversalRemote> item_;
    Result result_;
    Json frames_ = Json::array();
    Json tests_ = Json::array();
    std::shared_ptr<Json> buttons_ = std::make_shared<Json>(Json::array());
    std::optional<std::size_t> current_;
    int number_ = 1;
    bool loading_ = false;
    bool failed_ = false;
    bool powerOffNext_ = true;
    std::function<void()> retryAction_;
    QWidget* body_ = nullptr;
    QLabel* counter_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* frameName_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* active_ = nullptr;
    QPushButton* disabled_ = nullptr;
    QPushButton* power_ = nullptr;
    QLabel* noPower_ = nullptr;
    QPushButton* worked_ = nullptr;
    QPushButton* notWorked_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* retry_ = nullptr;
};

}  // namespace mahal
