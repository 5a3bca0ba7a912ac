/*
 * Shows a ticket's messages and an answer field as a view of a controller that holds the data.
 * What the user does is passed to the controller, and its changed signal brings everything back
 * through refresh, which compares revisions, a signature and the file paths with what was last
 * shown and remakes only what differs. The message list makes its rows through callbacks into
 * makeRow and estimateRow. The controller keeps entries newest first while the list runs oldest to
 * newest, so each row number is turned round before it is used.
 */
#include "ui/pages/ticket_conversation_page.h"

#include "ui/widgets/turning_icon.h"

#include "core/l10n/texts_tickets.h"
#include "model/building.h"
#include "services/ticket_conversation.h"
#include "ui/context/controller_registry.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"
#include "ui/widgets/row_list.h"
#include "ui/widgets/ticket_bubble.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QTransform>
#include <QVariantAnimation>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
constexpr int kTurnMs = 1500;
constexpr int kMaxAnswerLines = 4;

QString local(const Tr& t) { return AppLocalizations::current().text(t); }

// An icon whose arrow points to the end of the line.
QIcon endward(const QIcon& icon, int size, Qt::LayoutDirection dir) {
    // Only the right-to-left case needs work: the picture is mirrored left to right, so an arrow
    // drawn for left-to-right text points the other way.
    if (dir != Qt::RightToLeft) return icon;
    return QIcon(icon.pixmap(size, size).transformed(QTransform().scale(-1, 1)));
}

// takeAt hands over the layout item but not its widget, so both are disposed of here. The widgets
// go through deleteLater because the clearing may run inside a click on one of them, such as a
// chip's remove button.
void clear(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
}
}  // namespace

// Has to run before a page is made: the constructor hides the attach button for good when no
// picker is set. A cancelled dialog gives an empty list, which the page ignores.
void installTicketFilePicker(ShellContext& ctx) {
    ctx.openers.filePicker = [](QWidget* parent) { return QFileDialog::getOpenFileNames(parent); };
}

// The building is set before the page is made, because the constructor already calls refresh,
// which reads the building's name and ticket. Without a controller or a router nothing opens.
void openTicketConversation(ShellContext& ctx, const Building& building) {
    TicketConversationPageController* controller = ctx.engine.tickets;
    if (!controller || !ctx.router) return;
    controller->setBuilding(building);
    ctx.router->push(TicketConversationPage::kName, new TicketConversationPage(ctx, controller));
}

TicketConversationPage::TicketConversationPage(ShellContext& ctx, TicketConversationPageController* controller,
                                               QWidget* parent)
    : QWidget(parent), ctx_(ctx), controller_(controller) {
    const ThemeManager& t = page::theme(ctx_);
    page::setUp(this, QStringLiteral("ticketConversationPage"), t);
    auto* root = page::column(this, 0, QMargins());

    // The app bar: back, the title, the refresh that turns once.
    const auto [bar, row] = page::appBar(this, t, *ctx_.engine.auth);
    auto* back = page::barButton(endward(lineIcon(LineIcon::arrowBack, t.textColor, m.menuIcon), m.menuIcon,
                                         layoutDirection() == Qt::RightToLeft ? Qt::RightToLeft : Qt::LeftToRight),
                                 local(texts::ticketBack), QStringLiteral("backButton"), bar);
    connect(back, &QPushButton::clicked, this, [this] {
        if (ctx_.router) ctx_.router->back();
    });
    row->addWidget(back);
    title_ = page::plainLabel(QString(), bar, {.points = m.subtitlePt, .color = t.textColor});
    title_->setObjectName(QStringLiteral("ticketTitle"));
    title_->setLayoutDirection(Qt::RightToLeft);
    row->addWidget(title_, 1);
    refresh_ = page::barButton(lineIcon(LineIcon::sync, t.textColor, 30), local(texts::ticketRefresh),
                               QStringLiteral("refreshButton"), bar);
    refresh_->setIconSize(QSize(30, 30));
    row->addWidget(refresh_);
    row->addSpacing(m.blockGap);
    root->addWidget(bar);
    turn_ = new QVariantAnimation(this);
    turn_->setDuration(kTurnMs);
    turn_->setStartValue(0.0);
    turn_->setEndValue(360.0);
    connect(turn_, &QVariantAnimation::valueChanged, this, [this, tp = &t](const QVariant& v) {
        refresh_->setIcon(QIcon(turnedPixmap(lineIcon(LineIcon::sync, tp->textColor, 30), 30, v.toDouble())));
    });
    connect(refresh_, &QPushButton::clicked, this, [this] {
        // Starting an animation that is already running does nothing, so it is stopped first; a
        // second click then begins a new turn from zero.
        turn_->stop();
        turn_->start();
        if (controller_) controller_->getTicketConversations(1);
    });

    // Nothing to show yet: a busy circle in the middle.
    empty_ = new QWidget(this);
    empty_->setObjectName(QStringLiteral("ticketWaiting"));
    auto* ec = page::column(empty_, 0, QMargins());
    ec->addStretch(1);
    ec->addWidget(new BusyIndicator(m.busyPage, t.busyColor, empty_), 0, Qt::AlignCenter);
    ec->addStretch(1);
    root->addWidget(empty_, 1);

    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("ticketContent"));
    auto* col = page::column(content_, 0, QMargins(m.gap, 0, m.gap, m.gap));
    loadingRow_ = new BusyIndicator(ThemeMetrics::Busy{m.ticketSendBusy, 2}, t.busyColor, content_);
    loadingRow_->setObjectName(QStringLiteral("ticketLoading"));
    col->addSpacing(m.gap);
    col->addWidget(loadingRow_, 0, Qt::AlignHCenter);
    noTicket_ = page::plainLabel(local(texts::ticketNoTicketYet), content_,
                                 {.color = t.captionColor, .align = Qt::AlignCenter, .wrap = true,
                                  .margins = {m.gap, m.blockGap, m.gap, m.blockGap}});
    noTicket_->setObjectName(QStringLiteral("ticketNone"));
    col->addWidget(noTicket_);

    list_ = new RowList(content_);
    list_->setObjectName(QStringLiteral("ticketMessages"));
    list_->setFrameShape(QFrame::NoFrame);
    list_->viewport()->setAutoFillBackground(false);
    RowList::Rows rows;
    rows.make = [this](int row, QWidget* parent) { return makeRow(row, parent); };
    rows.estimate = [this](int row, int width) { return estimateRow(row, width); };
    // Reads the keys that rebuildList stored, so rowKeys_ must hold an entry for each row before
    // the list is reset.
    rows.key = [this](int row) { return rowKeys_[std::size_t(row)]; };
    // A bubble works out its own height for a width. Other rows, the date badges, use the layout's
    // height for the width if they have one, else their size hint.
    rows.measure = [](QWidget* made, int width) {
        if (auto* b = qobject_cast<TicketBubble*>(made)) return b->heightFor(width);
        return made->hasHeightForWidth() ? made->heightForWidth(width) : made->sizeHint().height();
    };
    list_->setRows(std::move(rows));
    col->addWidget(list_, 1);
    // The first argument is true at either end of the list, the second unless the list is at its
    // bottom. At the top of a long list the controller gets (true, true), in the middle (false,
    // true) and at the bottom (true, false).
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The top of the list asks for an older page.
        if (controller_) controller_->listScrolled(listAtEnd(), !list_->atEnd());
    });

    // Upload and download progress.
    transfer_ = new QWidget(content_);
    transfer_->setObjectName(QStringLiteral("ticketTransfer"));
    auto* tr = new QHBoxLayout(transfer_);
    tr->setContentsMargins(0, m.rowGap, 0, m.rowGap);
    transferLabel_ = page::plainLabel(QString(), transfer_, {.points = m.notePt, .color = t.captionColor});
    tr->addWidget(transferLabel_);
    transferBar_ = page::progressBar(t, transfer_);
    tr->addWidget(transferBar_, 1);
    col->addWidget(transfer_);

    // The picked files.
    filesScroll_ = new QScrollArea(content_);
    filesScroll_->setObjectName(QStringLiteral("ticketFilesScroll"));
    filesScroll_->setFrameShape(QFrame::NoFrame);
    filesScroll_->setWidgetResizable(true);
    filesScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    filesScroll_->viewport()->setAutoFillBackground(false);
    // Made without a parent, since setWidget below gives it to the scroll area.
    files_ = new QWidget;
    files_->setObjectName(QStringLiteral("ticketFiles"));
    auto* fr = new QHBoxLayout(files_);
    fr->setContentsMargins(0, m.rowGap, 0, m.rowGap);
    fr->setSpacing(m.rowGap);
    filesScroll_->setWidget(files_);
    col->addWidget(filesScroll_);

    // The answer row.
    auto* answerRow = new QHBoxLayout;
    answerRow->setSpacing(m.rowGap);
    answer_ = new QPlainTextEdit(content_);
    answer_->setObjectName(QStringLiteral("ticketAnswer"));
    answer_->setPlaceholderText(local(texts::ticketMessageHint));
    answer_->setTabChangesFocus(true);

    answer_->setStyleSheet(QStringLiteral("QPlainTextEdit{background-color:%1;color:%2;border:1px solid %3;"
                                          "border-radius:%4px;padding:2px 6px;}")
                               .arg(ThemeManager::css(t.fieldBackground), ThemeManager::css(t.fieldText),
                                    ThemeManager::css(t.fieldBorder))
                               .arg(m.fieldRadius));
    // Each edit is stored in the controller, so the draft does not depend on the page. When
    // refresh sets the field from the controller this runs again, but then both texts agree and
    // the exchange ends.
    connect(answer_, &QPlainTextEdit::textChanged, this, [this] {
        if (controller_) controller_->answerText = answer_->toPlainText();
        fitAnswerField();
    });
    answerRow->addWidget(answer_, 1);
    attach_ = page::barButton(lineIcon(LineIcon::attach, t.textColor, m.menuIcon), local(texts::ticketAttach),
                              QStringLiteral("attachButton"), content_);
    connect(attach_, &QPushButton::clicked, this, [this] {
        const auto& pick = ctx_.openers.filePicker;
        const QStringList picked = pick ? pick(this) : QStringList();
        if (!picked.isEmpty() && controller_) controller_->addPickedFiles(picked);
    });
    // None: the button is hidden.
    if (!ctx_.openers.filePicker) attach_->hide();
    answerRow->addWidget(attach_, 0, Qt::AlignBottom);
    send_ = page::barButton(endward(lineIcon(LineIcon::send, t.textColor, m.menuIcon), m.menuIcon, layoutDirection()),
                            local(texts::ticketSend), QStringLiteral("sendButton"), content_);
    // The busy circle lies in a layout inside the button, centred where the icon is drawn; refresh
    // takes the icon away while it shows.
    auto* sl = new QHBoxLayout(send_);
    sl->setContentsMargins(0, 0, 0, 0);
    sendBusy_ = new BusyIndicator(ThemeMetrics::Busy{m.ticketSendBusy, 2}, t.busyColor, send_);
    sendBusy_->setObjectName(QStringLiteral("sendBusy"));
    sl->addWidget(sendBusy_, 0, Qt::AlignCenter);
    connect(send_, &QPushButton::clicked, this, [this] {
        if (controller_) controller_->ticketAnswer();
    });
    answerRow->addWidget(send_, 0, Qt::AlignBottom);
    col->addLayout(answerRow);
    root->addWidget(content_, 1);

    if (controller_) {
        connect(controller_, &TicketConversationPageController::changed, this, &TicketConversationPage::refresh);
        connect(controller_, &TicketConversationPageController::filesAdded, this, [this] {
            // Put off to the next turn of the event loop, so that the new chips can be laid out
            // and the scroll bar's range can include them. With the page as context, the call is
            // dropped if the page goes first.
            QTimer::singleShot(0, this, [this] {
                QScrollBar* h = filesScroll_->horizontalScrollBar();
                h->setValue(layoutDirection() == Qt::RightToLeft ? h->minimum() : h->maximum());
            });
        });
        // The controller can outlive the page, so the callback holds a guarded pointer and answers
        // true once the page is gone. openUrl holds nothing of the page. Both are set before the
        // refresh below, since makeRow copies openUrl into each bubble.
        controller_->listAtEnd = [guard = QPointer<TicketConversationPage>(this)] { return guard ? guard->listAtEnd() : true; };
        controller_->openUrl = ctx_.openUrl ? ctx_.openUrl
                                            : std::function<void(const QUrl&)>(
                                                  [](const QUrl& u) { QDesktopServices::openUrl(u); });
        // Brings back a draft the controller still holds from before this page was made.
        answer_->setPlainText(controller_->answerText);
    }
    // Called here as well because without a controller no text is set and no textChanged would
    // size the field.
    fitAnswerField();
    refresh();
}

// Takes back the callback that points to this page; the controller is not deleted here.
TicketConversationPage::~TicketConversationPage() {
    if (controller_) controller_->listAtEnd = nullptr;
}

// True at the top as well as at the bottom; a caller that needs to tell them apart must ask the
// list.
bool TicketConversationPage::listAtEnd() const { return list_->atTop() || list_->atEnd(); }

void TicketConversationPage::fitAnswerField() {
    // The field runs in the direction of what is typed into it (the page's
    // while it is empty).
    const QString typed = answer_->toPlainText();
    const bool rtl = typed.trimmed().isEmpty() ? layoutDirection() == Qt::RightToLeft : typed.isRightToLeft();
    QTextOption o = answer_->document()->defaultTextOption();
    const Qt::Alignment align = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
    // The option is replaced only when the side changes, as setting it lays the text out again.
    // Comparing the alignment is enough, because alignment and direction both follow from rtl.
    // AlignAbsolute keeps left and right from being swapped in right-to-left text.
    if (o.alignment() != align) {
        o.setAlignment(align);
        o.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
        answer_->document()->setDefaultTextOption(o);
    }
    const QFontMetrics fm(answer_->font());
    int lines = 0;
    // Counts lines as wrapped, not paragraphs: a paragraph wrapped to three lines counts three. A
    // block not laid out yet reports none and is counted as one.
    for (QTextBlock b = answer_->document()->begin(); b.isValid(); b = b.next())
        lines += std::max(1, b.layout() ? b.layout()->lineCount() : 1);
    // Six lines of text give a field four lines high and the rest is scrolled; an empty field
    // keeps the height of one line.
    lines = std::clamp(lines, 1, kMaxAnswerLines);
    answer_->setFixedHeight(lines * fm.lineSpacing() + 2 * m.fieldPaddingY);
}

// A new width wraps the answer differently, so its height is worked out again.
void TicketConversationPage::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    fitAnswerField();
}

void TicketConversationPage::refresh() {
    TicketConversationPageController* c = controller_;
    // The busy circle alone until the ticket and its first page are in; a
    // building without a ticket, or a page that could not be read, still
    // gets the answer row.
    const bool noTicket = c && c->ticket() && c->ticket()->id == 0 && c->messageWidgets().empty();
    // With no messages, an unset ticket or one still loading gives the busy circle alone. A ticket
    // with id 0 that has finished loading gives the notice and the answer row. Once there are
    // messages the content stays visible during loading, with the small busy circle above the
    // list.
    const bool nothing = !c || (c->messageWidgets().empty() && (!c->ticket() || c->ticket()->loading));
    empty_->setVisible(nothing);
    content_->setVisible(!nothing);
    title_->setText(local(texts::ticketConversationOf) + (c ? c->buildingName() : QString()));
    if (!c) return;
    loadingRow_->setVisible(!c->ticket() || c->ticket()->loading);
    noTicket_->setVisible(noTicket);
    if (c->revision() != shownRevision_) rebuildList();
    // A change in the attachments alone updates the existing bubbles in place, without resetting
    // the list. Rows made later read the current entry anyway. If rebuildList has just reset the
    // list, it has also stored this revision and nothing is left to do here.
    if (c->attachmentsRevision() != shownAttachments_) {
        shownAttachments_ = c->attachmentsRevision();
        for (TicketBubble* b : bubbles()) b->refreshAttachments();
    }
    rebuildFiles();
    const auto& up = c->uploadProgress();
    const auto& down = c->downloadProgress();
    // While both run, the upload is the one shown.
    const auto& p = up.active ? up : down;
    transfer_->setVisible(up.active || down.active);
    transferLabel_->setText(local(up.active ? texts::ticketUploading : texts::ticketDownloading));
    // The bar counts in thousandths: 3 of 12 units done gives 250. An unknown total makes the
    // range 0 to 0, which Qt shows as a bar without a definite value.
    transferBar_->setRange(0, p.total > 0 ? 1000 : 0);
    transferBar_->setValue(p.total > 0 ? int(p.done * 1000 / p.total) : 0);
    // It is enough that a ticket is present; one with id 0 counts too, so a building without a
    // ticket can still send a message.
    send_->setEnabled(!c->sending() && c->ticket().has_value());
    sendBusy_->setVisible(c->sending());
    send_->setIcon(c->sending() ? QIcon()
                                : endward(lineIcon(LineIcon::send, page::theme(ctx_).textColor, m.menuIcon), m.menuIcon,
                                          layoutDirection()));
    // Set only when the controller changed the text itself. Setting it on each refresh would move
    // the cursor and drop the undo history while the user types.
    if (answer_->toPlainText() != c->answerText) answer_->setPlainText(c->answerText);
}

// Called when the revision has moved, but resets the list only if the visible content differs too.
// The revision is stored first, so a change that leaves the content alike is not compared again.
void TicketConversationPage::rebuildList() {
    TicketConversationPageController* c = controller_;
    shownRevision_ = c->revision();
    const auto& entries = c->messageWidgets();
    // Newest first in the controller; the newest is the list's last row.
    std::vector<std::size_t> keys(entries.size());
    std::size_t signature = qHash(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // With three entries, row 0 takes entry 2, the oldest, and row 2 takes entry 0, the
        // newest.
        const TicketEntry& e = entries[entries.size() - 1 - i];
        // The key covers what the row displays, but of the files only their number. A file whose
        // state changes therefore leaves the key alone and reaches its bubble through the
        // attachments revision. Two entries alike in all of these parts get equal keys.
        keys[i] = qHashMulti(int(e.kind), e.mine, e.text, e.timeText, e.senderName, e.files.size());
        // Each key is folded into the one before, so a changed order alters the signature as well
        // as a changed entry.
        signature = qHashMulti(signature, keys[i]);
    }
    // An older page the server sent lands above what is shown, which stays.
    if (signature == shownSignature_) return;
    shownSignature_ = signature;
    shownAttachments_ = c->attachmentsRevision();
    // The keys go in before the reset, as the list's callbacks look them up by row.
    rowKeys_ = std::move(keys);
    list_->reset(int(rowKeys_.size()));
}

// Reads the controller's entries as they are now, so the row must lie within them and the
// controller must still exist. A date badge gets a plain widget, any other entry a bubble whose
// downloads go back through the controller.
QWidget* TicketConversationPage::makeRow(int row, QWidget* parent) const {
    const auto& entries = controller_->messageWidgets();
    const TicketEntry& e = entries[entries.size() - 1 - std::size_t(row)];
    const ThemeManager& t = page::theme(ctx_);
    if (e.kind == TicketEntry::Kind::DateBadge) return ticketDateBadge(e.text, t, parent);
    TicketBubble::Actions actions;
    actions.download = [guard = controller_](const std::shared_ptr<TicketConversationFile>& f) {
        if (guard) guard->downloadAttachment(f);
    };
    actions.openUrl = controller_->openUrl;
    return new TicketBubble(e, t, actions, parent);
}

int TicketConversationPage::estimateRow(int row, int width) const {
    // A guess from the text's length, until the row is made and measured.
    const auto& entries = controller_->messageWidgets();
    const TicketEntry& e = entries[entries.size() - 1 - std::size_t(row)];
    const QFontMetrics fm(font());
    if (e.kind == TicketEntry::Kind::DateBadge) return fm.height() + 10 + 2 * m.gap;
    // Both lower limits of 1 matter on a very narrow list: without them the characters per line
    // could be zero or negative and the divisions below would fail.
    const int inner = std::max(1, (width - 16) * m.bubbleWidthPercent / 100 - m.bubbleTailSide - m.bubbleInset);
    const int perLine = std::max(1, inner / std::max(1, fm.averageCharWidth()));
    bool cut = false;
    const QString shown = TicketBubble::shownPart(e.text, &cut);
    int lines = 0;
    qsizetype run = 0;
    for (const QChar ch : shown) {
        if (ch == u'\n') {
            // At 40 characters a line, a paragraph of 100 counts 1 + 100 / 40 = 3 lines and an
            // empty one counts 1. Exactly 40 characters count 2, one too many, which an estimate
            // can bear. The last paragraph has no line break after it and is added below the loop.
            lines += 1 + int(run / perLine);
            run = 0;
        } else {
            ++run;
        }
    }
    lines += 1 + int(run / perLine);
    const int button = m.ticketSendBusy + 2 * m.rowGap + 4 + 5;
    // Shortened text and each file add one button height, so a cut message with two files adds
    // three. The sender's name adds its line only for someone else's message that carries a name.
    return 4 + 2 * m.bubbleInset + lines * fm.lineSpacing() + 7 + fm.height() + (cut ? button : 0) +
           int(e.files.size()) * button + (!e.mine && !e.senderName.isEmpty() ? 5 + fm.height() : 0);
}

// Runs at each refresh, so also for each step of progress the controller reports. Comparing the
// paths first leaves the chips and their scroll position alone unless the picked files changed.
void TicketConversationPage::rebuildFiles() {
    TicketConversationPageController* c = controller_;
    QStringList names;
    for (const auto& f : c->pickedFiles) names << f.path;
    filesScroll_->setVisible(!names.isEmpty());
    if (names == shownFiles_) return;
    shownFiles_ = names;
    const ThemeManager& t = page::theme(ctx_);
    auto* fr = static_cast<QHBoxLayout*>(files_->layout());
    // This also removes the stretch at the end, which is added again after the new chips.
    clear(fr);
    for (int i = 0; i < int(c->pickedFiles.size()); ++i) {
        auto* chip = new QWidget(files_);
        chip->setObjectName(QStringLiteral("ticketFileChip"));
        chip->setAttribute(Qt::WA_StyledBackground);
        chip->setStyleSheet(QStringLiteral("#ticketFileChip{background:%1;border-radius:%2px;}")
                                .arg(ThemeManager::css(t.flowMenuColor))
                                .arg(m.chipRadius));
        auto* cl = new QHBoxLayout(chip);
        cl->setContentsMargins(7, 7, 7, 7);
        cl->setSpacing(m.rowGap);
        auto* remove = new QPushButton(chip);
        remove->setObjectName(QStringLiteral("removeFile"));
        remove->setToolTip(local(texts::ticketRemoveFile));
        remove->setFlat(true);
        remove->setFixedSize(m.chipRemove, m.chipRemove);
        remove->setIcon(lineIcon(LineIcon::close, t.ticketRemove, 17));
        remove->setIconSize(QSize(17, 17));
        // The index is fixed when the chip is made. It stays right because any change in the list
        // of paths remakes all the chips with new numbers.
        connect(remove, &QPushButton::clicked, this, [this, i] {
            if (controller_) controller_->removePickedFile(i);
        });
        cl->addWidget(remove);
        cl->addWidget(page::plainLabel(c->pickedFiles[size_t(i)].name, chip, {.color = t.textColor}));
        fr->addWidget(chip);
    }
    fr->addStretch(1);
    // Taken after the chips are in, since the height comes from them and the area has no vertical
    // scroll bar to reach what would not fit.
    filesScroll_->setFixedHeight(files_->sizeHint().height() + 2);
}

QList<QWidget*> TicketConversationPage::shownEntries() const { return list_->madeRows(); }

// Covers only rows the list has made, and the cast leaves out the date badges. A message whose row
// is not made yet has no bubble here.
QList<TicketBubble*> TicketConversationPage::bubbles() const {
    QList<TicketBubble*> out;
    for (QWidget* w : shownEntries())
        if (auto* b = qobject_cast<TicketBubble*>(w)) out << b;
    return out;
}

}  // namespace mahal
