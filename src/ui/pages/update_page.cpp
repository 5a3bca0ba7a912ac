#include "ui/pages/update_page.h"

#include "core/l10n/texts_shell.h"
#include "ui/images/images_list.h"
#include "ui/shell/shell_context.h"
#include "ui/theme/theme_manager.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QUrl>
#include <QVBoxLayout>

namespace mahal {

UpdatePage::UpdatePage(ShellContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("updatePage"));
    setAttribute(Qt::WA_StyledBackground);
    // Persian only, so right to left whatever the language.
    setLayoutDirection(Qt::RightToLeft);
    if (ctx_.theme) setStyleSheet(QStringLiteral("#updatePage{%1}").arg(ctx_.theme->pageStyleSheet()));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addSpacing(50);
    image_ = new QLabel(this);
    image_->setAlignment(Qt::AlignCenter);
    col->addWidget(image_, 0, Qt::AlignHCenter);
    col->addSpacing(30);
    auto* text = new QLabel(QString::fromUtf8(texts::updateNotSupported.fa), this);
    text->setObjectName(QStringLiteral("updateText"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setContentsMargins(10, 10, 10, 10);
    col->addWidget(text);
    col->addStretch(1);
    auto open = [this](const QUrl& url) {
        if (ctx_.openUrl)
            ctx_.openUrl(url);
        else
            QDesktopServices::openUrl(url);  // a failure is not reported
    };
    download_ = new QPushButton(QString::fromUtf8(texts::goToDownloadPage.fa), this);
    webApp_ = new QPushButton(QString::fromUtf8(texts::useWebApplication.fa), this);
    for (QPushButton* b : {download_, webApp_}) {
        if (ctx_.theme) ctx_.theme->applyButton(b, ctx_.theme->simpleButtonStyle);
        col->addWidget(b, 0, Qt::AlignHCenter);
        col->addSpacing(10);
    }
    connect(download_, &QPushButton::clicked, this, [open] { open(QUrl(kDownloadSiteUrl.get())); });
    connect(webApp_, &QPushButton::clicked, this, [open] { open(QUrl(kWebAppUrl.get())); });
}

void UpdatePage::resizeEvent(QResizeEvent* e) {
    const QSize s(qMin(e->size().width() / 2, 200), qMin(e->size().height() / 2, 200));
    image_->setFixedSize(s);
    image_->setPixmap(imagePixmap(ImagesList::Upgrade, s));
    QWidget::resizeEvent(e);
}

}  // namespace mahal
