/*
 * Shows server messages one at a time with picture, links and a "don't show again" tick, and lists
 * them in an inbox. Both dialogs draw on the logged-in user's messages through userMessages(); an
 * inbox tile opens a MessageDialog for its id. In the message dialog index_ decides what
 * showCurrent() displays, and the tick is only noted on the message until hideMessage() stores it,
 * on moving on or closing. Pictures arrive asynchronously, so their handlers run after loadImage()
 * has returned.
 */
#include "ui/dialogs/message_dialog.h"

#include "core/l10n/texts_dashboard.h"
#include "core/log/categories.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/http_client.h"
#include "services/main_service.h"
#include "ui/context/external_links.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using theme_metrics::m;
// Shared by all message dialogs and kept in memory only, so it is false again at the next start.
// Closing a message opened from the inbox sets it too.
bool closedFlag = false;

// Empty without a user, and null entries are left out, so callers may use each pointer untested.
std::vector<std::shared_ptr<ServerMessage>> userMessages(const Auth& auth) {
    const User* u = auth.user();
    if (!u) return {};
    std::vector<std::shared_ptr<ServerMessage>> out;
    for (const auto& msg : u->messages)
        if (msg) out.push_back(msg);
    return out;
}

// A message's tile: the text cut to its width, six times as wide as high.
class MessageTile : public QPushButton {
public:
    // A right-to-left text starts with a right-to-left mark, so that its
    // ends stay in place in a left-to-right window.
    MessageTile(const QString& text, QWidget* parent)
        : QPushButton(text, parent), full_(text.isRightToLeft() ? QChar(0x200F) + text : text) {
        // The width hint is ignored, so a long text cannot widen the list; the layout alone
        // decides the width.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setFixedHeight(m.fieldHeight);
    }

protected:
    // The height follows the width, 360 giving 60, but never falls below the field height. Setting
    // it brings another resize event, which the comparison ends. The text is always cut from
    // full_, not from what is displayed, so words come back when the tile grows.
    void resizeEvent(QResizeEvent* e) override {
        QPushButton::resizeEvent(e);
        const int h = std::max(m.fieldHeight, width() / 6);
        if (height() != h) setFixedHeight(h);
        setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(0, width() - 2 * m.buttonPaddingX - m.gap)));
    }

private:
    QString full_;
};

// Fills the square and crops what sticks out evenly: a 400 × 200 picture at size 100 is scaled to
// 200 × 100 and drawn from x = -50, which leaves its middle.
QPixmap rounded(const QPixmap& src, int size, int radius) {
    QPixmap out(size, size);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, size, size), radius, radius);
    p.setClipPath(clip);
    const QPixmap scaled = src.scaled(size, size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    p.drawPixmap((size - scaled.width()) / 2, (size - scaled.height()) / 2, scaled);
    return out;
}
}  // namespace

bool MessageDialog::hasVisibleMessages(const ShellContext& ctx) {
    const auto all = userMessages(*ctx.engine.auth);
    return std::any_of(all.begin(), all.end(), [](const auto& msg) { return !msg->hide; });
}

bool MessageDialog::closedThisRun() { return closedFlag; }
void MessageDialog::resetForTest() { closedFlag = false; }

QSize MessageDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 600)};
}

// Everything taken from the message is escaped piece by piece, between addresses as well as inside
// them, so the only markup in the result is what is added here. Text without an address goes
// through the last step alone.
QString MessageDialog::linkified(const QString& text) {
    static const QRegularExpression link(QStringLiteral(R"((?:https?://|mailto:)[^\s<>"']+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype at = 0;
    auto it = link.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += text.mid(at, match.capturedStart() - at).toHtmlEscaped();
        const QString address = match.captured();
        // Both values go into one arg() call, because a second call would take a "%2" inside an
        // encoded address for its own placeholder.
        out += QStringLiteral("<a href=\"%1\">%2</a>").arg(address.toHtmlEscaped(), address.toHtmlEscaped());
        at = match.capturedEnd();
    }
    out += text.mid(at).toHtmlEscaped();
    // Comes last, since escaping after it would turn the line breaks into visible text. An address
    // cannot contain a newline, so no link is split.
    out.replace(u'\n', QStringLiteral("<br>"));
    return out;
}

MessageDialog::MessageDialog(ShellContext& ctx, std::int64_t id)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::messagesTitle),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      ctx_(ctx), mainService_(*ctx.engine.mainService) {
    setObjectName(QStringLiteral("messageDialog"));
    // The list is fixed here: kAllVisible takes the messages not hidden, while any other id takes
    // that message even if it is hidden, as the inbox needs.
    for (const auto& msg : userMessages(*ctx.engine.auth))
        if (id == kAllVisible ? !msg->hide : msg->id == id) messages_.push_back(msg);
    const ThemeManager& t = theme();
    const auto& loc = AppLocalizations::current();

    next_ = page::textButton(t, loc.text(texts::messageNext), this);
    next_->setObjectName(QStringLiteral("nextButton"));
    leftBar()->addWidget(next_);
    connect(next_, &QPushButton::clicked, this, &MessageDialog::showNext);

    auto* col = page::column(content(), m.gap, QMargins(m.gap, 0, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("messageBody"));
    auto* bodyCol = page::column(body, 0, QMargins());
    imageBox_ = new QWidget(body);
    imageBox_->setObjectName(QStringLiteral("messageImage"));
    imageBox_->setFixedSize(m.messageImage, m.messageImage);
    auto* ib = page::column(imageBox_, 0, QMargins());
    image_ = new QLabel(imageBox_);
    image_->setAlignment(Qt::AlignCenter);
    ib->addWidget(image_);
    imageProgress_ = page::progressBar(t, imageBox_);
    ib->addWidget(imageProgress_);
    bodyCol->addWidget(imageBox_, 0, Qt::AlignHCenter);
    bodyCol->addSpacing(m.blockGap);
    text_ = new QLabel(body);
    text_->setObjectName(QStringLiteral("messageText"));
    text_->setTextFormat(Qt::RichText);
    text_->setWordWrap(true);
    text_->setAlignment(Qt::AlignCenter);
    // Links are not opened by the label itself but come through linkActivated to
    // openExternalLink().
    text_->setOpenExternalLinks(false);
    QPalette links = text_->palette();
    links.setColor(QPalette::Link, t.accent);
    text_->setPalette(links);
    text_->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(text_, &QLabel::linkActivated, this, [this](const QString& link) { openExternalLink(ctx_, QUrl(link)); });
    bodyCol->addWidget(text_);
    bodyCol->addSpacing(m.blockGap);
    download_ = page::primaryButton(t, loc.text(texts::messageDownload), body);
    download_->setObjectName(QStringLiteral("downloadButton"));
    // The address is read at the press, so a setting changed in the meantime counts.
    connect(download_, &QPushButton::clicked, this,
            [this] { openExternalLink(ctx_, QUrl(kDownloadSiteUrl.get(*ctx_.engine.settings))); });
    bodyCol->addWidget(download_, 0, Qt::AlignHCenter);
    bodyCol->addStretch(1);

    auto* tickRow = new QHBoxLayout();
    tickRow->setSpacing(m.gap);
    tick_ = new QCheckBox(content());
    tick_->setObjectName(QStringLiteral("dontShowAgain"));
    tickRow->addWidget(tick_);
    tickRow->addWidget(page::plainLabel(loc.text(texts::dontShowAgain), content()));
    tickRow->addStretch(1);
    col->addLayout(tickRow);
    // Only marks the message, so a tick can be taken back until the message is left. The index
    // test covers a dialog without messages.
    connect(tick_, &QCheckBox::toggled, this, [this](bool on) {
        if (index_ < count()) messages_[std::size_t(index_)]->onceShow = on;
    });

    // However the dialog closes: the current message, then the run's flag.
    connect(this, &DialogOverlay::closed, this, [this] {
        hideMessage();
        closedFlag = true;
    });
    showCurrent();
}

MessageDialog::~MessageDialog() {
    // abort() emits finished at once, and its handler uses the picture widgets, so this has to
    // happen here, while they still exist.
    if (imageReply_) imageReply_->abort();
}

// Null when no message matched, which its callers have to allow for.
const ServerMessage* MessageDialog::current() const {
    return index_ < count() ? messages_[std::size_t(index_)].get() : nullptr;
}

// Does nothing unless the message is ticked. An id is added only once, but the list is written
// each time.
void MessageDialog::hideMessage() {
    const ServerMessage* msg = current();
    if (!msg || !msg->onceShow) return;
    auto& hidden = mainService_.hiddenMessages;
    if (std::find(hidden.begin(), hidden.end(), msg->id) == hidden.end()) hidden.push_back(msg->id);
    mainService_.writeHiddenMessages();
}

void MessageDialog::showNext() {
    if (index_ + 1 >= count()) return;
    // Must come before the index moves, because it works on the current message.
    hideMessage();
    ++index_;
    showCurrent();
}

void MessageDialog::showCurrent() {
    const ServerMessage* msg = current();
    next_->setVisible(index_ + 1 < count());
    tick_->setEnabled(msg != nullptr);
    {
        // Without the blocker, setting the tick would run the toggled handler as if the user had
        // pressed it.
        const QSignalBlocker block(tick_);
        tick_->setChecked(msg && msg->onceShow);
    }
    text_->setText(msg ? linkified(msg->text) : QString());
    download_->setVisible(msg && msg->messageType == ServerMessageType::update);
    imageBox_->setVisible(msg && !msg->image.isEmpty());
    if (msg && !msg->image.isEmpty()) loadImage(msg->image);
}

void MessageDialog::loadImage(const QString& name) {
    if (imageReply_) imageReply_->abort();
    image_->clear();
    image_->hide();
    imageProgress_->show();
    imageProgress_->setRange(0, 0);  // turning until the size is known
    QString host = kMessageImageHost.get(*ctx_.engine.settings);
    while (host.endsWith(u'/')) host.chop(1);
    // The name is one path segment: a "/" or ".." in it cannot reach elsewhere.
    const QUrl url(host + QStringLiteral("/images/messages/") + QString::fromLatin1(QUrl::toPercentEncoding(name)));
    // A mailto address is turned away separately: it can be opened as a link, but no picture can
    // be fetched from it.
    if (!isOpenableLink(url) || url.scheme() == QLatin1String("mailto")) {
        qCWarning(lcUiDialogs) << "message picture: the host setting is no web address";
        imageProgress_->hide();
        return;
    }
    QNetworkRequest req(url);
    req.setSslConfiguration(HttpClient::sslConfiguration(*ctx_.engine.settings));
    // In milliseconds: a transfer that stalls for 30 seconds is given up and ends in the finished
    // handler as an error.
    req.setTransferTimeout(30000);
    QNetworkReply* reply = HttpClient::manager().get(req);
    imageReply_ = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
        // The total is -1 while the size is unknown, and the bar then keeps turning. Otherwise it
        // counts in thousandths: 50000 of 200000 bytes gives 250. Multiplying first keeps the
        // division from rounding down to 0.
        if (total > 0) {
            imageProgress_->setRange(0, 1000);
            imageProgress_->setValue(int(got * 1000 / total));
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        // A reply must not be deleted inside its own signal. This stands before the test below so
        // that a reply no longer current is freed too.
        reply->deleteLater();
        if (reply != imageReply_) return;
        imageProgress_->hide();
        QPixmap pm;
        // Data that arrives but is no readable picture counts as a failure as well, and the whole
        // box is hidden.
        if (reply->error() == QNetworkReply::NoError && pm.loadFromData(reply->readAll())) {
            image_->setPixmap(rounded(pm, m.messageImage, m.compactRadius));
            image_->show();
        } else {
            qCInfo(lcUiDialogs) << "message picture not loaded:" << reply->error();
            imageBox_->hide();
        }
    });
}

QSize InboxDialog::dialogSize(QSize window) {
    return {capped(window.width(), 0.9, 400), capped(window.height(), 0.9, 800)};
}

InboxDialog::InboxDialog(ShellContext& ctx)
    : BaseDialogStructure({.title = AppLocalizations::current().text(texts::messageBox),
                           .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}) {
    setObjectName(QStringLiteral("inboxDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("inboxBody"));
    auto* list = page::column(body, m.gap, QMargins());
    ShellContext* c = &ctx;
    for (const auto& msg : userMessages(*ctx.engine.auth)) {
        // Line breaks and runs of spaces become single spaces, so the text fits the one line of a
        // tile.
        const QString text = msg->text.simplified();
        auto* b = new MessageTile(text, body);
        b->setObjectName(QStringLiteral("inboxMessage"));
        b->setToolTip(text);
        // In the text's own direction, whatever the interface's.
        b->setLayoutDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        t.applyButton(b, t.simpleButtonStyle);
        list->addWidget(b);
        buttons_ << b;
        // The id is captured, not the message: the dialog looks it up again when opened, and shows
        // no text if the message is gone by then.
        const std::int64_t id = msg->id;
        connect(b, &QPushButton::clicked, this, [this, c, id] { openDialog<MessageDialog>(this, *c, id); });
    }
    list->addStretch(1);
}

void InboxDialog::resizeEvent(QResizeEvent* e) { BaseDialogStructure::resizeEvent(e); }

}  // namespace mahal
