#include "ui/dialogs/logger_dialog.h"

#include "core/l10n/texts_shell.h"
#include "core/log/logger_controller.h"
#include "ui/shell/resources.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

LoggerDialog::LoggerDialog(LoggerController& logs, int buildingId, const ThemeManager* theme, QWidget* parent)
    : QDialog(parent), logs_(logs), buildingId_(buildingId), theme_(theme) {
    initUiResources();
    setObjectName(QStringLiteral("loggerDialog"));
    setFixedSize(300, 800);
    if (theme) setPalette(theme->palette());
    const QString title = QString::fromUtf8(texts::logTitle.fa);
    setWindowTitle(title);
    const QColor bg = theme ? theme->dialogBackground : QColor(0x2C, 0x2C, 0x2C);
    const QColor fg = theme ? theme->textColor : QColor(0xF5, 0xF5, 0xF5);
    setStyleSheet(QStringLiteral("#loggerDialog{background-color:%1;} QLabel{color:%2;background:transparent;}")
                      .arg(bg.name(QColor::HexArgb), fg.name(QColor::HexArgb)));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(10, 10, 10, 10);
    auto* head = new QHBoxLayout();
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    QFont tf = titleLabel->font();
    tf.setPointSize(14);
    tf.setWeight(QFont::Bold);
    titleLabel->setFont(tf);
    titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setFixedSize(32, 32);
    close->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;}").arg(fg.name()));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    head->addWidget(titleLabel, 1);
    head->addWidget(close);
    col->addLayout(head);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listBody_ = new QWidget(scroll_);
    listBody_->setObjectName(QStringLiteral("logList"));
    listBody_->setStyleSheet(QStringLiteral("#logList{background:transparent;}"));
    rowsLayout_ = new QVBoxLayout(listBody_);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(5);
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
    const QColor card = theme_ ? theme_->flowMenuColor : QColor(0x25, 0x25, 0x25);
    int at = 0;
    for (const Log& l : logs_.getLogs(buildingId_)) {
        auto* row = new QWidget(listBody_);
        row->setObjectName(QStringLiteral("logRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#logRow{background-color:%1;border-radius:10px;}").arg(card.name()));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 8, 8, 8);
        auto* icon = new QLabel(row);
        icon->setTextFormat(Qt::PlainText);
        icon->setPixmap(QIcon(QStringLiteral(":/ui/images/icon-arrow-down.svg")).pixmap(18, 18));
        auto* text = new QLabel(l.text, row);
        text->setObjectName(QStringLiteral("logText"));
        text->setTextFormat(Qt::PlainText);  // texts from boards are never markup
        text->setWordWrap(true);
        // The dialog has a fixed width: give the text what the row leaves it, so
        // that wrapped lines get their full height.
        const int timeWidth = QFontMetrics(text->font()).horizontalAdvance(QStringLiteral("00:00:00")) + 4;
        const int textWidth = width() - 20 - 16 - 18 - timeWidth - 2 * h->spacing() - 12;
        text->setFixedWidth(qMax(60, textWidth));
        auto* time = new QLabel(l.time.toString(QStringLiteral("HH:mm:ss")), row);
        time->setObjectName(QStringLiteral("logTime"));
        time->setTextFormat(Qt::PlainText);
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
