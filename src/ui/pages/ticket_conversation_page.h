#pragma once
// The support ticket of one building as a chat: the messages as bubbles,
// newest at the bottom, older pages loaded when the list reaches its top,
// the picked files as chips and the answer row. It holds no state of its
// own: it shows the shared TicketConversationPageController.
//
// Only the newest kWindowEntries entries are made into bubbles at first;
// reaching the top of the list makes the next kWindowEntries older ones
// (and only when every entry the controller holds is shown does the top
// ask the server for an older page). A change of an attachment's download
// state is shown in its bubble, without making the list again.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace mahal {

class Building;
class BusyIndicator;
class TicketBubble;
class TicketConversationPageController;
struct ShellContext;

class TicketConversationPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("/ticketConversation");
    static constexpr int kWindowEntries = 60;

    TicketConversationPage(ShellContext& ctx, TicketConversationPageController* controller,
                           QWidget* parent = nullptr);
    ~TicketConversationPage() override;

    // What the attach button asks for: the paths of the chosen files (none:
    // cancelled). The platform's file picker unless a test sets another.
    static std::function<QStringList(QWidget* parent)>& filePicker();

    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* attachButton() const { return attach_; }
    QPushButton* sendButton() const { return send_; }
    QPlainTextEdit* answerField() const { return answer_; }
    QScrollArea* messageList() const { return list_; }
    QWidget* filesStrip() const { return files_; }
    QProgressBar* transferBar() const { return transferBar_; }
    QLabel* transferLabel() const { return transferLabel_; }
    QVariantAnimation* refreshTurn() const { return turn_; }
    // The entries as shown, top to bottom (oldest first).
    QList<QWidget*> shownEntries() const;
    QList<TicketBubble*> bubbles() const;

    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuildList();
    // Makes the next kWindowEntries older entries when there are more.
    void showOlder();
    bool allShown() const;
    void rebuildFiles();
    void fitAnswerField();
    bool listAtEnd() const;

    ShellContext& ctx_;
    QPointer<TicketConversationPageController> controller_;
    QWidget* empty_ = nullptr;      // the whole page while nothing is shown yet
    QWidget* content_ = nullptr;
    QLabel* title_ = nullptr;
    QPushButton* refresh_ = nullptr;
    QVariantAnimation* turn_ = nullptr;
    QWidget* loadingRow_ = nullptr;
    QLabel* noTicket_ = nullptr;
    QScrollArea* list_ = nullptr;
    QWidget* listBody_ = nullptr;
    QWidget* transfer_ = nullptr;
    QLabel* transferLabel_ = nullptr;
    QProgressBar* transferBar_ = nullptr;
    QScrollArea* filesScroll_ = nullptr;
    QWidget* files_ = nullptr;
    QPlainTextEdit* answer_ = nullptr;
    QPushButton* attach_ = nullptr;
    QPushButton* send_ = nullptr;
    BusyIndicator* sendBusy_ = nullptr;
    int shownRevision_ = -1;
    int shownAttachments_ = -1;
    int shownCount_ = kWindowEntries;  // how many of the newest entries may be shown
    std::size_t shownSignature_ = 0;   // of the entries the list shows now
    bool growing_ = false;
    QStringList shownFiles_;
    int fromBottom_ = 0;  // the list's distance from its newest end
};

// Gives the building to the shared controller and opens its page.
void openTicketConversation(ShellContext& ctx, const Building& building);

}  // namespace mahal
