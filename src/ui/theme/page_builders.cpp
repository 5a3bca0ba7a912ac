/*
 * Builds the widgets and layouts that pages are put together from, styled at the moment they are
 * made with the theme's colours and the shared metrics. A builder typically creates a child of the
 * given parent, sets a style sheet on it and hands back a pointer that the Qt parent owns. Texts
 * go through plainLabel(), whose label class aligns by layout direction and remembers its measured
 * size. Nothing here listens for a theme change, so a widget keeps the colours it was built with.
 * fillPanel() stands apart: it draws with a painter instead of making a widget.
 */
#include "ui/theme/page_builders.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"
#include "services/auth.h"
#include "ui/context/router.h"
#include "ui/context/shell_context.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace mahal::page {

namespace {
using theme_metrics::m;
}  // namespace

// The result refers to the context's own theme when there is one, so it must not be kept longer
// than that theme lives.
const ThemeManager& theme(const ShellContext& ctx) { return ThemeManager::orDefault(ctx.theme); }

void setUp(QWidget* page, const QString& objectName, const ThemeManager& theme) {
    page->setObjectName(objectName);
    // A plain QWidget subclass does not paint a style sheet's background without this attribute.
    page->setAttribute(Qt::WA_StyledBackground);
    // The id selector holds the rule to the page itself; bare declarations would reach its child
    // widgets too and give each one the page's background.
    page->setStyleSheet(QStringLiteral("#%1{%2}").arg(objectName, theme.pageStyleSheet()));
}

// Constructing the layout with owner installs it there, so owner must not have a layout yet.
// Margins left out keep the style's, while QMargins() sets them to zero.
QVBoxLayout* column(QWidget* owner, int spacing, std::optional<QMargins> margins) {
    auto* l = new QVBoxLayout(owner);
    if (margins) l->setContentsMargins(*margins);
    l->setSpacing(spacing);
    return l;
}

namespace {
// A label placed by the layout's direction, not by its text's: left to
// right a Persian name starts at the left as an English one does, right to
// left a Latin one starts at the right. (A plain QLabel aligns by the
// direction of its text's first letter.)
class LayoutAlignedLabel : public QLabel {
public:
    // The wanted alignment is kept apart from QLabel's own, because apply() overwrites the latter
    // with a resolved left or right and could not work out the other direction from it.
    LayoutAlignedLabel(const QString& text, QWidget* parent, Qt::Alignment wanted)
        : QLabel(text, parent), wanted_(wanted) {
        apply();
    }

    // A one-line plain text's size is the same however wide the label may
    // be: QLabel measures (and shapes) it three times over for its hints,
    // and again after each change; it is measured here once for each text,
    // font and margins, as QLabel measures it.
    QSize sizeHint() const override {
        // Both hints return the same measured size for a simple line; any text lineSize() declines
        // goes to QLabel's own calculation.
        const std::optional<QSize> own = lineSize();
        return own ? *own : QLabel::sizeHint();
    }
    QSize minimumSizeHint() const override {
        const std::optional<QSize> own = lineSize();
        return own ? *own : QLabel::minimumSizeHint();
    }

protected:
    // The base class handles the change first. A resolved alignment no longer follows the
    // direction by itself, so it is worked out again from wanted_ each time the direction changes.
    void changeEvent(QEvent* e) override {
        QLabel::changeEvent(e);
        if (e->type() == QEvent::LayoutDirectionChange) apply();
    }

private:
    // Turns the wanted alignment into a fixed side. For example, AlignLeading with AlignVCenter
    // becomes an absolute AlignRight with AlignVCenter when the layout runs right to left, and an
    // absolute AlignLeft when it runs left to right. With no horizontal part given, AlignLeading
    // is assumed.
    void apply() {
        Qt::Alignment a = wanted_;
        const Qt::Alignment across = wanted_ & Qt::AlignHorizontal_Mask;
        // Centred and justified texts have no side to mirror, and an alignment already marked
        // absolute is meant literally, so these pass unchanged.
        if (!(across & (Qt::AlignHCenter | Qt::AlignJustify | Qt::AlignAbsolute)))
            a = (wanted_ & ~Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute |
                QStyle::visualAlignment(layoutDirection(), across ? across : Qt::AlignLeading);
        // AlignAbsolute in the result is what stops QLabel from mirroring the alignment by the
        // text's own direction.
        setAlignment(a);
    }
    // The size of the label's text, when it is plain text on lines of their
    // own (not empty, no wrapping, picture, frame, indent or mnemonic);
    // nullopt else.
    std::optional<QSize> lineSize() const {
        const QString t = text();
        // Each of these makes QLabel measure in another way, so the short calculation below would
        // give a wrong size. An indent below 0 is QLabel's default and means that none was set.
        if (t.isEmpty() || wordWrap() || textFormat() != Qt::PlainText || indent() >= 0 || frameWidth() != 0 ||
            buddy() || !pixmap().isNull() || hasSelectedText())
            return std::nullopt;
        // Polishing applies the style sheet, which can change the font and margins, so it has to
        // come before they are read into the key.
        ensurePolished();
        // The values fill Measured in the order of its fields; size is left at its default until
        // the measuring is done.
        const Measured now{t, font(), contentsMargins(), margin(), alignment(), minimumSize()};
        // The key holds the label's properties that the calculation below uses. If that
        // calculation comes to depend on another one, it must join Measured and sameAs(), or an
        // outdated size would be returned.
        if (measured_ && measured_->sameAs(now)) return measured_->size;
        // As QLabel sizes a text label: its text's bounding box in a box
        // 2000 px wide (less the margins), with the label's alignment
        // (centring left out), plus the margins.
        const int extra = 2 * now.margin;
        // The contents margins are counted apart from margin(), which applies equally to all four
        // sides. With margin 0, contents margins of 8 left and right and no minimum size, the text
        // is measured in 2000 - 16 = 1984 px, and a box of 100 x 20 gives a hint of 116 x 20.
        const QMargins& cm = now.margins;
        const QSize contents(cm.left() + cm.right(), cm.top() + cm.bottom());
        // After apply() the alignment is absolute, centred or justified, and visualAlignment()
        // leaves those alone; the text's direction counts only if someone has set a relative
        // alignment since.
        const int align =
            QStyle::visualAlignment(t.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight, now.align);
        const int flags = align & ~(Qt::AlignVCenter | Qt::AlignHCenter);
        // A minimum width above 2000 widens the measuring box to match.
        const int w = std::max(2000, now.minimum.width()) - (extra + contents.width());
        const QRect box = fontMetrics().boundingRect(0, 0, w, 2000, flags, t);
        measured_ = now;
        // The hint never falls below the minimum size, which is why the minimum is part of the
        // key.
        measured_->size = (QSize(box.width() + extra, box.height() + extra) + contents).expandedTo(now.minimum);
        return measured_->size;
    }

    // What a measure was taken of, and what it gave.
    struct Measured {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        Qt::Alignment align;
        QSize minimum;
        // The result, not part of the key: sameAs() leaves it out.
        QSize size{};
        bool sameAs(const Measured& o) const {
            return text == o.text && font == o.font && margins == o.margins && margin == o.margin &&
                   align == o.align && minimum == o.minimum;
        }
    };

    // The alignment as asked for, before it is resolved to a side; apply() reads it and nothing
    // changes it after construction.
    Qt::Alignment wanted_;
    // Holds the last measure only. It is mutable because the size hints are const, and it needs no
    // clearing: a changed property makes sameAs() fail and the next hint measures again.
    mutable std::optional<Measured> measured_;
};
}  // namespace

// Without an alignment in the style, the text sits at the start edge, centred vertically. Each
// other field is applied only when set, so the defaults leave the label with its inherited font
// and no style sheet of its own.
QLabel* plainLabel(const QString& text, QWidget* parent, const TextStyle& style) {
    auto* l = new LayoutAlignedLabel(text, parent, style.align ? style.align : Qt::AlignLeading | Qt::AlignVCenter);
    // This also lets lineSize() do the measuring, as it accepts only labels set to plain text.
    l->setTextFormat(Qt::PlainText);
    if (style.points > 0 || style.bold) {
        QFont f = l->font();
        // Bold with points 0 keeps the inherited size and changes the weight alone.
        if (style.points > 0) f.setPointSize(style.points);
        if (style.bold) f.setWeight(QFont::Bold);
        l->setFont(f);
    }
    if (style.color.isValid()) l->setStyleSheet(QStringLiteral("color:%1;").arg(ThemeManager::css(style.color)));
    // A wrapped label's height depends on its width, so its hints come from QLabel and not from
    // the remembered size.
    if (style.wrap) l->setWordWrap(true);
    if (!style.margins.isNull()) l->setContentsMargins(style.margins);
    return l;
}

// The row comes back without a parent; adding it to the page's layout gives it an owner. The title
// is made a child of start's parent, so start should already be on the page.
QHBoxLayout* titleRow(QWidget* start, const QString& title) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(m.gap, m.gap, m.gap, 0);
    row->addWidget(start);
    if (!title.isEmpty()) {
        auto* label = plainLabel(title, start->parentWidget(), {.points = m.titlePt, .bold = true});
        label->setObjectName(QStringLiteral("pageTitle"));
        row->addWidget(label);
    }
    // The stretch takes the spare width, keeping the button and title together at the start edge.
    row->addStretch(1);
    return row;
}

QPushButton* backButton(ShellContext& ctx, QWidget* page) {
    // The style's back arrow points right when the application runs right to left.
    auto* b = new QPushButton(page->style()->standardIcon(QStyle::SP_ArrowBack, nullptr, page), QString(), page);
    b->setObjectName(QStringLiteral("backButton"));
    theme(ctx).applyButton(b, theme(ctx).simpleButtonStyle);
    ShellContext* c = &ctx;
    // With page as the connection's context, the handler goes when the page does. The shell
    // context is held by pointer and must outlive the page; its router is looked up at each click,
    // and without one the click does nothing.
    QObject::connect(b, &QPushButton::clicked, page, [c] {
        if (c->router) c->router->back();
    });
    return b;
}

// Adding field to the layout makes it a child of the new box, whatever parent it was created with.
// Only the box has a fixed width; the field fills it.
QWidget* labelled(const ThemeManager& theme, const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setFixedWidth(m.fieldWidth);
    auto* l = column(box, m.tight, QMargins());
    l->addWidget(plainLabel(caption, box, {.points = m.captionPt, .color = theme.captionColor}));
    l->addWidget(field);
    return box;
}

QLineEdit* lineEdit(const ThemeManager& theme, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    // The first arg() call fills %1 to %3 together, and each later one fills the lowest number
    // left, so the calls must stay in the order of the placeholders.
    e->setStyleSheet(QStringLiteral("QLineEdit{background-color:%1;color:%2;border:1px solid %3;border-radius:%4px;"
                                    "padding:%5px %6px;}"
                                    "QLineEdit:read-only{color:%7;}")
                         .arg(ThemeManager::css(theme.fieldBackground), ThemeManager::css(theme.fieldText),
                              ThemeManager::css(theme.fieldBorder))
                         .arg(m.fieldRadius)
                         .arg(m.fieldPaddingY)
                         .arg(m.fieldPaddingX)
                         .arg(ThemeManager::css(theme.fieldReadOnlyText)));
    // A minimum and not a fixed height, so a larger font can still make the field taller.
    e->setMinimumHeight(m.fieldHeight);
    return e;
}

QPushButton* button(const ThemeManager& theme, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    theme.applyButton(b, theme.simpleButtonStyle);
    return b;
}

QPushButton* primaryButton(const ThemeManager& theme, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    // The disabled rule replaces the background only; text colour, radius and padding carry over
    // from the first rule.
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:%2;border-radius:%3px;padding:%4px %5px;}"
                                    "QPushButton:disabled{background:%6;}")
                         .arg(ThemeManager::css(theme.primaryBackground), ThemeManager::css(theme.primaryText))
                         .arg(m.buttonRadius)
                         .arg(m.buttonPaddingY)
                         .arg(m.buttonPaddingX)
                         .arg(ThemeManager::css(theme.primaryDisabledBackground)));
    return b;
}

QPushButton* textButton(const ThemeManager& theme, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton{color:%1;border:none;padding:%2px %3px;}")
                         .arg(ThemeManager::css(theme.accent))
                         .arg(m.buttonPaddingY)
                         .arg(m.gap));
    return b;
}

// The caller adds its widgets through the button's layout(), which starts empty.
QPushButton* rowButton(const ThemeManager& theme, QWidget* parent, const QString& name, int spacing) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    theme.applyButton(b, theme.simpleButtonStyle);
    // QPushButton's size hint counts its own text and icon, not the widgets in its layout, so the
    // height is reserved here: an icon button plus the tight margin above and below.
    b->setMinimumHeight(m.iconButton + 2 * m.tight);
    auto* line = new QHBoxLayout(b);
    line->setContentsMargins(m.gap, m.tight, m.gap, m.tight);
    line->setSpacing(spacing);
    return b;
}

// Gives the button a layout, so it must not have one yet. The icon is drawn in the theme's text
// colour once, as a pixmap, and does not change colour afterwards.
QLabel* iconAndText(QPushButton* button, const ThemeManager& theme, LineIcon icon, int iconSide, const QString& text,
                    int spacing) {
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(m.gap, 0, m.gap, 0);
    row->setSpacing(spacing);
    auto* picture = new QLabel(button);
    picture->setPixmap(lineIcon(icon, theme.textColor, iconSide).pixmap(iconSide, iconSide));
    auto* label = plainLabel(text, button, {.color = theme.textColor});
    // Without this the labels would be the widgets under the mouse; now it passes through to the
    // button behind them.
    for (QWidget* w : {static_cast<QWidget*>(picture), static_cast<QWidget*>(label)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Equal stretches before and after the pair keep it in the middle at any button width.
    row->addStretch(1);
    row->addWidget(picture);
    row->addWidget(label);
    row->addStretch(1);
    return label;
}

QProgressBar* progressBar(const ThemeManager& theme, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setTextVisible(false);
    bar->setFixedHeight(m.barHeight);
    // Copies the parent's direction as it is now. Setting it explicitly ends the inheritance, so a
    // later change on the parent does not turn the bar.
    bar->setLayoutDirection(parent->layoutDirection());
    bar->setStyleSheet(QStringLiteral("QProgressBar{background:%1;border:none;border-radius:%2px;margin:0 %3px;}"
                                      "QProgressBar::chunk{background:%4;border-radius:%2px;}")
                           .arg(ThemeManager::css(theme.progressTrack))
                           .arg(m.barRadius)
                           .arg(m.gap)
                           .arg(ThemeManager::css(theme.progressChunk)));
    return bar;
}

// The layout passed in should already belong to a widget, which becomes the scroll area's parent.
QWidget* scrollBody(QBoxLayout* into, const QString& bodyName) {
    auto* scroll = new QScrollArea(into->parentWidget());
    // The body follows the viewport's width; otherwise it would stay at its own size and not fill
    // the page.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;}"));
    auto* body = new QWidget(scroll);
    body->setObjectName(bodyName);
    // setWidget() turns on the body's automatic background fill, so the body is made transparent
    // to let the page's colour show.
    body->setStyleSheet(QStringLiteral("#%1{background:transparent;}").arg(bodyName));
    scroll->setWidget(body);
    into->addWidget(scroll, 1);
    return body;
}

// The caller places the bar in the page's layout and fills the row, which comes back empty.
AppBar appBar(QWidget* parent, const ThemeManager& t, const Auth& auth) {
    const ThemeMetrics& m = ThemeManager::metrics;
    auto* bar = new QWidget(parent);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    // Chosen once, when the bar is built: a change of the admin's token afterwards needs a new bar
    // or a new style sheet. Outside touch-panel mode the token is not asked about.
    const QColor colour =
        !auth.isTouchPanel() ? t.appBarColor : (auth.adminSynced() ? t.panelBarSynced : t.panelBarUnsynced);
    bar->setStyleSheet(QStringLiteral("#appBar{background-color:%1;}").arg(ThemeManager::css(colour)));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(m.tight, m.tight, m.tight, m.tight);
    row->setSpacing(m.tight);
    return {bar, row};
}

QPushButton* barButton(const QIcon& icon, const QString& tip, const QString& name, QWidget* parent) {
    const ThemeMetrics& m = ThemeManager::metrics;
    auto* b = new QPushButton(icon, QString(), parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    if (!tip.isEmpty()) b->setAccessibleName(tip);  // what a screen reader says for the icon
    b->setFlat(true);
    b->setIconSize(QSize(m.menuIcon, m.menuIcon));
    // The button is a fixed square whatever its icon's size, so the buttons of a bar line up.
    b->setFixedSize(m.dialogCloseBox, m.dialogCloseBox);
    b->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    return b;
}

void fillPanel(QPainter& p, const QRect& r, int radius, const QColor& colour) {
    // Two corners must fit along each side: radius 10 needs at least 20 px, so a panel 18 px high
    // is filled square.
    if (radius <= 0 || 2 * radius > r.width() || 2 * radius > r.height()) {
        p.fillRect(r, colour);
        return;
    }
    // Clockwise from the top edge's start, each corner a quarter arc.
    const QRectF b(r);
    // arcTo() takes the box of the whole circle, hence the diameter. Its angles count
    // anticlockwise from three o'clock, so a sweep of -90 turns clockwise.
    const qreal d = 2.0 * radius;
    QPainterPath path;
    // For a 100 x 40 panel at the origin with radius 10, the path starts at (10, 0), runs to (90,
    // 0), and the first arc ends at (100, 10). QRectF's right edge is x plus width, one more than
    // QRect::right() would give.
    path.moveTo(b.x() + radius, b.y());
    path.lineTo(b.right() - radius, b.y());
    path.arcTo(b.right() - d, b.y(), d, d, 90, -90);
    path.lineTo(b.right(), b.bottom() - radius);
    path.arcTo(b.right() - d, b.bottom() - d, d, d, 0, -90);
    path.lineTo(b.x() + radius, b.bottom());
    path.arcTo(b.x(), b.bottom() - d, d, d, 270, -90);
    path.lineTo(b.x(), b.y() + radius);
    path.arcTo(b.x(), b.y(), d, d, 180, -90);
    path.closeSubpath();
    // The caller's smoothing setting is put back after the fill, so painting that follows is not
    // affected.
    const bool smooth = p.renderHints() & QPainter::Antialiasing;
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(path, colour);
    p.setRenderHint(QPainter::Antialiasing, smooth);
}

}  // namespace mahal::page
