#pragma once
// The support ticket of one building as a chat: the messages as bubbles,
// newest at the bottom, older pages loaded when the list reaches its top,
// the picked files as chips and the answer row. It holds no state of its
// own: it shows the shared TicketConversationPageController.
//
// The list keeps bubbles only for the entries in sight (a RowList): a
// conversation of thousands of messages costs what one screen of it does,
// however far it is scrolled. Its top asks the server for an older page. A
// change of an attachment's download state is shown in its bubble, without
// making the list again.
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVariantAnimation;

namespace mahal {

class Building;
class BusyIndicator;
class RowList;
class TicketBubble;
class TicketConversationPageController;
struct ShellContext;

class TicketConversationPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("/ticketConversation");

    TicketConversationPage(ShellContext& ctx, TicketConversationPageController* controller,
                           QWidget* parent = nullptr);
    ~TicketConversationPage() override;


    QPushButton* refreshButton() const { return refresh_; }
    QPushButton* attachButton() const { return attach_; }
    QPushButton* sendButton() const { return send_; }
    QPlainTextEdit* answerField() const { return answer_; }
    RowList* messageList() const { return list_; }
    QWidget* filesStrip() const { return files_; }
    QProgressBar* transferBar() const { return transferBar_; }
    QLabel* transferLabel() const { return transferLabel_; }
    QVariantAnimation* refreshTurn() const { return turn_; }
    // The entries that have widgets now (those in sight and about them), top
    // to bottom (oldest first).
    QList<QWidget*> shownEntries() const;
    QList<TicketBubble*> bubbles() const;

    void refresh();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void rebuildList();
    QWidget* makeRow(int row, QWidget* parent) const;
    int estimateRow(int row, int width) const;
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
    RowList* list_ = nullptr;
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
    std::size_t shownSignature_ = 0;  // of the entries the list shows now
    std::vector<std::size_t> rowKeys_;  // of the list's rows, top to bottom
    QStringList shownFiles_;
};

// Gives the building to the shared controller and opens its page.
void openTicketConversation(ShellContext& ctx, const Building& building);
// The platform's file picker as the attach button's (ctx's openers.filePicker).
void installTicketFilePicker(ShellContext& ctx);

}  // namespace mahal
