/*
 * Supplies small stateless helpers for building settings pages, clearing their layouts and
 * handling server replies. A page gets its row column once from settingsScrollRows; emptyLayout
 * can later clear such a column so that it is filled again, as it removes the contents but keeps
 * the layout itself.
 */
#include "ui/settings/settings_parts.h"

#include "core/json.h"
#include "core/l10n/texts_settings.h"
#include "services/user_messages.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/icon_font.h"

#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace mahal {

QPushButton* settingsIconButton(Icon icon, const QColor& colour, int size, const QString& name, const QString& tip,
                                QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(tip);
    b->setIconSize(QSize(size, size));
    b->setIcon(iconIcon(icon, colour, size));
    b->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;padding:2px;}"));
    return b;
}

QVBoxLayout* settingsScrollRows(QWidget* page, const QString& bodyName) {
    using theme_metrics::m;
    auto* col = page::column(page, 0, QMargins(m.tight, m.tight, m.tight, m.tight));
    QWidget* body = page::scrollBody(col, bodyName);
    body->setStyleSheet(QStringLiteral("#%1{background:transparent;}").arg(bodyName));
    // QScrollArea makes its widget a child of its viewport, so the area is two parents up. Its own
    // background and the viewport's are turned off as well, or they would cover the page behind
    // the transparent body.
    if (auto* scroll = qobject_cast<QScrollArea*>(body->parentWidget()->parentWidget())) {
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
        scroll->viewport()->setAutoFillBackground(false);
    }
    return page::column(body, m.tight, QMargins());
}

void emptyLayout(QLayout* layout) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Detached at once, so the widget no longer counts among the page's children while its
            // deletion is pending.
            w->setParent(nullptr);
            w->deleteLater();
        } else if (QLayout* inner = item->layout()) {
            // The nested layout is emptied first, since deleting it would leave its widgets on the
            // page. It is its own layout item, so the delete below frees it too.
            emptyLayout(inner);
        }
        delete item;
    }
}

// An empty "msg" still counts as an answer and comes back as an empty string, distinct from none.
std::optional<QString> answerMsg(const QString& answer) {
    const auto j = parseJson(answer);
    if (!j || !j->is_object()) return std::nullopt;
    const auto msg = j->find("msg");
    if (msg == j->end() || !msg->is_string()) return std::nullopt;
    return QString::fromStdString(msg->get<std::string>());
}

void sayFailed(UserMessages& messages, const Tr& t) {
    messages.display(l10n_short::say(texts::errorTitle), l10n_short::say(t));
}

}  // namespace mahal
