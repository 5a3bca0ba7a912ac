#include "ui/dialogs/logger_dialog.h"

#include "core/l10n/texts_shell.h"
#include "core/log/logger_controller.h"
#include "ui/shell/resources.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr QSize kSize(300, 800);
}  // namespace

LoggerDialog::LoggerDialog(LoggerController& logs, int buildingId, const ThemeManager* theme, QWidget* parent)
    : QDialog(parent), logs_(logs), buildingId_(buildingId), theme_(ThemeManager::orDefault(theme)) {
    initUiResources();
    const ThemeMetrics& m = theme_.metrics;
    setObjectName(QStringLiteral("loggerDialog"));
    setFixedSize(kSize);
    if (theme) setPalette(theme->palette());
    const QString title = QString::fromUtf8(texts::logTitle.fa);
    setWindowTitle(title);
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#loggerDialog{background-color:%1;border:%3px solid %4;border-radius:%5px;}"
                                 " QLabel{color:%2;background:transparent;}")
                      .arg(ThemeManager::css(theme_.dialogBackground), ThemeManager::css(theme_.textColor))
                      .arg(m.dialogBorder)
                      .arg(ThemeManager::css(theme_.dialogBorder))
                      .arg(m.dialogRadius));
    auto* col = page::column(this, -1, QMargins(m.gap, m.gap, m.gap, m.gap));
    auto* head = new QHBoxLayout();
    // From the start edge: the close button, then the title, which starts at
    // that edge whatever the script of its text.
    const Qt::Alignment start = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    auto* titleLabel =
        page::plainLabel(title, this, {.points = m.dialogTitlePt, .align = start | Qt::AlignAbsolute | Qt::AlignVCenter});
    titleLabel->setObjectName(QStringLiteral("title"));
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setFixedSize(m.iconButton, m.iconButton);
    // The sign in the text colour, opaque.
    close->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;}").arg(theme_.textColor.name()));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    head->addWidget(close);
    head->addWidget(titleLabel, 1);
    col->addLayout(head);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listBody_ = new QWidget(scroll_);
    listBody_->setObjectName(QStringLiteral("logList"));
    listBody_->setStyleSheet(QStringLiteral("#logList{background:transparent;}"));
    rowsLayout_ = page::column(listBody_, m.rowGap, QMargins());
    rowsLayout_->addStretch(1);
    scroll_->setWidget(listBody_);
    scroll_->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll_, 1);
    connect(&logs_, &LoggerController::changed, this, &LoggerDialog::rebuild);
    rebuild();
}

void LoggerDialog::rebuild() {
    while (rowsLayout_->count() > 1) {
        QLayoutItem* it = rowsLayout_->takeAt(0);
        delete it->widget();
        delete it;
    }
    const ThemeMetrics& m = theme_.metrics;
    const Qt::Alignment start = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    int at = 0;
    for (const Log& l : logs_.getLogs(buildingId_)) {
        auto* row = new QWidget(listBody_);
        row->setObjectName(QStringLiteral("logRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#logRow{background-color:%1;border-radius:%2px;}")
                               .arg(ThemeManager::css(theme_.flowMenuColor))
                               .arg(m.cardRadius));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
        auto* icon = page::plainLabel(QString(), row);
        icon->setPixmap(QIcon(QStringLiteral(":/ui/images/icon-arrow-down.svg")).pixmap(m.smallIcon, m.smallIcon));
        // Texts from boards are never markup, and every row starts at the
        // dialog's start edge whatever the script of its text.
        auto* text = page::plainLabel(l.text, row, {.align = start | Qt::AlignAbsolute | Qt::AlignVCenter, .wrap = true});
        text->setObjectName(QStringLiteral("logText"));
        // The dialog has a fixed width: give the text what the row leaves it, so
        // that wrapped lines get their full height (the last 12 keep clear of
        // the scroll bar).
        const int timeWidth = QFontMetrics(text->font()).horizontalAdvance(QStringLiteral("00:00:00")) + 4;
        const int textWidth = width() - 2 * m.gap - 2 * m.cardPadding - m.smallIcon - timeWidth - 2 * h->spacing() - 12;
        text->setFixedWidth(qMax(60, textWidth));
        auto* time = page::plainLabel(l.time.toString(QStringLiteral("HH:mm:ss")), row);
        time->setObjectName(QStringLiteral("logTime"));
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addWidget(text, 1, Qt::AlignVCenter);
        h->addWidget(time, 0, Qt::AlignTop);
        rowsLayout_->insertWidget(at++, row);
    }
}

QList<QPair<QString, QString>> LoggerDialog::rows() const {
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        QWidget* w = rowsLayout_->itemAt(i)->widget();
        if (!w) continue;
        out.push_back({w->findChild<QLabel*>(QStringLiteral("logText"))->text(),
                       w->findChild<QLabel*>(QStringLiteral("logTime"))->text()});
    }
    return out;
}

}  // namespace mahal
