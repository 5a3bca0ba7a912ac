#pragma once
// What the backup dialogs' files share (backup_dialogs.cpp,
// backup_make_dialog.cpp and backup_restore_review_dialog.cpp): the texts
// and sizes, the building by its id, and the rows: a button, its text and
// the mark at its end, in a scroll area. (The marks and the scroll area are
// inline: the list of backups has no use for them.)
#include "core/l10n/localization.h"
#include "core/l10n/texts_backups.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <optional>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace bt = texts::backups;

constexpr int kRowIcon = 22;

Building* backupBuilding(const ShellContext& ctx, std::int64_t id) {
    User* user = userOf(ctx.engine.session);
    return user ? user->findBuilding(id) : nullptr;
}

// A mark at the end of a row: a check, a failure sign, or nothing.
inline void setMark(QLabel* mark, std::optional<bool> ok) {
    const ThemeManager& t = DialogOverlay::theme();
    if (!ok) {
        mark->clear();
        mark->hide();
        return;
    }
    const LineIcon icon = *ok ? LineIcon::check : LineIcon::error;
    const QColor colour = *ok ? t.backupEntryDone : t.backupEntryFailed;
    mark->setPixmap(lineIcon(icon, colour, kRowIcon).pixmap(kRowIcon, kRowIcon));
    mark->show();
}

inline QLabel* markLabel(QWidget* parent, const QString& name) {
    auto* mark = new QLabel(parent);
    mark->setObjectName(name);
    mark->setFixedSize(kRowIcon, kRowIcon);
    mark->setAttribute(Qt::WA_TransparentForMouseEvents);
    mark->hide();
    return mark;
}

// A scroll area of rows, its body laid out top-down.
inline QVBoxLayout* scrolledRows(QVBoxLayout* into, const QString& name, int height) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    if (height > 0) scroll->setFixedHeight(height);
    auto* body = new QWidget;
    auto* rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(m.rowGap);
    rows->addStretch(1);
    scroll->setWidget(body);
    into->addWidget(scroll);
    return rows;
}

QPushButton* rowButton(QWidget* parent, const QString& name) {
    return page::rowButton(DialogOverlay::theme(), parent, name, m.gap);
}

QLabel* rowText(const QString& text, QWidget* row) {
    auto* l = page::plainLabel(text, row, {.color = DialogOverlay::theme().textColor});
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    return l;
}

}  // namespace

}  // namespace mahal
