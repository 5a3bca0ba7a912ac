/*
 * Builds two static guest pages as centred columns of Persian text, one with a busy indicator and
 * one with a picture. Both constructors start from centredColumn, which adds the stretch above the
 * content, and close with a stretch of their own below it. The waiting page is complete once
 * constructed, while the expired page's picture gets its size and pixmap only in resizeEvent.
 */
#include "ui/pages/guest_pages.h"

#include "core/l10n/texts_guest.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"

#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr int kPictureMax = 400;

// Reads the Persian text directly, so the current language has no effect.
QString persian(const Tr& t) { return QString::fromUtf8(t.fa); }

// The page's column, centred on the page: the theme's top gap first.
QVBoxLayout* centredColumn(QWidget* page, const QString& name, const ThemeManager& theme) {
    page::setUp(page, name, theme);
    // Persian only, so right to left whatever the language.
    page->setLayoutDirection(Qt::RightToLeft);
    auto* col = page::column(page, 0, QMargins());
    // This stretch shares the free height equally with the one each constructor adds last. The
    // fixed gap comes on top, so the content sits half that gap below the true middle.
    col->addStretch(1);
    col->addSpacing(theme.metrics.pageTop);
    return col;
}
}  // namespace

GuestWaitingPage::GuestWaitingPage(ShellContext& ctx, QWidget* parent) : QWidget(parent) {
    const ThemeManager& theme = page::theme(ctx);
    const ThemeMetrics& m = theme.metrics;
    auto* col = centredColumn(this, QStringLiteral("guestWaitingPage"), theme);
    auto* text = page::plainLabel(persian(texts::guestWaitingText), this,
                                  {.align = Qt::AlignCenter, .wrap = true, .margins = {m.gap, 0, m.gap, 0}});
    text->setObjectName(QStringLiteral("guestWaitingText"));
    col->addWidget(text);
    col->addSpacing(m.sectionGap);
    auto* busy = new BusyIndicator(m.busyBlock, theme.busyColor, this);
    busy->setObjectName(QStringLiteral("guestWaitingBusy"));
    col->addWidget(busy, 0, Qt::AlignHCenter);
    col->addStretch(1);
}

GuestExpirePage::GuestExpirePage(ShellContext& ctx, QWidget* parent) : QWidget(parent) {
    const ThemeManager& theme = page::theme(ctx);
    const ThemeMetrics& m = theme.metrics;
    auto* col = centredColumn(this, QStringLiteral("guestExpiredPage"), theme);
    picture_ = new QLabel(this);
    picture_->setObjectName(QStringLiteral("guestExpiredPicture"));
    picture_->setAlignment(Qt::AlignCenter);
    col->addWidget(picture_, 0, Qt::AlignHCenter);
    col->addSpacing(m.sectionGap);
    auto* text = page::plainLabel(persian(texts::guestExpiredLine1) + u'\n' + persian(texts::guestExpiredLine2), this,
                                  {.align = Qt::AlignCenter, .wrap = true, .margins = {m.gap, 0, m.gap, 0}});
    text->setObjectName(QStringLiteral("guestExpiredText"));
    col->addWidget(text);
    col->addStretch(1);
}

// Each side is halved and capped separately, so the result need not be square: a page of 1000 ×
// 600 gives 400 × 300.
QSize GuestExpirePage::pictureSize(const QSize& page) {
    return {qMin(page.width() / 2, kPictureMax), qMin(page.height() / 2, kPictureMax)};
}

// The picture is drawn anew for each size instead of being scaled from the last one. The fixed
// size makes the label follow the page and not the pixmap.
void GuestExpirePage::resizeEvent(QResizeEvent* e) {
    const QSize s = pictureSize(e->size());
    picture_->setFixedSize(s);
    picture_->setPixmap(imagePixmap(ImagesList::Blocked, s));
    QWidget::resizeEvent(e);
}

}  // namespace mahal
