#pragma once
// The GSM module's dialog: the module's number (kept on the account
// server), the SIM card's internet switch, USSD codes typed freely or one
// balance inquiry per operator with the module's last answer, and, when
// the module's board also carries a voice recorder, a second tab with the
// recorder's page (voice_recorder_view.h). The operator's name and the
// signal bars stand in the frame's bar.
//
// The dialog draws again at each report of its own item (another item's
// report leaves it as it is), and after a synchronisation at the reports of
// the module's new record; the internet switch shows what the board
// last reported and moves only on a report, after a question before it is
// turned off. While the building records a scene the information request
// is not sent, and the USSD and SIM commands are not offered.
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <cstdint>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;

namespace mahal {

class Gsm;
class Session;
class ToggleSwitch;
class VoiceRecorder;
class VoiceRecorderGsmWidgetRecord;
struct ShellContext;
class UserMessages;

// The balance inquiries: the operators' codes, in this order.
inline constexpr const char* kOperatorCodes[3] = {"*555*1*2#", "*140*11#", "*140#"};

// What the open dialog holds besides its item: the last typed code and
// whether the operator row shows. It goes with the dialog. The module is
// looked up in the building of session's user; the wait message is shown
// through messages.
class GsmDialogController {
public:
    GsmDialogController(const Session& session, UserMessages& messages, std::int64_t buildingId, std::int64_t itemId)
        : buildingId(buildingId), itemId(itemId), session_(&session), messages_(&messages) {}
    std::shared_ptr<Gsm> gsm() const;
    // The first voice recorder among the items of the module's board.
    std::shared_ptr<VoiceRecorder> voiceRecorder() const;
    bool hasVoiceRecorder() const { return voiceRecorder() != nullptr; }
    // The wait message, then the code to the module.
    void sendUssd(const QString& code, std::int64_t cancel) const;

    std::int64_t buildingId, itemId;
    QString ussdCommand;
    bool showOperators = false;

private:
    const Session* session_;
    UserMessages* messages_;
};

// Four bars filled in proportion to a signal of 0 to 31.
class SignalBars : public QWidget {
    Q_OBJECT
public:
    explicit SignalBars(QWidget* parent = nullptr);
    void setSignal(std::int64_t signal);
    std::int64_t signal() const { return signal_; }
    // How many of the four bars are filled.
    static int filledBars(std::int64_t signal);
    QSize sizeHint() const override { return {28, 20}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::int64_t signal_ = 0;
};

class GsmDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    GsmDialog(ShellContext& ctx, const std::shared_ptr<Gsm>& gsm);

    // 400 × 900, within the window.
    static QSize dialogSize(QSize window);

    GsmDialogController& controller() { return controller_; }
    QPushButton* helpButton() const { return help_; }
    QLabel* operatorLabel() const { return operator_; }
    SignalBars* signalBars() const { return bars_; }
    QTabBar* tabBar() const { return tabs_; }  // null without a recorder
    QStackedWidget* pages() const { return pages_; }
    VoiceRecorderGsmWidgetRecord* recorderPage() const { return recorder_; }
    QPushButton* numberButton() const { return number_; }
    QPushButton* deleteNumberButton() const { return deleteNumber_; }
    ToggleSwitch* internetSwitch() const { return internet_; }
    QLabel* internetLabel() const { return internetLabel_; }
    QPushButton* ussdButton() const { return ussd_; }
    QPushButton* chargeButton() const { return charge_; }
    QWidget* operatorRow() const { return operatorRow_; }
    QPushButton* operatorButton(int i) const { return operators_[i]; }
    QPushButton* operatorBackButton() const { return back_; }
    QLabel* resultLabel() const { return result_; }
    // Draws the item's state again.
    void redraw();

private:
    // Draws gsm again at each of its reports, from now on in place of the
    // module watched so far (a synchronisation reads the building's items
    // afresh: the dialog follows the new record of its module).
    void watch(const std::shared_ptr<Gsm>& gsm);
    std::weak_ptr<Gsm> watched_;
    int watchHandle_ = -1;
    QWidget* mainSection();
    void saveNumber(const QString& text);

    ShellContext& ctx_;
    GsmDialogController controller_;
    QPushButton* help_ = nullptr;
    QLabel* operator_ = nullptr;
    SignalBars* bars_ = nullptr;
    QTabBar* tabs_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    VoiceRecorderGsmWidgetRecord* recorder_ = nullptr;
    QPushButton* number_ = nullptr;
    QPushButton* deleteNumber_ = nullptr;
    ToggleSwitch* internet_ = nullptr;
    QLabel* internetLabel_ = nullptr;
    QStackedWidget* command_ = nullptr;
    QPushButton* ussd_ = nullptr;
    QPushButton* charge_ = nullptr;
    QWidget* operatorRow_ = nullptr;
    QPushButton* operators_[3] = {};
    QPushButton* back_ = nullptr;
    QLabel* result_ = nullptr;
};

}  // namespace mahal
