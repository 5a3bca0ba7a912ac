#include "ui/dialogs/logger_dialog.h"

#include "core/l10n/texts_shell.h"
#include "core/log/logger_controller.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

LoggerDialog::LoggerDialog(LoggerController& logs, int buildingId, const ThemeManager* theme, QWidget* parent)
    : QDialog(parent), logs_(logs), buildingId_(buildingId), theme_(theme) {
    setObjectName(QStringLiteral("loggerDialog"));
    setFixedSize(300, 800);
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
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    close->setFlat(true);
    close->setFixedSize(32, 32);
    close->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;}").arg(fg.name()));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    head->addWidget(titleLabel, 1);
    head->addWidget(close);
    col->addLayout(head);
    list_ = new QListWidget(this);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSpacing(0);
    list_->setStyleSheet(QStringLiteral("QListWidget{background:transparent;}"));
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    col->addWidget(list_, 1);
    connect(&logs_, &LoggerController::changed, this, &LoggerDialog::rebuild);
    rebuild();
}

void LoggerDialog::rebuild() {
    list_->clear();
    const QColor card = theme_ ? theme_->flowMenuColor : QColor(0x25, 0x25, 0x25);
    for (const Log& l : logs_.getLogs(buildingId_)) {
        auto* row = new QWidget();
        row->setObjectName(QStringLiteral("logRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#logRow{background-color:%1;border-radius:10px;}").arg(card.name()));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(8, 8, 8, 8);
        auto* icon = new QLabel(row);
        icon->setPixmap(QIcon(QStringLiteral(":/ui/images/icon-arrow-down.svg")).pixmap(18, 18));
        auto* text = new QLabel(l.text, row);
        text->setObjectName(QStringLiteral("logText"));
        text->setTextFormat(Qt::PlainText);  // texts from boards are never markup
        text->setWordWrap(true);
        auto* time = new QLabel(l.time.toString(QStringLiteral("HH:mm:ss")), row);
        time->setObjectName(QStringLiteral("logTime"));
        time->setTextFormat(Qt::PlainText);
        time->setLayoutDirection(Qt::LeftToRight);
        h->addWidget(icon);
        h->addWidget(text, 1);
        h->addWidget(time);
        auto* holder = new QWidget();
        auto* v = new QVBoxLayout(holder);
        v->setContentsMargins(0, 0, 0, 5);
        v->addWidget(row);
        auto* item = new QListWidgetItem(list_);
        item->setSizeHint(holder->sizeHint());
        list_->setItemWidget(item, holder);
    }
}

QList<QPair<QString, QString>> LoggerDialog::rows() const {
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < list_->count(); ++i) {
        QWidget* w = list_->itemWidget(list_->item(i));
        out.push_back({w->findChild<QLabel*>(QStringLiteral("logText"))->text(),
                       w->findChild<QLabel*>(QStringLiteral("logTime"))->text()});
    }
    return out;
}

}  // namespace mahal
