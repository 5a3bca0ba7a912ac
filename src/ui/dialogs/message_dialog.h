#pragma once
// The account server's messages to the user. MessageDialog shows them one
// at a time: the picture (when there is one), the text, a download button
// for an update announcement, and a "do not show again" tick that starts as
// the message's once-show flag. The ticked messages are stored as hidden
// when the next button is pressed and when the dialog closes, however it
// closes. InboxDialog lists every message (hidden ones too); a press opens
// that one message over the inbox.
#include "core/settings.h"
#include "model/server_message.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointer>

#include <cstdint>
#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QNetworkReply;
class QProgressBar;

namespace mahal {

class MainService;
struct ShellContext;

// The host the messages' pictures come from ("/images/messages/<name>").
inline const Setting<QString> kMessageImageHost{"maker.messageImageHost", QStringLiteral("https://corvello.example")};

class MessageDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    static constexpr std::int64_t kAllVisible = -1;

    // id: one message, or kAllVisible for every message that is not hidden.
    MessageDialog(ShellContext& ctx, std::int64_t id);
    ~MessageDialog() override;

    // The messages the dashboard would show on its own (none hidden).
    static bool hasVisibleMessages(const ShellContext& ctx);
    // Whether any message dialog has closed in this run of the program.
    static bool closedThisRun();
    static void resetForTest();

    // min(0.9 × window width, 400) × min(0.9 × window height, 600).
    static QSize dialogSize(QSize window);
    // The text with its http, https and mailto addresses as links (the rest
    // escaped, never read as markup).
    static QString linkified(const QString& text);

    int count() const { return int(messages_.size()); }
    int index() const { return index_; }
    const ServerMessage* current() const;
    QPushButton* nextButton() const { return next_; }
    QPushButton* downloadButton() const { return download_; }
    QCheckBox* dontShowAgain() const { return tick_; }
    QLabel* text() const { return text_; }
    QWidget* imageBox() const { return imageBox_; }

    // Stores the current message as hidden when its tick is set.
    void hideMessage();
    void showNext();

private:
    void showCurrent();
    void loadImage(const QString& name);

    ShellContext& ctx_;
    MainService& mainService_;
    std::vector<std::shared_ptr<ServerMessage>> messages_;
    int index_ = 0;
    QPushButton* next_ = nullptr;
    QPushButton* download_ = nullptr;
    QCheckBox* tick_ = nullptr;
    QLabel* text_ = nullptr;
    QWidget* imageBox_ = nullptr;
    QLabel* image_ = nullptr;
    QProgressBar* imageProgress_ = nullptr;
    QPointer<QNetworkReply> imageReply_;
};

class InboxDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    explicit InboxDialog(ShellContext& ctx);

    // min(0.9 × window width, 400) × min(0.9 × window height, 800).
    static QSize dialogSize(QSize window);
    QList<QPushButton*> messageButtons() const { return buttons_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QList<QPushButton*> buttons_;
};

}  // namespace mahal
