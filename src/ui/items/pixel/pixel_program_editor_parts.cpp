// The pixel program editor's parts (pixel_program_editor_parts.h).
#include "ui/items/pixel/pixel_program_editor_parts.h"

#include "core/duration.h"

#include <QApplication>
#include <QCheckBox>

namespace mahal {

namespace pixel_editor_parts {

// Makes the small texts and widgets the editor's screens are put together from; each call builds
// its result afresh and keeps nothing. Texts of mixed direction are held apart by isolating marks.
// Widgets belong to the parent or button passed in, while pairRow returns a layout without a
// parent, which the caller must place.
QString fa(const char* text) { return QString::fromUtf8(text); }
QString duration(std::int64_t ms) { return Time::fromMilliseconds(ms).getTimeString(); }
QString colon() { return QString::fromUtf8(tpe::valueColon); }
QString percent() { return QString::fromUtf8(tpe::percent); }
// AlignAbsolute stops Qt from mirroring the side again in a right-to-left widget, which would turn
// the right chosen here back into left.
Qt::Alignment startEdge() {
    return Qt::AlignAbsolute | Qt::AlignVCenter |
           (QApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}
QString isolated(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }
QString withDuration(const QString& before, std::int64_t ms, const QString& after) {
    const QString d = duration(ms);
    // Only the text before is compared. An empty one counts as left to right, so a right-to-left
    // duration after it is wrapped.
    return before + (d.isRightToLeft() == before.isRightToLeft() ? d : isolated(d)) + after;
}

QWidget* card(const QString& name, const QColor& fill, const std::optional<QColor>& border, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
    // The object name is the selector, so the fill and border stay off the card's children; it
    // must be usable as a style sheet id.
    w->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;border:%4;}")
                         .arg(name, ThemeManager::css(fill))
                         .arg(m.cardRadius)
                         .arg(border ? QStringLiteral("1px solid ") + ThemeManager::css(*border) : QStringLiteral("none")));
    return w;
}

QHBoxLayout* pairRow() {
    auto* r = new QHBoxLayout;
    r->setContentsMargins(0, 0, 0, 0);
    r->setSpacing(m.gap);
    return r;
}

QCheckBox* addSwitch(RowButton* b, bool on, std::function<void(bool)> moved) {
    auto* s = new QCheckBox(b);
    s->setObjectName(b->objectName() + QStringLiteral("Switch"));
    s->setChecked(on);
    b->row()->addWidget(s);
    // clicked comes from the user's press and not from setChecked, so setting the state in code
    // reports nothing. moved must hold a function.
    QObject::connect(s, &QCheckBox::clicked, s, [moved = std::move(moved)](bool v) { moved(v); });
    return s;
}

RowButton* sectionHeader(const QString& name, const QString& title, bool open, QWidget* parent) {
    auto* h = new RowButton(name, parent);
    h->setFlat(true);
    h->setStyleSheet(QStringLiteral("QPushButton{background:transparent;border:none;}"));
    // Closed, the chevron points along the reading direction.
    const int turn = open ? 0 : (QApplication::layoutDirection() == Qt::RightToLeft ? 90 : -90);
    h->addIcon(LineIcon::chevronDown, turn);
    h->addText(title)->setStyleSheet(QStringLiteral("font-weight:bold;"));
    return h;
}

QPushButton* iconButton(const QString& name, LineIcon icon, QWidget* parent) {
    auto* b = new QPushButton(lineIcon(icon, DialogOverlay::theme().textColor, kEditorIcon), QString(), parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setFixedSize(m.iconButton, m.iconButton);
    return b;
}

// Any number other than 0 and 1, negative ones included, gets the comet name.
QString transmissionName(std::int64_t tr) {
    if (tr == 0) return say(tpe::continuous);
    if (tr == 1) return say(tpe::momentary);
    return say(tpe::comet);
}

}  // namespace pixel_editor_parts

}  // namespace mahal
