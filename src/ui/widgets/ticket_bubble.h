#pragma once
// One message of a support-ticket conversation: its text with clickable web
// and e-mail addresses, a button per attachment and the time, in a speech
// bubble whose tail points to the writer's side (the user's own messages on
// the right in green, everyone else's on the left in slate), the writer's
// name under other people's. And the date badge between days.
//
// What a bubble lays out is bounded whatever the message holds: a message
// of more than kShownChars characters or kShownLines lines is shown
// shortened, with a button that opens the whole text in a scrolling,
// read-only view inside the bubble; addresses are made links in the shown
// part only, at most kMaxLinks of them.
#include "services/ticket_conversation.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QPainter;

namespace mahal {

class ThemeManager;

// Paints the bubble: a rounded box with a tail at the lower right (mine) or
// lower left.
struct SpecialChatBubble {
    static void paint(QPainter& p, QSizeF size, const QColor& color, bool mine);
};

class TicketBubble : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const std::shared_ptr<TicketConversationFile>&)> download;
        std::function<void(const QUrl&)> openUrl;
    };
    static constexpr int kShownChars = 2000;
    static constexpr int kShownLines = 30;
    static constexpr int kMaxLinks = 50;

    TicketBubble(const TicketEntry& entry, const ThemeManager& theme, Actions actions, QWidget* parent = nullptr);

    // The part of a message a bubble shows; shortened when it was cut.
    static QString shownPart(const QString& text, bool* shortened = nullptr);
    // Shows each attachment's download state again (busy or the download
    // icon), without laying the bubble out anew.
    void refreshAttachments();
    // The whole-message button (null when the message is shown whole) and
    // the view it opens (null until opened).
    QPushButton* showWholeButton() const { return showWhole_; }
    QWidget* wholeView() const { return whole_; }

    bool mine() const { return mine_; }
    QWidget* body() const { return body_; }
    QLabel* textLabel() const { return text_; }
    QLabel* timeLabel() const { return time_; }
    QLabel* nameLabel() const { return name_; }  // null when none is shown
    const QList<QPushButton*>& attachmentButtons() const { return attachments_; }
    QColor color() const { return color_; }
    // The bubble's height in a row of this width (its widths fitted first).
    int heightFor(int width);

    // The message as rich text: every character escaped, web addresses
    // (http, https, www.) and e-mail addresses (the first kMaxLinks) as
    // links in the link colour, each line in the direction of its own first
    // strong character.
    static QString linkified(const QString& text, const QColor& link);
    // Only web and e-mail addresses are opened.
    static bool mayOpen(const QUrl& url);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void fitTo(int width);

    int idealTextWidth_ = -1;  // the shown text's unwrapped width, once measured
    int fittedWidth_ = -1;
    bool mine_ = false;
    QColor color_;
    QWidget* body_ = nullptr;
    QLabel* text_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* name_ = nullptr;
    QList<QPushButton*> attachments_;
    std::vector<std::shared_ptr<TicketConversationFile>> files_;  // of attachments_, in order
    QString fullText_;
    QPushButton* showWhole_ = nullptr;
    QWidget* whole_ = nullptr;
};

// A day's badge: its date text on a rounded card in the middle.
QWidget* ticketDateBadge(const QString& text, const ThemeManager& theme, QWidget* parent);

}  // namespace mahal
