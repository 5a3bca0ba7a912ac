/*
 * Builds a message as a row of widgets: a painted bubble with a tail holding the text, attachment
 * buttons and the time, and for other people's messages a sender name below it. Text runs through
 * shownPart() to cut it, then linkified() to make escaped rich text; a clicked link passes
 * mayOpen() before it reaches the caller's handler. Both heightFor() and resizeEvent() lead to
 * fitTo(), which sets the widths for a given row width, so asking for a height changes the widget.
 * files_ and attachments_ run in parallel, one entry per button.
 */
#include "ui/widgets/ticket_bubble.h"

#include "core/l10n/texts_tickets.h"
#include "core/log/categories.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <algorithm>
#include <cmath>

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QTextDocument>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr qsizetype kWholeLineChars = 1000;
using l10n_short::say;
using theme_metrics::m;

// The painted box behind a bubble's content.
class BubbleBody : public QWidget {
public:
    BubbleBody(QColor color, bool mine, QWidget* parent) : QWidget(parent), color_(color), mine_(mine) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        SpecialChatBubble::paint(p, size(), color_, mine_);
    }

private:
    QColor color_;
    bool mine_;
};
}  // namespace

// The rounded box stops 8 px short of the tail side and the tail starts 10 px in, so the two
// overlap by 2 px and leave no gap. At a width of 100 for an own message the box covers 0 to 92
// and the tail 90 to 100.
void SpecialChatBubble::paint(QPainter& p, QSizeF size, const QColor& color, bool mine) {
    const qreal w = size.width(), h = size.height();
    const qreal r = m.bubbleRadius;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    QPainterPath tail;
    if (mine) {
        p.drawRoundedRect(QRectF(0, 0, w - 8, h), r, r);
        tail.addPolygon(QPolygonF({QPointF(w - 10, 4), QPointF(w - 10, h - 5), QPointF(w, h)}));
        tail.closeSubpath();
        p.setClipPath(tail);
        p.drawRect(QRectF(w - 10, 0, 10, h));
    } else {
        p.drawRoundedRect(QRectF(8, 0, w - 8, h), r, r);
        tail.addPolygon(QPolygonF({QPointF(10, 4), QPointF(0, h), QPointF(10, h - 5)}));
        tail.closeSubpath();
        p.setClipPath(tail);
        QPainterPath box;
        box.addRoundedRect(QRectF(0, 0, 10, h), 0, 0);
        p.drawPath(box);
    }
    p.restore();
}

// Each line becomes a paragraph of its own. The text between links and the link captions are
// escaped piece by piece, so markup in a message shows as typed.
QString TicketBubble::linkified(const QString& text, const QColor& link) {
    static const QRegularExpression address(
        QStringLiteral(R"((https?://[^\s<>"]+|www\.[^\s<>"]+)|([A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{2,}))"),
        QRegularExpression::CaseInsensitiveOption);
    const QString linkCss = ThemeManager::css(link);
    QString html;
    // Counted over the whole message, not per line; once kMaxLinks is reached, further addresses
    // stay plain text.
    int links = 0;
    for (const QString& line : text.split(u'\n')) {
        QString out;
        qsizetype at = 0;
        auto it = address.globalMatch(line);
        while (links < kMaxLinks && it.hasNext()) {
            const auto match = it.next();
            QString shown = match.captured(0);
            // Closing punctuation belongs to the sentence, not to the address.
            qsizetype cut = shown.size();
            while (cut > 0 && QStringLiteral(".,;:!?)]}'").contains(shown.at(cut - 1))) --cut;
            shown.truncate(cut);
            if (shown.isEmpty()) continue;
            out += line.mid(at, match.capturedStart() - at).toHtmlEscaped();
            QString href = shown;
            if (match.capturedLength(2) > 0)
                href = QStringLiteral("mailto:") + shown;
            else if (shown.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
                href = QStringLiteral("http://") + shown;
            // One arg() call fills the three places in a single pass, so percent signs in an
            // encoded address are not taken for place markers.
            out += QStringLiteral("<a href=\"%1\" style=\"color:%2\">%3</a>")
                       .arg(QString::fromUtf8(QUrl(href).toEncoded()).toHtmlEscaped(), linkCss, shown.toHtmlEscaped());
            // Resumes right after the shortened address: a match of 12 characters ending in ")."
            // has cut = 10, and those two characters go out as ordinary text.
            at = match.capturedStart() + cut;
            ++links;
        }
        out += line.mid(at).toHtmlEscaped();
        // An empty line keeps its height.
        if (out.isEmpty()) out = QStringLiteral("&nbsp;");
        // Blank lines count as right-to-left; others follow their first strong character,
        // left-to-right when there is none.
        const bool rtl = line.isRightToLeft() || line.trimmed().isEmpty();
        html += QStringLiteral("<p dir=\"%1\" align=\"%2\" style=\"margin:0\">%3</p>")
                    .arg(rtl ? QLatin1String("rtl") : QLatin1String("ltr"),
                         rtl ? QLatin1String("right") : QLatin1String("left"), out);
    }
    return html;
}

// Cuts at kShownChars characters or at the line break numbered kShownLines, whichever comes first.
// With a limit of three lines, four one-letter lines have breaks at positions 1, 3 and 5, so end =
// 5 and the first three lines remain.
QString TicketBubble::shownPart(const QString& text, bool* shortened) {
    qsizetype end = std::min<qsizetype>(text.size(), kShownChars);
    int lines = 0;
    for (qsizetype i = 0; i < end; ++i)
        if (text.at(i) == u'\n' && ++lines >= kShownLines) {
            end = i;
            break;
        }
    // A cut never splits a surrogate pair.
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate()) --end;
    const bool cut = end < text.size();
    if (shortened) *shortened = cut;
    return cut ? text.left(end) + QStringLiteral(" …") : text;
}

// The scheme decides: a link without one, or with another such as file, is refused.
bool TicketBubble::mayOpen(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto"));
}

TicketBubble::TicketBubble(const TicketEntry& entry, const ThemeManager& theme, Actions actions, QWidget* parent)
    : QWidget(parent), mine_(entry.mine), color_(entry.mine ? theme.ticketMine : theme.ticketOther) {
    setObjectName(QStringLiteral("ticketBubble"));
    // The sides are the screen's own: the user's messages on the right in
    // every language.
    setLayoutDirection(Qt::LeftToRight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 2, 8, 2);
    row->setSpacing(0);
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    col->setContentsMargins(0, 0, 0, 0);
    const Qt::Alignment side = (mine_ ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
    if (mine_) row->addStretch(1);
    row->addLayout(col);
    if (!mine_) row->addStretch(1);

    body_ = new BubbleBody(color_, mine_, this);
    body_->setObjectName(QStringLiteral("ticketBubbleBody"));
    auto* inner = new QVBoxLayout(body_);
    inner->setSpacing(0);
    const int tailSide = m.bubbleTailSide, other = m.bubbleInset;
    inner->setContentsMargins(mine_ ? other : tailSide, m.bubbleInset, mine_ ? tailSide : other, m.bubbleInset);

    text_ = new QLabel(body_);
    text_->setObjectName(QStringLiteral("ticketText"));
    text_->setTextFormat(Qt::RichText);  // built escaped by linkified()
    bool shortened = false;
    text_->setText(linkified(shownPart(entry.text, &shortened), theme.ticketLink));
    text_->setWordWrap(true);
    text_->setLayoutDirection(Qt::RightToLeft);
    text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard |
                                   Qt::TextSelectableByMouse);
    text_->setOpenExternalLinks(false);
    // Sets the colour of ordinary text; links bring theirs in their inline style.
    QPalette pal = text_->palette();
    pal.setColor(QPalette::WindowText, theme.textColor);
    text_->setPalette(pal);
    // The handler is copied into the lambda, so it stays valid after the constructor's argument is
    // gone. The log names only the scheme, keeping the address out of it.
    connect(text_, &QLabel::linkActivated, this, [open = actions.openUrl](const QString& link) {
        const QUrl url(link);
        if (!mayOpen(url) || !open) {
            qCWarning(lcUiWidgets).noquote() << "Could not launch" << url.scheme() << "link";
            return;
        }
        open(url);
    });
    inner->addWidget(text_);
    if (shortened) {
        fullText_ = entry.text;
        showWhole_ = new QPushButton(say(texts::ticketShowWhole), body_);
        showWhole_->setObjectName(QStringLiteral("ticketShowWhole"));
        theme.applyButton(showWhole_, theme.simpleButtonStyle);
        inner->addSpacing(5);
        inner->addWidget(showWhole_, 0, Qt::AlignRight);
        connect(showWhole_, &QPushButton::clicked, this, [this, inner, textColor = theme.textColor] {
            // A plain-text view lays out only what scrolls into sight; the
            // whole message, one press away.
            auto* view = new QPlainTextEdit(body_);
            view->setObjectName(QStringLiteral("ticketWholeText"));
            view->setReadOnly(true);
            view->setFrameShape(QFrame::NoFrame);
            view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            QPalette pal = view->palette();
            pal.setColor(QPalette::Text, textColor);
            pal.setColor(QPalette::Base, Qt::transparent);
            view->setPalette(pal);
            // In the direction of the message's first strong character, as
            // its shortened lines were.
            view->setLayoutDirection(fullText_.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
            // A line longer than kWholeLineChars is shown in pieces of that
            // length, each a block of its own: the view lays out only the
            // blocks that scroll into sight, and a 2 MB word is 2,000 of them.
            QString shown;
            // One extra place per inserted break: 2500 characters reserve 2500 + 2 + 1.
            shown.reserve(fullText_.size() + fullText_.size() / kWholeLineChars + 1);
            qsizetype run = 0;
            for (const QChar ch : fullText_) {
                // Set to -1 so that the increment below brings the count to 0 and the break itself
                // is not counted. A line of 2500 plain letters gets breaks before letters 1001 and
                // 2001, leaving pieces of 1000, 1000 and 500.
                if (ch == u'\n') run = -1;
                else if (run == kWholeLineChars && !ch.isLowSurrogate()) {
                    shown += u'\n';
                    run = 0;
                }
                shown += ch;
                ++run;
            }
            view->setPlainText(shown);
            view->setFixedHeight(m.ticketWholeHeight);
            // replaceWidget() returns the old layout item, which is the caller's to delete; the
            // label itself lives on, hidden, and fitTo() still uses it. The button is hidden, not
            // deleted, because this runs inside its own clicked signal.
            delete inner->replaceWidget(text_, view);
            text_->hide();
            showWhole_->hide();
            whole_ = view;
        });
    }

    for (const auto& file : entry.files) {
        // Skipped before any widget exists, so attachments_ and files_ keep the same indices.
        if (!file) continue;
        inner->addSpacing(5);
        auto* b = new QPushButton(body_);
        b->setObjectName(QStringLiteral("ticketAttachment"));
        theme.applyButton(b, theme.simpleButtonStyle);
        auto* bl = new QHBoxLayout(b);
        bl->setContentsMargins(m.gap, m.rowGap, m.gap, m.rowGap);
        bl->setSpacing(m.rowGap);
        // Busy mark and icon are both built and take turns being visible. refreshAttachments()
        // finds them by object name, so those names must stay in step with it.
        auto* busy = new BusyIndicator(ThemeMetrics::Busy{m.ticketSendBusy, 2}, theme.textColor, b);
        busy->setObjectName(QStringLiteral("attachmentBusy"));
        bl->addWidget(busy);
        auto* icon = new QLabel(b);
        icon->setObjectName(QStringLiteral("attachmentIcon"));
        icon->setPixmap(lineIcon(LineIcon::download, theme.textColor, m.ticketSendBusy)
                            .pixmap(m.ticketSendBusy, m.ticketSendBusy));
        bl->addWidget(icon);
        busy->setVisible(file->downloading);
        icon->setVisible(!file->downloading);
        auto* title = page::plainLabel(file->title, b, {.color = theme.textColor});
        bl->addWidget(title, 1);
        // A QPushButton sizes itself from its own text and icon, not from a layout inside it, so
        // the room for the title and icon is set by hand. fitTo() reads this minimum width as
        // well.
        b->setMinimumHeight(m.ticketSendBusy + 2 * m.rowGap + 4);
        b->setMinimumWidth(title->sizeHint().width() + m.ticketSendBusy + 3 * m.gap);
        connect(b, &QPushButton::clicked, this, [download = actions.download, file] {
            if (download) download(file);
        });
        inner->addWidget(b, 0, Qt::AlignRight);
        attachments_.push_back(b);
        files_.push_back(file);
    }

    inner->addSpacing(7);
    QColor timeColor = theme.textColor;
    timeColor.setAlpha(170);
    time_ = page::plainLabel(entry.timeText, body_, {.color = timeColor});
    time_->setObjectName(QStringLiteral("ticketTime"));
    time_->setLayoutDirection(Qt::RightToLeft);
    inner->addWidget(time_, 0, Qt::AlignLeft);  // the end of a right-to-left line

    col->addWidget(body_, 0, side);
    if (!mine_ && !entry.senderName.isEmpty()) {
        col->addSpacing(5);
        name_ = page::plainLabel(entry.senderName, this, {.points = 12, .color = theme.ticketSender});
        name_->setObjectName(QStringLiteral("ticketSender"));
        col->addWidget(name_, 0, side);
    }
}

// Reads each file's downloading flag and swaps the busy mark and the icon to match, so it has to
// run after a flag changes.
void TicketBubble::refreshAttachments() {
    for (int i = 0; i < attachments_.size(); ++i) {
        const bool busy = files_[size_t(i)] && files_[size_t(i)]->downloading;
        if (QWidget* b = attachments_[i]->findChild<QWidget*>(QStringLiteral("attachmentBusy"))) b->setVisible(busy);
        if (QWidget* icon = attachments_[i]->findChild<QWidget*>(QStringLiteral("attachmentIcon")))
            icon->setVisible(!busy);
    }
}

void TicketBubble::fitTo(int width) {
    // A repeated width, as when a resize follows heightFor(), returns at once without measuring
    // anything.
    if (width == fittedWidth_) return;
    fittedWidth_ = width;
    // At most 80 % of the row; within that, as wide as the text would run
    // unwrapped (a wrapping label alone would settle on a narrow column).
    const int maxBody = std::max(1, (width - 16) * m.bubbleWidthPercent / 100);
    // The 16 is the row's side margins, 8 each: a row of 416 leaves 400, and 80 % of that is 320.
    body_->setMaximumWidth(maxBody);
    const int inner = std::max(1, maxBody - m.bubbleTailSide - m.bubbleInset);
    // A negative value means not measured yet; the result is kept, as the label's text is set only
    // in the constructor. A document with no set width does not wrap, so idealWidth() is that of
    // the longest line, rounded up with 2 px to spare.
    if (idealTextWidth_ < 0) {
        QTextDocument doc;
        doc.setDefaultFont(text_->font());
        doc.setDocumentMargin(0);
        doc.setHtml(text_->text());
        idealTextWidth_ = int(std::ceil(doc.idealWidth())) + 2;
    }
    int want = idealTextWidth_;
    for (QPushButton* b : attachments_) want = std::max(want, b->minimumWidth());
    want = std::max(want, time_->sizeHint().width());
    // Short text gets its own width, long text the full inner width: with inner at 270, a want of
    // 120 gives 120 and one of 900 gives 270.
    text_->setMinimumWidth(std::min(want, inner));
}

// The fit comes first because the widths it sets decide where the text wraps, and so the height.
int TicketBubble::heightFor(int width) {
    fitTo(width);
    // With the whole text open, nothing in the bubble wraps to its width.
    return layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(width) : layout()->totalSizeHint().height();
}

void TicketBubble::resizeEvent(QResizeEvent* e) {
    fitTo(e->size().width());
    QWidget::resizeEvent(e);
}

QWidget* ticketDateBadge(const QString& text, const ThemeManager& theme, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("ticketDateBadge"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    auto* card = page::plainLabel(text, box, {.color = theme.textColor});
    card->setObjectName(QStringLiteral("ticketDateText"));
    card->setLayoutDirection(Qt::RightToLeft);
    card->setStyleSheet(QStringLiteral("QLabel{background:%1;border-radius:%2px;padding:5px 10px;}")
                            .arg(ThemeManager::css(theme.ticketBadge))
                            .arg(m.ticketBadgeRadius));
    // Centring keeps the card at its own size instead of stretching it across the row.
    row->addWidget(card, 0, Qt::AlignCenter);
    return box;
}

}  // namespace mahal
