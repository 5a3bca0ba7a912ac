/*
 * Builds a fixed column of a picture, a notice and two link buttons. The constructor makes the
 * widgets once; the picture gets its size and its pixmap in resizeEvent, so it stays empty until
 * the first resize. Both buttons go through one small opener, which prefers the shell's own
 * openUrl.
 */
#include "ui/pages/update_page.h"

#include "core/l10n/texts_shell.h"
#include "ui/images/images_list.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace mahal {

namespace {
// The picture takes half the page, at most this much each way.
constexpr int kImageMax = 200;
}  // namespace

UpdatePage::UpdatePage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    const ThemeManager& theme = page::theme(ctx_);
    const ThemeMetrics& m = theme.metrics;
    page::setUp(this, QStringLiteral("updatePage"), theme);
    // Persian only, so right to left whatever the language.
    setLayoutDirection(Qt::RightToLeft);
    auto* col = page::column(this, 0, QMargins());
    col->addSpacing(m.pageTop);
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    col->addWidget(image_, 0, Qt::AlignHCenter);
    col->addSpacing(m.sectionGap);
    // Takes the Persian text directly instead of going by the current language, as the buttons
    // below do.
    auto* text = page::plainLabel(QString::fromUtf8(texts::updateNotSupported.fa), this,
                                  {.align = Qt::AlignCenter, .wrap = true, .margins = {m.gap, m.gap, m.gap, m.gap}});
    text->setObjectName(QStringLiteral("updateText"));
    col->addWidget(text);
    col->addStretch(1);
    // The shell's hook wins when it is set; the desktop's handler is the fallback. Both click
    // handlers keep their own copy of this lambda, so it may outlive the constructor.
    auto open = [this](const QUrl& url) {
        if (ctx_.openUrl)
            ctx_.openUrl(url);
        else
            QDesktopServices::openUrl(url);  // a failure is not reported
    };
    download_ = page::button(theme, QString::fromUtf8(texts::goToDownloadPage.fa), this);
    webApp_ = page::button(theme, QString::fromUtf8(texts::useWebApplication.fa), this);
    for (QPushButton* b : {download_, webApp_}) {
        col->addWidget(b, 0, Qt::AlignHCenter);
        col->addSpacing(m.gap);
    }
    // The address is read from the settings at the click, so a change made while the page is open
    // is followed.
    connect(download_, &QPushButton::clicked, this,
            [this, open] { open(QUrl(kDownloadSiteUrl.get(*ctx_.engine.settings))); });
    connect(webApp_, &QPushButton::clicked, this, [this, open] { open(QUrl(kWebAppUrl.get(*ctx_.engine.settings))); });
}

void UpdatePage::resizeEvent(QResizeEvent* e) {
    // Each side is limited on its own: a page of 300 by 900 gives 150 by 200. The pixmap is asked
    // for again at that size rather than stretched by the label.
    const QSize s(qMin(e->size().width() / 2, kImageMax), qMin(e->size().height() / 2, kImageMax));
    image_->setFixedSize(s);
    image_->setPixmap(imagePixmap(ImagesList::Upgrade, s));
    QWidget::resizeEvent(e);
}

}  // namespace mahal
