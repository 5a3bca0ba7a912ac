/*
 * Edits a private copy of a pixel program and hands it to the strip only on request. The handlers
 * change program_ or the sets of open sections and then call redraw(), which discards the whole
 * body and builds a new one from that state, so no control has to be updated in place. The pick
 * helpers share one pattern: open a dialog, give the chosen value to the caller's setter, then
 * redraw. save() passes program_ to the strip and waits for one of two callbacks, which may arrive
 * after the editor is gone. holder_ and its layout must exist before the first redraw().
 */
#include "ui/items/pixel/pixel_program_editor.h"

#include "ui/items/pixel/pixel_program_editor_parts.h"

#include "core/duration.h"
#include "core/l10n/localization.h"
#include "core/l10n/texts_pixel_editor.h"
#include "core/l10n/texts_pixels.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/user_messages.h"
#include "ui/dialogs/color_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace mahal {

namespace pixel_editor_parts {

// The strip as its building holds it, so that the editor keeps it while it
// is open; a strip outside every building is the opener's to keep.
std::shared_ptr<Pixel> heldStrip(Auth& auth, Pixel& pixel) {
    // With nobody logged in the search is skipped and the result is the same non-owning pointer as
    // for a strip that no building holds.
    if (User* user = auth.user())
        for (const auto& b : user->buildings)
            if (b)
                for (const auto& i : b->items)
                    if (i.get() == &pixel) return std::static_pointer_cast<Pixel>(i);
    // The aliasing constructor with an empty owner yields a pointer that can be used but keeps
    // nothing alive. The caller's Pixel must then outlive the editor, whereas a match above shares
    // ownership with the building's list.
    return std::shared_ptr<Pixel>(std::shared_ptr<Pixel>(), &pixel);
}

}  // namespace pixel_editor_parts

// (The parts are taken inside each function: sources are compiled in
// batches, and a using-directive here would reach the files after this one.)

void openPixelProgramEditor(ShellContext& ctx, QWidget* owner, Pixel& pixel, PixelProgram program,
                            std::function<void()> onSaved) {
    using namespace pixel_editor_parts;
    // The program is moved in, so edits touch the editor's record and not one the opener still
    // holds.
    openDialog<PixelProgramEditor>(owner, *ctx.engine.messages, heldStrip(*ctx.engine.auth, pixel), std::move(program),
                                   std::move(onSaved));
}

// Static because it needs nothing but the strip and the row. addEffect() appends what it returns.
PixelRowProgram PixelProgramEditor::newEffect(const Pixel& pixel, const PixelRow& row) {
    using namespace pixel_editor_parts;
    PixelRowProgram e;
    // A dim strip gives a Dim effect and any other type gives Rgb. effectCard() compares this kind
    // with the strip's type before it offers a level button, so the two have to agree.
    e.kind = pixel.type == PixelType::dim ? PixelRowProgram::Kind::Dim : PixelRowProgram::Kind::Rgb;
    e.deviceId = row.deviceId;
    // rowCard() finds the effects of a row by this id, so without it the new effect would be in
    // the program but on no card.
    e.rowId = row.id;
    e.min = row.pixelStart;
    e.max = row.pixelStart + row.pixelCount;
    return e;
}

// Rebuilds the text with Latin digits and lets Qt parse that, because toLongLong() does not read
// the other digit sets. For example "١٢" becomes "12" and gives 12, while "1a" stops at the letter
// and gives none.
std::optional<std::int64_t> PixelProgramEditor::wholeNumber(const QString& text) {
    using namespace pixel_editor_parts;
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    QString latin;
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        // A sign counts only as the first character: "-5" passes and "5-" is turned away by the
        // last branch.
        if (i == 0 && (c == u'-' || c == u'+')) latin += c;
        else if (c.isDigit()) latin += QChar(u'0' + c.digitValue());
        else return std::nullopt;
    }
    // This catches what the loop lets through, such as a lone "-" or a number too large for 64
    // bits.
    bool ok = false;
    const qlonglong v = latin.toLongLong(&ok);
    if (!ok) return std::nullopt;
    return std::int64_t(v);
}

// The bar with the save button is built once and survives every redraw; only what lies under
// holder_ is replaced. The last call fills the editor for the first time.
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
    // Hidden until setSaving(true), which save() calls once the strip has accepted the file.
    busy_->hide();
    leftBar()->addWidget(busy_);
    leftBar()->addWidget(save_);
    connect(save_, &QPushButton::clicked, this, &PixelProgramEditor::save);

    auto* col = page::column(content(), 0, QMargins());
    holder_ = page::scrollBody(col, QStringLiteral("pixelEditorScroll"));
    // redraw() adds each new body through holder_->layout(), so this layout has to be in place
    // before it runs.
    auto* holderCol = new QVBoxLayout(holder_);
    holderCol->setContentsMargins(m.gap, m.gap, m.gap, m.gap);
    redraw();
}

// Called from handlers of the very controls it replaces. Such a handler may still finish after
// this returns, but what it captured from the old body is then hidden and waiting for deletion.
void PixelProgramEditor::redraw() {
    using namespace pixel_editor_parts;
    // The focused control and the scroll position outlive the redraw.
    QString focused;
    // Remembered by object name, since the widget itself is about to go. It works because the
    // names are built from positions, such as "effect2Copy", and come out the same in the new
    // body. It must be read before the old body is hidden, as hiding moves the focus away.
    if (QWidget* f = QApplication::focusWidget(); f && body_ && body_->isAncestorOf(f)) focused = f->objectName();
    // A QScrollArea puts its widget inside a viewport, so the area is the grandparent of holder_.
    // If that is not so, the scroll position is simply not restored.
    auto* scroll = qobject_cast<QScrollArea*>(holder_->parentWidget() ? holder_->parentWidget()->parentWidget() : nullptr);
    const int scrolled = scroll ? scroll->verticalScrollBar()->value() : 0;

    if (body_) {
        // Deletion waits for the event loop, so without hiding it the old body would take up room
        // beside the new one until then.
        body_->hide();
        body_->deleteLater();  // a control of it may be the one being pressed
    }
    // From here body_ means the new body, which is why the focus lookup at the end finds the new
    // control and not the old one.
    body_ = new QWidget(holder_);
    body_->setObjectName(QStringLiteral("pixelEditorBody"));
    auto* col = page::column(body_, m.gap, QMargins());
    buildProgramPart(body_, col);
    for (std::size_t i = 0; i < pixel_->devices.size(); ++i) col->addWidget(rowCard(i, body_));
    col->addStretch(1);
    holder_->layout()->addWidget(body_);

    if (scroll) {
        // The scroll bar limits a value to its current range. Activating the layout first brings
        // in the new body's height, so the old position is not cut down to a stale maximum.
        holder_->layout()->activate();
        scroll->verticalScrollBar()->setValue(scrolled);
    }
    if (!focused.isEmpty())
        if (auto* w = body_->findChild<QWidget*>(focused)) w->setFocus(Qt::OtherFocusReason);
}

// The controls shown depend on repeat and rc. With repeat on and rc 3 there are the count choice,
// the end level and the pause; with repeat on and rc -1 the end level is left out; with repeat off
// and rc 3 only the end level remains. Changes to either value therefore need a full redraw.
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
        // The strip's rows are offered by title. The chosen row's section is not opened by this,
        // so the new effect shows only if that row is already open.
        openDialog<PickerDialog<PixelRow>>(
            this, say(tpe::selectRow), pixel_->devices, [](const PixelRow& r) { return r.title; },
            [this](const PixelRow& r) { addEffect(r); });
    });
    col->addWidget(head);

    // Repeat.
    auto* repeatButton = new RowButton(QStringLiteral("programRepeat"), body);
    repeatButton->addText(say(tpe::repeat));
    // The switch reports its own new state, while a press on the rest of the button, connected
    // below, inverts the stored one. Both end in the same field.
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
        // Zero and negative values, among them the -1 for endless, are offered as 1, so the count
        // dialog starts from a usable number.
        const std::int64_t count = program_.rc > 0 ? program_.rc : 1;
        auto* choice = new QWidget(body);
        choice->setObjectName(QStringLiteral("repeatCount"));
        auto* choiceRow = pairRow();
        choice->setLayout(choiceRow);
        const QString positions[2] = {say(tpe::infinity), QString::number(count) + say(tpe::repetitions)};
        const char* names[2] = {"countInfinity", "countTimes"};
        // Only -1 means endless; any other value selects the count position.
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
        // Looked up by the object names given in the loop above, so the two lists of names must
        // stay the same.
        connect(choice->findChild<QPushButton*>(QStringLiteral("countInfinity")), &QPushButton::clicked, this,
                [this] {
                    program_.rc = -1;
                    redraw();
                });
        connect(choice->findChild<QPushButton*>(QStringLiteral("countTimes")), &QPushButton::clicked, this,
                [this, count] {
                    // The press has already checked this button by itself, and the redraw undoes
                    // that. The captured count can still be read on the next line because the
                    // button's deletion is deferred.
                    redraw();  // the position shows what the program holds until a count is entered
                    openDialog<RenameDialog>(
                        this, messages_, QString::number(count), say(tpe::enterRepetitions), 0,
                        [this](const QString& text) {
                            // "5" stores 5. Text that is not a whole number, such as "abc", falls
                            // back to endless and shows a warning, and the old count is not kept.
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
        // The strip's type decides which of two separate fields is edited: endColor here, endBr in
        // the other branch. Both buttons share one object name, which keeps the focus lookup
        // simple.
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
        // The pause is held in milliseconds, the unit pickDuration() takes and hands back.
        auto* b = new RowButton(QStringLiteral("programDelay"), body);
        b->addText(withDuration(fa(tpe::programDelay), program_.delay));
        connect(b, &QPushButton::clicked, this,
                [this] { pickDuration(program_.delay, [this](std::int64_t ms) { program_.delay = ms; }); });
        col->addWidget(b);
    }
}

// Builds the section of one row. A closed row gets its header alone, and its effects stay in
// program_ untouched.
QWidget* PixelProgramEditor::rowCard(std::size_t rowIndex, QWidget* parent) {
    using namespace pixel_editor_parts;
    const ThemeManager& t = DialogOverlay::theme();
    // A copy, since the add button's handler below captures the row and runs long after this
    // function returns.
    const PixelRow row = pixel_->devices[rowIndex];
    const QString name = QStringLiteral("row%1").arg(rowIndex);
    const bool open = openRows_.count(rowIndex) > 0;
    QWidget* c = card(name, t.pixelRowCard, std::nullopt, parent);
    auto* col = page::column(c, m.tight, QMargins(m.cardPadding, m.tight, m.cardPadding, m.cardPadding));
    RowButton* header = sectionHeader(name + QStringLiteral("Header"),
                                      say(texts::pixels::rowTitle) + QString::number(rowIndex + 1), open, c);
    col->addWidget(header);
    connect(header, &QPushButton::clicked, this, [this, rowIndex] {
        // erase() returns how many entries it removed, so 0 means the row was closed and is now to
        // be opened.
        if (!openRows_.erase(rowIndex)) openRows_.insert(rowIndex);
        redraw();
    });
    if (!open) return c;

    // Two numbers go to each card: i is the position in the whole program, used for every edit,
    // and place is the number shown within this row. If effects 0, 1 and 2 lie on rows A, B and A,
    // row A shows "1" for position 0 and "2" for position 2.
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

// The setter receives the picked time as milliseconds and only stores it; the redraw follows here,
// so callers must not add their own. A dialog that gives no result leaves the value as it was.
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

// The value is a percentage, limited by the slider to 0 up to kPercentMax. The slider works in
// int, and the result widens back to 64 bits when it is passed to the setter.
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
    // fromRgba() keeps the alpha byte, which QColor's plain QRgb constructor would drop.
    // 0x80FF0000 opens as half-transparent red, and rgba() below packs all four channels again.
    openDialog<ColorPickerDialog>(this, QColor::fromRgba(argb), [this, set = std::move(set)](const QColor& c) {
        set(c.rgba());
        redraw();
    });
}

void PixelProgramEditor::save() {
    using namespace pixel_editor_parts;
    // The callbacks can run after the editor has been destroyed. QPointer turns null then, where a
    // captured this would dangle.
    QPointer<PixelProgramEditor> self(this);
    const bool started = pixel_->saveProgram(
        program_,
        [self] {
            // An editor that was closed while the file was on its way does not run onSaved_, even
            // though the save succeeded.
            if (!self || !self->isOpen()) return;
            self->setSaving(false);
            self->closeThen(self->onSaved_);
        },
        [self](int) {
            // The argument is ignored: whatever the failure, the indicator goes off and the editor
            // stays open with program_ as edited.
            if (self) self->setSaving(false);
        });
    // A refusal (the same file still on its way) shows nothing.
    if (started) setSaving(true);
}

// Keeps the flag behind saving() and the visible indicator in step, so change them only through
// here. The save button stays enabled; a second press is left to saveProgram() to turn down, and
// the indicator of the first save then stays on.
void PixelProgramEditor::setSaving(bool on) {
    using namespace pixel_editor_parts;
    saving_ = on;
    busy_->setVisible(on);
}

}  // namespace mahal
