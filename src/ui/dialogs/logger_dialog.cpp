/*
 * Shows the log records of a building as a scrolling list of rows, each with an icon, the text and
 * the time. The constructor builds an empty list and ties the controller's changed signal to
 * rebuild(), which throws all rows away and makes them anew from getLogs(). rows() reads the texts
 * back out of the row widgets, so it depends on the object names rebuild() gives them.
 */
#include "ui/dialogs/logger_dialog.h"

#include "core/l10n/texts_shell.h"
#include "core/log/logger_controller.h"
#include "ui/images/resources.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

namespace {
using theme_metrics::m;
}  // namespace

// rebuild() also works out the text width from this size, so a resizable dialog would need another
// calculation there.
QSize LoggerDialog::dialogSize(QSize) { return {300, 800}; }

LoggerDialog::LoggerDialog(LoggerController& logs, int buildingId)
    : BaseDialogStructure(
          {.title = QString::fromUtf8(texts::logTitle.fa), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      logs_(logs), buildingId_(buildingId) {
    initUiResources();
    setObjectName(QStringLiteral("loggerDialog"));
    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    auto* scroll = new QScrollArea(content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    listBody_ = new QWidget(scroll);
    listBody_->setObjectName(QStringLiteral("logList"));
    listBody_->setStyleSheet(QStringLiteral("#logList{background:transparent;}"));
    rowsLayout_ = page::column(listBody_, m.rowGap, QMargins());
    // This stretch stays the last entry of the layout for good: it holds the rows at the top, and
    // rebuild() counts on it.
    rowsLayout_->addStretch(1);
    scroll->setWidget(listBody_);
    scroll->viewport()->setAutoFillBackground(false);
    col->addWidget(scroll, 1);
    connect(&logs_, &LoggerController::changed, this, &LoggerDialog::rebuild);
    rebuild();
}

void LoggerDialog::rebuild() {
    // Stops at one entry to spare the stretch. The row widget and its layout item are separate
    // objects, so both are deleted.
    while (rowsLayout_->count() > 1) {
        QLayoutItem* it = rowsLayout_->takeAt(0);
        delete it->widget();
        delete it;
    }
    const ThemeManager& t = theme();
    // Settled as left or right here, because AlignAbsolute below stops Qt from mirroring it.
    const Qt::Alignment start = (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
    int at = 0;
    for (const Log& l : logs_.getLogs(buildingId_)) {
        auto* row = new QWidget(listBody_);
        row->setObjectName(QStringLiteral("logRow"));
        row->setAttribute(Qt::WA_StyledBackground);
        row->setStyleSheet(QStringLiteral("#logRow{background-color:%1;border-radius:%2px;}")
                               .arg(ThemeManager::css(t.flowMenuColor))
                               .arg(m.cardRadius));
        auto* h = new QHBoxLayout(row);
        h->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
        auto* icon = page::plainLabel(QString(), row);
        icon->setPixmap(QIcon(QStringLiteral(":/ui/images/icon-arrow-down.svg")).pixmap(m.smallIcon, m.smallIcon));
        // Texts from boards are never markup, and every row starts at the
        // dialog's start edge whatever the script of its text.
        auto* text = page::plainLabel(
            l.text, row, {.color = t.textColor, .align = start | Qt::AlignAbsolute | Qt::AlignVCenter, .wrap = true});
        text->setObjectName(QStringLiteral("logText"));
        // The dialog has a fixed width: give the text what the row leaves it,
        // so that wrapped lines get their full height (the last 12 keep clear
        // of the scroll bar).
        const int timeWidth = QFontMetrics(text->font()).horizontalAdvance(QStringLiteral("00:00:00")) + 4;
        const int inner = dialogSize({}).width() - 2 * m.dialogBorder - 2 * m.gap;
        // Three widgets side by side have two spacings between them.
        const int textWidth = inner - 2 * m.cardPadding - m.smallIcon - timeWidth - 2 * h->spacing() - 12;
        // A large font could leave very little room, so the text never gets less than 60: a
        // remainder of 45 becomes 60.
        text->setFixedWidth(qMax(60, textWidth));
        auto* time = page::plainLabel(l.time.toString(QStringLiteral("HH:mm:ss")), row, {.color = t.textColor});
        time->setObjectName(QStringLiteral("logTime"));
        h->addWidget(icon, 0, Qt::AlignTop);
        h->addWidget(text, 1, Qt::AlignVCenter);
        h->addWidget(time, 0, Qt::AlignTop);
        // Inserting at a running index keeps the order of getLogs() and leaves the stretch behind
        // the rows.
        rowsLayout_->insertWidget(at++, row);
    }
}

QList<QPair<QString, QString>> LoggerDialog::rows() const {
    QList<QPair<QString, QString>> out;
    for (int i = 0; i < rowsLayout_->count(); ++i) {
        QWidget* w = rowsLayout_->itemAt(i)->widget();
        // The stretch has no widget and is passed over.
        if (!w) continue;
        // Both names must match those set in rebuild(), since findChild() returns null for an
        // unknown name and the result is used untested.
        out.push_back({w->findChild<QLabel*>(QStringLiteral("logText"))->text(),
                       w->findChild<QLabel*>(QStringLiteral("logTime"))->text()});
    }
    return out;
}

}  // namespace mahal
