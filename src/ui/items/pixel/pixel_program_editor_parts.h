#pragma once
// The pixel program editor's parts (pixel_program_editor.cpp and
// pixel_program_editor_effects.cpp): its sizes and small texts, the button
// laid out by its own row (RowButton), the one-line name (ElidedLabel), the
// cards, switches, section headers and icon buttons. They are taken with
// "using namespace pixel_editor_parts" inside each function of the editor.
#include "core/l10n/localization.h"
#include "core/l10n/texts_pixel_editor.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/color_swatch.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/images/line_icons.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTransform>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;

namespace mahal {

namespace pixel_editor_parts {

using theme_metrics::m;
using l10n_short::say;
namespace tpe = texts::pixel_editor;

constexpr int kSwatch = 30;
constexpr int kSwatchRadius = 10;
constexpr int kEditorIcon = 20;
constexpr int kPercentMax = 100;

QString fa(const char* text);
QString duration(std::int64_t ms);
QString colon();
QString percent();
// The start edge of the layout, whatever the text's own direction (a
// Persian-only text in an English window starts at the left).
Qt::Alignment startEdge();
// A text kept in its own direction inside one of the other direction.
QString isolated(const QString& text);
// A label around a duration; the duration is isolated where the two read
// in different directions (an English label in Arabic, a Persian-only one
// in English), so that its number stays with its unit.
QString withDuration(const QString& before, std::int64_t ms, const QString& after = {});

// A button whose face is laid out by its own row: an icon, a text that
// wraps, and whatever follows (a swatch, a switch). Its size is its row's.
class RowButton : public QPushButton {
public:
    explicit RowButton(const QString& name, QWidget* parent) : QPushButton(parent) {
        setObjectName(name);
        row_ = new QHBoxLayout(this);
        row_->setContentsMargins(m.buttonPaddingX, m.buttonPaddingY, m.buttonPaddingX, m.buttonPaddingY);
        row_->setSpacing(m.tight * 2);
        QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
        const ThemeManager& t = DialogOverlay::theme();
        ButtonStyle style = t.simpleButtonStyle;
        style.padding = 0;
        t.applyButton(this, style);
    }
    QHBoxLayout* row() const { return row_; }
    QLabel* addText(const QString& text) {
        auto* l = page::plainLabel(text, this,
                                   {.color = DialogOverlay::theme().textColor, .align = startEdge(), .wrap = true});
        l->setObjectName(objectName() + QStringLiteral("Text"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row_->addWidget(l, 1);
        text_ = l;
        return l;
    }
    // A label of the caller's in the text's place.
    void addLabel(QLabel* l) {
        l->setParent(this);
        l->setObjectName(objectName() + QStringLiteral("Text"));
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row_->addWidget(l, 1);
        text_ = l;
    }
    void addIcon(LineIcon icon, int turn = 0) {
        auto* l = new QLabel(this);
        QPixmap pm = lineIcon(icon, DialogOverlay::theme().textColor, kEditorIcon).pixmap(kEditorIcon, kEditorIcon);
        if (turn != 0) pm = pm.transformed(QTransform().rotate(turn));
        l->setPixmap(pm);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        row_->addWidget(l);
    }
    void addSwatch(std::uint32_t argb) {
        auto* s = (new ColorSwatch(QColor::fromRgba(argb), kSwatchRadius, DialogOverlay::theme(), this))->showOnly();
        s->setObjectName(objectName() + QStringLiteral("Swatch"));
        s->setFixedSize(kSwatch, kSwatch);
        row_->addWidget(s);
    }
    QString text() const { return text_ ? text_->text() : QString(); }
    QSize sizeHint() const override { return row_->sizeHint(); }
    QSize minimumSizeHint() const override { return row_->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return row_->totalHeightForWidth(w); }

private:
    QHBoxLayout* row_;
    QLabel* text_ = nullptr;
};

// One line cut with an ellipsis where it does not fit (a program's name).
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, const QColor& colour) : QLabel(text), colour_(colour) {
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(colour_);
        const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
        p.setLayoutDirection(text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
        p.drawText(contentsRect(), startEdge(), shown);
    }

private:
    QColor colour_;
};

// A card: a rounded box of a colour, with an outline when asked.
QWidget* card(const QString& name, const QColor& fill, const std::optional<QColor>& border, QWidget* parent);

QHBoxLayout* pairRow();

// A switch at the end of a button: it shows the flag and, moved, reports it.
QCheckBox* addSwitch(RowButton* b, bool on, std::function<void(bool)> moved);

// The title row of a collapsible card: a chevron and the title; pressed,
// the body under it opens or closes.
RowButton* sectionHeader(const QString& name, const QString& title, bool open, QWidget* parent);

QPushButton* iconButton(const QString& name, LineIcon icon, QWidget* parent);

QString transmissionName(std::int64_t tr);

}  // namespace pixel_editor_parts

}  // namespace mahal
