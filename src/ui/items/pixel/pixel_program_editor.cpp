#include "ui/items/pixel/pixel_program_editor.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_pixel_editor.h"
#include "core/l10n/texts_pixels.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/items/pixel/pixel_range_picker.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/color_swatch.h"
#include "ui/images/line_icons.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTransform>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace pixel_editor_parts {

using theme_metrics::m;
using l10n_short::say;
namespace tpe = texts::pixel_editor;

constexpr int kSwatch = 30;
constexpr int kSwatchRadius = 10;
constexpr int kEditorIcon = 20;
constexpr int kPercentMax = 100;

QString fa(const char* text) { return QString::fromUtf8(text); }
QString duration(std::int64_t ms) { return Time::fromMilliseconds(ms).getTimeString(); }
QString colon() { return QString::fromUtf8(tpe::valueColon); }
QString percent() { return QString::fromUtf8(tpe::percent); }
// The start edge of the layout, whatever the text's own direction (a
// Persian-only text in an English window starts at the left).
Qt::Alignment startEdge() {
    return Qt::AlignAbsolute | Qt::AlignVCenter |
           (QApplication::layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}
// A text kept in its own direction inside one of the other direction.
QString isolated(const QString& text) { return QChar(0x2068) + text + QChar(0x2069); }
// A label around a duration; the duration is isolated where the two read
// in different directions (an English label in Arabic, a Persian-only one
// in English), so that its number stays with its unit.
QString withDuration(const QString& before, std::int64_t ms, const QString& after = {}) {
    const QString d = duration(ms);
    return before + (d.isRightToLeft() == before.isRightToLeft() ? d : isolated(d)) + after;
}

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
QWidget* card(const QString& name, const QColor& fill, const std::optional<QColor>& border, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(name);
    w->setAttribute(Qt::WA_StyledBackground);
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

// A switch at the end of a button: it shows the flag and, moved, reports it.
QCheckBox* addSwitch(RowButton* b, bool on, std::function<void(bool)> moved) {
    auto* s = new QCheckBox(b);
    s->setObjectName(b->objectName() + QStringLiteral("Switch"));
    s->setChecked(on);
    b->row()->addWidget(s);
    QObject::connect(s, &QCheckBox::clicked, s, [moved = std::move(moved)](bool v) { moved(v); });
    return s;
}

// The title row of a collapsible card: a chevron and the title; pressed,
// the body under it opens or closes.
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

QString transmissionName(std::int64_t tr) {
    if (tr == 0) return say(tpe::continuous);
    if (tr == 1) return say(tpe::momentary);
    return say(tpe::comet);
}

// The strip as its building holds it, so that the editor keeps it while it
// is open; a strip outside every building is the opener's to keep.
std::shared_ptr<Pixel> heldStrip(Auth& auth, Pixel& pixel) {
    if (User* user = auth.user())
        for (const auto& b : user->buildings)
            if (b)
                for (const auto& i : b->items)
                    if (i.get() == &pixel) return std::static_pointer_cast<Pixel>(i);
    return std::shared_ptr<Pixel>(std::shared_ptr<Pixel>(), &pixel);
}

}  // namespace pixel_editor_parts

// (The parts are taken inside each function: sources are compiled in
// batches, and a using-directive here would reach the files after this one.)

void openPixelProgramEditor(ShellContext& ctx, QWidget* owner, Pixel& pixel, PixelProgram program,
                            std::function<void()> onSaved) {
    using namespace pixel_editor_parts;
    openDialog<PixelProgramEditor>(owner, *ctx.engine.messages, heldStrip(*ctx.engine.auth, pixel), std::move(program),
                                   std::move(onSaved));
}

PixelRowProgram PixelProgramEditor::newEffect(const Pixel& pixel, const PixelRow& row) {
    using namespace pixel_editor_parts;
    PixelRowProgram e;
    e.kind = pixel.type == PixelType::dim ? PixelRowProgram::Kind::Dim : PixelRowProgram::Kind::Rgb;
    e.deviceId = row.deviceId;
    e.rowId = row.id;
    e.min = row.pixelStart;
    e.max = row.pixelStart + row.pixelCount;
    return e;
}

std::optional<std::int64_t> PixelProgramEditor::wholeNumber(const QString& text) {
    using namespace pixel_editor_parts;
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QString latin;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (i == 0 && (c == u'-' || c == u'+')) latin += c;
        else if (c.isDigit()) latin += QChar(u'0' + c.digitValue());
        else return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = latin.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return std::int64_t(v);
}

PixelProgramEditor::PixelProgramEditor(UserMessages& messages, std::shared_ptr<Pixel> pixel, PixelProgram program,
                                       std::function<void()> onSaved)
    : BaseDialogStructure({.title = l10n_short::say(texts::pixel_editor::editTitle), .fullScreen = true}),
      messages_(messages),
      pixel_(std::move(pixel)),
      program_(std::move(program)),
      onSaved_(std::move(onSaved)) {
    using namespace pixel_editor_parts;
    setObjectName(QStringLiteral("pixelProgramEditor"));
    const ThemeManager& t = DialogOverlay::theme();

    save_ = new QPushButton(lineIcon(LineIcon::save, t.textColor, kEditorIcon), say(tpe::save), this);
    save_->setObjectName(QStringLiteral("saveProgram"));
    t.applyButton(save_, t.simpleButtonStyle);
    busy_ = new BusyIndicator(m.busyInline, t.busyColor, this);
    busy_->setObjectName(QStringLiteral("savingProgram"));
    busy_->hide();
    leftBar()->addWidget(busy_);
    leftBar()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, &PixelProgramEditor::save);

    auto* col = page::column(content(), 0, QMargins());
    holder_ = page::scrollBody(col, QStringLiteral("pixelEditorScroll"));
    auto* holderCol = new QVBoxLayout(holder_);
    holderCol->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    redraw();
}

void PixelProgramEditor::redraw() {
    using namespace pixel_editor_parts;
    // The focused control and the scroll position outlive the redraw.
    QString focused;
    if (QWidget* f = QApplication::focusWidget(); f && body_ && body_->isAncestorOf(f)) focused = f->objectName();
    auto* scroll = qobject_cast<QScrollArea*>(holder_->parentWidget() ? holder_->parentWidget()->parentWidget() : nullptr);
    const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;

    if (body_) {
        body_->hide();
        body_->deleteLater();  // a control of it may be the one being pressed
    }
    body_ = new QWidget(holder_);
    body_->setObjectName(QStringLiteral("pixelEditorBody"));
    auto* col = page::column(body_, m.gap, QMargins());
    buildProgramPart(body_, col);
    for (std::size_t i = 0; i < pixel_->devices.size(); ++i) col->addWidget(rowCard(i, body_));
    col->addStretch(1);
    holder_->layout()->addWidget(body_);

    if (scroll) {
        holder_->layout()->activate();
        scroll->verticalScrollBar()->setValue(scrolled);
    }
    if (!focused.isEmpty())
        if (auto* w = body_->findChild<QWidget*>(focused)) w->setFocus(Qt::OtherFocusReason);
}

void PixelProgramEditor::buildProgramPart(QWidget* body, QVBoxLayout* col) {
    using namespace pixel_editor_parts;
    const ThemeManager& t = DialogOverlay::theme();
    const bool rgbStrip = pixel_->type == PixelType::rgb;

    // The name and a new effect.
    QWidget* head = card(QStringLiteral("programCard"), t.pixelRowCard, std::nullopt, body);
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding);
    headRow->setSpacing(m.gap);
    auto* nameButton = new RowButton(QStringLiteral("programName"), head);
    nameButton->addIcon(LineIcon::pencil);
    nameButton->addLabel(new ElidedLabel(program_.name, t.textColor));
    headRow->addWidget(nameButton, 1);
    connect(nameButton, &QPushButton::clicked, this, [this] {
        openDialog<RenameDialog>(this, program_.name, say(tpe::enterName), 0, [this](const QString& text) {
            program_.name = text;
            redraw();
        });
    });
    auto* addButton = new RowButton(QStringLiteral("addEffect"), head);
    addButton->addIcon(LineIcon::plus);
    addButton->addText(say(tpe::addEffect));
    headRow->addWidget(addButton, 1);
    connect(addButton, &QPushButton::clicked, this, [this] {
        openDialog<PickerDialog<PixelRow>>(
            this, say(tpe::selectRow), pixel_->devices, [](const PixelRow& r) { return r.title; },
            [this](const PixelRow& r) { addEffect(r); });
    });
    col->addWidget(head);

    // Repeat.
    auto* repeatButton = new RowButton(QStringLiteral("programRepeat"), body);
    repeatButton->addText(say(tpe::repeat));
    addSwitch(repeatButton, program_.repeat, [this](bool on) {
        program_.repeat = on;
        redraw();
    });
    connect(repeatButton, &QPushButton::clicked, this, [this] {
        program_.repeat = !program_.repeat;
        redraw();
    });
    col->addWidget(repeatButton);

    // How many times: endless, or a count.
    if (program_.repeat) {
        const std::int64_t count = program_.rc > 0 ? program_.rc : 1;
        auto* choice = new QWidget(body);
        choice->setObjectName(QStringLiteral("repeatCount"));
        auto* choiceRow = pairRow();
        choice->setLayout(choiceRow);
        const QString positions[2] = {say(tpe::infinity), QString::number(count) + say(tpe::repetitions)};
        const char* names[2] = {"countInfinity", "countTimes"};
        const int chosen = program_.rc == -1 ? 0 : 1;
        for (int i = 0; i < 2; ++i) {
            // "3 repetitions" reads left to right in an Arabic window too.
            const bool mixed = !positions[i].isRightToLeft() && QApplication::layoutDirection() == Qt::RightToLeft;
            auto* b = new QPushButton(mixed ? isolated(positions[i]) : positions[i], choice);
            b->setObjectName(QLatin1String(names[i]));
            b->setCheckable(true);
            b->setChecked(i == chosen);
            ButtonStyle style = t.simpleButtonStyle;
            if (i == chosen) style.background = t.pixelChoice;
            t.applyButton(b, style);
            choiceRow->addWidget(b, 1);
        }
        connect(choice->findChild<QPushButton*>(QStringLiteral("countInfinity")), &QPushButton::clicked, this,
                [this] {
                    program_.rc = -1;
                    redraw();
                });
        connect(choice->findChild<QPushButton*>(QStringLiteral("countTimes")), &QPushButton::clicked, this,
                [this, count] {
                    redraw();  // the position shows what the program holds until a count is entered
                    openDialog<RenameDialog>(
                        this, messages_, QString::number(count), say(tpe::enterRepetitions), 0,
                        [this](const QString& text) {
                            if (auto n = wholeNumber(text)) {
                                program_.rc = *n;
                            } else {
                                program_.rc = -1;
                                messages_.display(say(tpe::warning), say(tpe::numberNotCorrect));
                            }
                            redraw();
                        },
                        RenameDialog::Options{.textDirection = Qt::LeftToRight});
                });
        col->addWidget(choice);
    }

    // The level at the end.
    if (program_.rc != -1) {
        if (rgbStrip) {
            auto* b = new RowButton(QStringLiteral("endLevel"), body);
            b->addText(fa(tpe::endColor));
            b->addSwatch(program_.endColor);
            connect(b, &QPushButton::clicked, this, [this] {
                pickColour(program_.endColor, [this](std::uint32_t c) { program_.endColor = c; });
            });
            col->addWidget(b);
        } else {
            auto* b = new RowButton(QStringLiteral("endLevel"), body);
            b->addText(fa(tpe::endBrightnessButton) + QString::number(program_.endBr) + percent());
            connect(b, &QPushButton::clicked, this, [this] {
                pickBrightness(fa(tpe::endBrightnessPicker), program_.endBr,
                               [this](std::int64_t v) { program_.endBr = v; });
            });
            col->addWidget(b);
        }
    }

    // The pause between two runs.
    if (program_.repeat) {
        auto* b = new RowButton(QStringLiteral("programDelay"), body);
        b->addText(withDuration(fa(tpe::programDelay), program_.delay));
        connect(b, &QPushButton::clicked, this,
                [this] { pickDuration(program_.delay, [this](std::int64_t ms) { program_.delay = ms; }); });
        col->addWidget(b);
    }
}

QWidget* PixelProgramEditor::rowCard(std::size_t rowIndex, QWidget* parent) {
    using namespace pixel_editor_parts;
    const ThemeManager& t = DialogOverlay::theme();
    const PixelRow row = pixel_->devices[rowIndex];
    const QString name = QStringLiteral("row%1").arg(rowIndex);
    const bool open = openRows_.count(rowIndex) > 0;
    QWidget* c = card(name, t.pixelRowCard, std::nullopt, parent);
    auto* col = page::column(c, m.tight, QMargins(m.cardPadding, m.tight, m.cardPadding, m.cardPadding));
    RowButton* header = sectionHeader(name + QStringLiteral("Header"),
                                      say(texts::pixels::rowTitle) + QString::number(rowIndex + 1), open, c);
    col->addWidget(header);
    connect(header, &QPushButton::clicked, this, [this, rowIndex] {
        if (!openRows_.erase(rowIndex)) openRows_.insert(rowIndex);
        redraw();
    });
    if (!open) return c;

    int place = 0;
    for (std::size_t i = 0; i < program_.rows.size(); ++i)
        if (program_.rows[i].rowId == row.id) col->addWidget(effectCard(i, ++place, row, c));
    auto* add = new RowButton(name + QStringLiteral("AddEffect"), c);
    add->addIcon(LineIcon::plus);
    add->addText(say(tpe::addEffect));
    connect(add, &QPushButton::clicked, this, [this, row] { addEffect(row); });
    col->addWidget(add);
    return c;
}

QWidget* PixelProgramEditor::effectCard(std::size_t index, int place, const PixelRow& row, QWidget* parent) {
    using namespace pixel_editor_parts;
    const ThemeManager& t = DialogOverlay::theme();
    const PixelRowProgram& e = program_.rows[index];
    const QString name = QStringLiteral("effect%1").arg(index);
    const bool open = openEffects_.count(index) > 0;
    const bool dimEffect = pixel_->type == PixelType::dim && e.kind == PixelRowProgram::Kind::Dim;
    const bool rgbEffect = pixel_->type == PixelType::rgb && e.kind == PixelRowProgram::Kind::Rgb;
    auto effect = [this, index]() -> PixelRowProgram* {
        return index < program_.rows.size() ? &program_.rows[index] : nullptr;
    };
    // Sets one value of the effect and redraws.
    auto setter = [effect](auto member) {
        return [effect, member](std::int64_t v) {
            if (PixelRowProgram* p = effect()) p->*member = v;
        };
    };

    QWidget* c = card(name, t.pixelEffectCard, std::nullopt, parent);
    auto* col = page::column(c, m.gap, QMargins(m.cardPadding, m.tight, m.cardPadding, m.cardPadding));

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(m.tight);
    RowButton* header = sectionHeader(name + QStringLiteral("Header"), say(tpe::effectTitle) + QString::number(place),
                                      open, c);
    titleRow->addWidget(header, 1);
    QPushButton* copy = iconButton(name + QStringLiteral("Copy"), LineIcon::copy, c);
    QPushButton* remove = iconButton(name + QStringLiteral("Delete"), LineIcon::trash, c);
    titleRow->addWidget(copy);
    titleRow->addWidget(remove);
    col->addLayout(titleRow);
    connect(header, &QPushButton::clicked, this, [this, index] {
        if (!openEffects_.erase(index)) openEffects_.insert(index);
        redraw();
    });
    connect(copy, &QPushButton::clicked, this, [this, index] { copyEffect(index); });
    connect(remove, &QPushButton::clicked, this, [this, index] { deleteEffect(index); });
    if (!open) return c;

    // 1-2. The active pixels, left to right in every language.
    col->addWidget(page::plainLabel(say(tpe::activePixels), c, {.color = t.textColor, .align = startEdge()}));
    auto* range = new QWidget(c);
    range->setObjectName(name + QStringLiteral("Range"));
    range->setLayoutDirection(Qt::LeftToRight);
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    rangeRow->setSpacing(m.tight);
    QPushButton* settings = iconButton(name + QStringLiteral("RangeSettings"), LineIcon::settings, range);
    auto* minText = page::plainLabel(QString::number(e.min), range, {.color = t.textColor, .align = Qt::AlignCenter});
    auto* maxText = page::plainLabel(QString::number(e.max), range, {.color = t.textColor, .align = Qt::AlignCenter});
    minText->setObjectName(name + QStringLiteral("Min"));
    maxText->setObjectName(name + QStringLiteral("Max"));
    const int digits = QFontMetrics(minText->font()).horizontalAdvance(QStringLiteral("0000"));
    minText->setMinimumWidth(digits);
    maxText->setMinimumWidth(digits);
    const double first = double(row.pixelStart), last = double(row.pixelStart + row.pixelCount - 1);
    auto* slider = new PixelRangeSlider(first, last, int(row.pixelCount), double(e.min), double(e.max), range);
    slider->setObjectName(name + QStringLiteral("Slider"));
    rangeRow->addWidget(settings);
    rangeRow->addWidget(minText);
    rangeRow->addWidget(slider, 1);
    rangeRow->addWidget(maxText);
    col->addWidget(range);
    // A drag changes the numbers beside it, not the rest of the editor.
    connect(slider, &PixelRangeSlider::moved, this, [effect, minText, maxText](double s, double en) {
        PixelRowProgram* p = effect();
        if (!p) return;
        p->min = std::int64_t(std::trunc(s));
        p->max = std::int64_t(std::trunc(en));
        minText->setText(QString::number(p->min));
        maxText->setText(QString::number(p->max));
    });
    connect(settings, &QPushButton::clicked, this, [this, effect, row] {
        PixelRowProgram* p = effect();
        if (!p) return;
        openDialog<PixelRangePickerDialog>(this, double(row.pixelStart), double(row.pixelStart + row.pixelCount),
                                           double(p->min), double(p->max), [this, effect](double s, double en) {
                                               if (PixelRowProgram* q = effect()) {
                                                   q->min = std::int64_t(std::trunc(s));
                                                   q->max = std::int64_t(std::trunc(en));
                                               }
                                               redraw();
                                           });
    });

    auto timeButton = [&](const QString& suffix, const QString& text, std::int64_t value,
                          std::int64_t PixelRowProgram::*member) {
        auto* b = new RowButton(name + suffix, c);
        b->addText(text);
        connect(b, &QPushButton::clicked, this, [this, value, set = setter(member)] {
            pickDuration(value, set);
        });
        return b;
    };

    // 3. The start delay and the direction.
    auto* startRow = pairRow();
    const QString after = withDuration(say(tpe::activeAfterBefore), e.offset, say(tpe::activeAfterAfter));
    startRow->addWidget(timeButton(QStringLiteral("Offset"), after, e.offset, &PixelRowProgram::offset), 1);
    auto* dir = new RowButton(name + QStringLiteral("Direction"), c);
    dir->addText(say(tpe::direction) + colon() + say(e.direction != 0 ? tpe::reverse : tpe::direct));
    connect(dir, &QPushButton::clicked, this, [this, effect] {
        if (PixelRowProgram* p = effect()) p->direction = p->direction != 1 ? 1 : 0;
        redraw();
    });
    startRow->addWidget(dir, 1);
    col->addLayout(startRow);

    // 4. The transmission time.
    col->addWidget(timeButton(QStringLiteral("Duration"), withDuration(say(tpe::transmissionTime) + colon(), e.duration),
                              e.duration, &PixelRowProgram::duration));

    // 5. The transmission type, and the active level beside it.
    auto* typeRow = pairRow();
    auto* type = new RowButton(name + QStringLiteral("Type"), c);
    type->addText(say(tpe::transmissionType) + colon() + transmissionName(e.tr));
    connect(type, &QPushButton::clicked, this, [this, effect] {
        const std::vector<NameValue> kinds = {{0, say(tpe::continuous)}, {1, say(tpe::momentary)}, {2, say(tpe::comet)}};
        openDialog<PickerDialog<NameValue>>(this, say(tpe::selectTransmissionType), kinds,
                                            [](const NameValue& v) { return v.name; },
                                            [this, effect](const NameValue& v) {
                                                if (PixelRowProgram* p = effect()) p->tr = v.value;
                                                redraw();
                                            });
    });
    typeRow->addWidget(type, 1);
    if (dimEffect) {
        auto* b = new RowButton(name + QStringLiteral("OnLevel"), c);
        b->addText(say(tpe::activeBrightness) + colon() + QString::number(e.onBr) + percent());
        connect(b, &QPushButton::clicked, this, [this, effect] {
            if (PixelRowProgram* p = effect())
                pickBrightness(say(tpe::activeBrightness), p->onBr, [effect](std::int64_t v) {
                    if (PixelRowProgram* q = effect()) q->onBr = v;
                });
        });
        typeRow->addWidget(b, 1);
    } else if (rgbEffect) {
        auto* b = new RowButton(name + QStringLiteral("OnLevel"), c);
        b->addText(say(tpe::activeColor) + colon());
        b->addSwatch(e.onColor);
        connect(b, &QPushButton::clicked, this, [this, effect] {
            if (PixelRowProgram* p = effect())
                pickColour(p->onColor, [effect](std::uint32_t v) {
                    if (PixelRowProgram* q = effect()) q->onColor = v;
                });
        });
        typeRow->addWidget(b, 1);
    }
    col->addLayout(typeRow);

    // 6. The change of state.
    QWidget* change = card(name + QStringLiteral("ChangeCard"), t.pixelEffectCard, t.pixelChangeBorder, c);
    auto* changeCol = page::column(change, m.gap, QMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding));
    auto* changeButton = new RowButton(name + QStringLiteral("Change"), change);
    changeButton->addText(say(tpe::statusChange));
    auto toggleChange = [this, effect] {
        if (PixelRowProgram* p = effect()) p->offsetOff = p->offsetOff == 0 ? 20 : 0;
        redraw();
    };
    addSwitch(changeButton, e.offsetOff != 0, [toggleChange](bool) { toggleChange(); });
    connect(changeButton, &QPushButton::clicked, this, toggleChange);
    changeCol->addWidget(changeButton);
    if (e.offsetOff > 0) {
        if (dimEffect) {
            auto* b = new RowButton(name + QStringLiteral("OffLevel"), change);
            b->addText(say(tpe::changeBrightness) + colon() + QString::number(e.offBr) + percent());
            connect(b, &QPushButton::clicked, this, [this, effect] {
                if (PixelRowProgram* p = effect())
                    pickBrightness(say(tpe::changeBrightness), p->offBr, [effect](std::int64_t v) {
                        if (PixelRowProgram* q = effect()) q->offBr = v;
                    });
            });
            changeCol->addWidget(b);
        } else if (rgbEffect) {
            auto* b = new RowButton(name + QStringLiteral("OffLevel"), change);
            b->addText(say(tpe::changeColor) + colon());
            b->addSwatch(e.offColor);
            connect(b, &QPushButton::clicked, this, [this, effect] {
                if (PixelRowProgram* p = effect())
                    pickColour(p->offColor, [effect](std::uint32_t v) {
                        if (PixelRowProgram* q = effect()) q->offColor = v;
                    });
            });
            changeCol->addWidget(b);
        }
        const QString changeAfter = withDuration(say(tpe::changeAfterBefore), e.offsetOff, say(tpe::changeAfterAfter));
        auto* afterButton = new RowButton(name + QStringLiteral("ChangeAfter"), change);
        afterButton->addText(changeAfter);
        connect(afterButton, &QPushButton::clicked, this, [this, value = e.offsetOff, set = setter(&PixelRowProgram::offsetOff)] {
            pickDuration(value, set);
        });
        changeCol->addWidget(afterButton);

        auto* repeatRow = pairRow();
        auto* delay = new RowButton(name + QStringLiteral("RepeatDelay"), change);
        delay->addText(withDuration(say(tpe::repeatDelay) + colon(), e.rd));
        connect(delay, &QPushButton::clicked, this, [this, value = e.rd, set = setter(&PixelRowProgram::rd)] {
            pickDuration(value, set);
        });
        repeatRow->addWidget(delay, 1);
        auto* times = new RowButton(name + QStringLiteral("Repeat"), change);
        times->addText(QLatin1Char(' ') + say(tpe::effectRepeat) + colon() + QString::number(e.rc) +
                       say(tpe::repetitions));
        connect(times, &QPushButton::clicked, this, [this, effect] {
            PixelRowProgram* p = effect();
            if (!p) return;
            openDialog<RenameDialog>(
                this, messages_, QString::number(p->rc < 1 ? 1 : p->rc), say(tpe::enterRepeatTimes), 0,
                [this, effect](const QString& text) {
                    const auto n = wholeNumber(text);
                    if (PixelRowProgram* q = effect()) q->rc = n && *n > 0 ? *n : 1;
                    if (!n) messages_.display(say(tpe::warning), say(tpe::numberNotCorrect));
                    redraw();
                },
                RenameDialog::Options{.textDirection = Qt::LeftToRight});
        });
        repeatRow->addWidget(times, 1);
        changeCol->addLayout(repeatRow);
    }
    col->addWidget(change);
    return c;
}

void PixelProgramEditor::addEffect(const PixelRow& row) {
    using namespace pixel_editor_parts;
    program_.rows.push_back(newEffect(*pixel_, row));
    redraw();
}

void PixelProgramEditor::copyEffect(std::size_t index) {
    using namespace pixel_editor_parts;
    if (index >= program_.rows.size()) return;
    try {
        // Through its file form, so that every value goes with it.
        program_.rows.push_back(PixelRowProgram::fromJson(program_.rows[index].toJson()));
    } catch (const std::exception& e) {
        qCWarning(lcUiItemsPixel) << "effect not copied:" << e.what();
        return;
    }
    redraw();
    messages_.display(say(tpe::effectCopied), say(tpe::doneSuccessfully));
}

void PixelProgramEditor::deleteEffect(std::size_t index) {
    using namespace pixel_editor_parts;
    if (index >= program_.rows.size()) return;
    program_.rows.erase(program_.rows.begin() + std::ptrdiff_t(index));
    // The sections after it move up one place, open or closed as they were.
    std::set<std::size_t> moved;
    for (std::size_t i : openEffects_)
        if (i != index) moved.insert(i > index ? i - 1 : i);
    openEffects_ = std::move(moved);
    redraw();
}

void PixelProgramEditor::pickDuration(std::int64_t ms, std::function<void(std::int64_t)> set) {
    using namespace pixel_editor_parts;
    PersianTimePickerDialog::Options wheels;
    wheels.hasDay = false;
    wheels.hasHour = false;
    wheels.hasMinutes = true;
    wheels.hasSecond = true;
    wheels.hasMilliSecond = true;
    openDialog<PersianTimePickerDialog>(
        this,
        [this, set = std::move(set)](Time& picked) {
            set(picked.convertToMilliseconds());
            redraw();
        },
        std::make_shared<Time>(Time::fromMilliseconds(ms)), wheels);
}

void PixelProgramEditor::pickBrightness(const QString& title, std::int64_t value,
                                        std::function<void(std::int64_t)> set) {
    using namespace pixel_editor_parts;
    openDialog<SliderPickerDialog>(this, title, int(value), 0.0, double(kPercentMax),
                                   [this, set = std::move(set)](int v) {
                                       set(v);
                                       redraw();
                                   });
}

void PixelProgramEditor::pickColour(std::uint32_t argb, std::function<void(std::uint32_t)> set) {
    using namespace pixel_editor_parts;
    openDialog<ColorPickerDialog>(this, QColor::fromRgba(argb), [this, set = std::move(set)](const QColor& c) {
        set(c.rgba());
        redraw();
    });
}

void PixelProgramEditor::save() {
    using namespace pixel_editor_parts;
    QPointer<PixelProgramEditor> self(this);
    const bool started = pixel_->saveProgram(
        program_,
        [self] {
            if (!self || !self->isOpen()) return;
            self->setSaving(false);
            self->closeThen(self->onSaved_);
        },
        [self](int) {
            if (self) self->setSaving(false);
        });
    // A refusal (the same file still on its way) shows nothing.
    if (started) setSaving(true);
}

void PixelProgramEditor::setSaving(bool on) {
    using namespace pixel_editor_parts;
    saving_ = on;
    busy_->setVisible(on);
}

}  // namespace mahal
