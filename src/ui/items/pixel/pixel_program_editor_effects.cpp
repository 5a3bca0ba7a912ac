// The pixel program editor's effect cards (pixel_program_editor.h): one
// effect's range of pixels, timing, transmission, levels and change of
// state, and adding, copying and deleting an effect.
#include "ui/items/pixel/pixel_program_editor.h"

#include "ui/items/pixel/pixel_program_editor_parts.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_pixel_editor.h"
#include "core/log/categories.h"
#include "services/user_messages.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/items/pixel/pixel_range_picker.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

// Takes two numbers: index is the effect's position in program_.rows and drives every edit, while
// place is only the number in the title. The handlers capture index and not a reference, because
// adding an effect may move the whole vector in memory.
QWidget* PixelProgramEditor::effectCard(std::size_t index, int place, const PixelRow& row, QWidget* parent) {
    using namespace pixel_editor_parts;
    const ThemeManager& t = DialogOverlay::theme();
    // This reference is for reading while the card is built. No handler may capture it; they look
    // the effect up again when they run.
    const PixelRowProgram& e = program_.rows[index];
    // The names follow the position, so after a deletion the next effect takes over the names of
    // the removed one, and focus returns to the control now at that place.
    const QString name = QStringLiteral("effect%1").arg(index);
    const bool open = openEffects_.count(index) > 0;
    // The strip's type and the effect's own kind must agree. An effect of the other kind matches
    // neither flag, and its card then has no level buttons, while range, timing and repeat can
    // still be edited.
    const bool dimEffect = pixel_->type == PixelType::dim && e.kind == PixelRowProgram::Kind::Dim;
    const bool rgbEffect = pixel_->type == PixelType::rgb && e.kind == PixelRowProgram::Kind::Rgb;
    // Checks the position on each call and gives null once it is past the end, so a dialog that
    // outlasts its effect changes nothing. Use the pointer at once and do not keep it across an
    // add, a copy or a deletion.
    auto effect = [this, index]() -> PixelRowProgram* {
        return index < program_.rows.size() ? &program_.rows[index] : nullptr;
    };
    // Sets one value of the effect and redraws.
    auto setter = [effect](auto member) {
        // What is returned only writes the member. The redraw comes from pickDuration(), which
        // calls this function first and redraws afterwards.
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
        // The same toggle as for the rows: nothing erased means the section was closed, so it is
        // opened.
        if (!openEffects_.erase(index)) openEffects_.insert(index);
        redraw();
    });
    connect(copy, &QPushButton::clicked, this, [this, index] { copyEffect(index); });
    connect(remove, &QPushButton::clicked, this, [this, index] { deleteEffect(index); });
    // A closed effect ends with its title row, so copying and deleting work without opening it.
    // All the controls below exist only while it is open.
    if (!open) return c;

    // 1-2. The active pixels, left to right in every language.
    col->addWidget(page::plainLabel(say(tpe::activePixels), c, {.color = t.textColor, .align = startEdge()}));
    auto* range = new QWidget(c);
    range->setObjectName(name + QStringLiteral("Range"));
    // In a right-to-left window the layout would otherwise be mirrored, with the lower number on
    // the right.
    range->setLayoutDirection(Qt::LeftToRight);
    auto* rangeRow = new QHBoxLayout(range);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    rangeRow->setSpacing(m.tight);
    QPushButton* settings = iconButton(name + QStringLiteral("RangeSettings"), LineIcon::settings, range);
    auto* minText = page::plainLabel(QString::number(e.min), range, {.color = t.textColor, .align = Qt::AlignCenter});
    auto* maxText = page::plainLabel(QString::number(e.max), range, {.color = t.textColor, .align = Qt::AlignCenter});
    minText->setObjectName(name + QStringLiteral("Min"));
    maxText->setObjectName(name + QStringLiteral("Max"));
    // Room for four digits is set aside on both sides, so the slider beside the numbers keeps its
    // width when a drag goes from 9 to 10 or from 99 to 100.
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
        // A redraw from here would hide the slider that the mouse is still holding and end the
        // drag. The two labels are therefore updated by hand, and they are the only other controls
        // in this card that show these values.
        PixelRowProgram* p = effect();
        if (!p) return;
        // The slider reports fractions and the program stores whole pixels, so 4.9 is kept as 4.
        p->min = std::int64_t(std::trunc(s));
        p->max = std::int64_t(std::trunc(en));
        minText->setText(QString::number(p->min));
        maxText->setText(QString::number(p->max));
    });
    connect(settings, &QPushButton::clicked, this, [this, effect, row] {
        PixelRowProgram* p = effect();
        if (!p) return;
        // The dialog starts from the values read at the moment of the press and not from those at
        // build time, since drags change min and max without rebuilding the card.
        openDialog<PixelRangePickerDialog>(this, double(row.pixelStart), double(row.pixelStart + row.pixelCount),
                                           double(p->min), double(p->max), [this, effect](double s, double en) {
                                               // Looked up a second time, because the pointer above
                                               // belongs to the moment the dialog was opened. The
                                               // redraw then moves the slider and both numbers to
                                               // the new range.
                                               if (PixelRowProgram* q = effect()) {
                                                   q->min = std::int64_t(std::trunc(s));
                                                   q->max = std::int64_t(std::trunc(en));
                                               }
                                               redraw();
                                           });
    });

    // The captured value is the one from build time. It stays current because each change made
    // through these buttons ends in a redraw, which builds new buttons. The helper takes its
    // surroundings by reference and must be called within this function only; the handler it
    // connects copies what it needs.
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
    // The same field is named twice, once for the value shown and once as the member to write, and
    // both must refer to offset.
    startRow->addWidget(timeButton(QStringLiteral("Offset"), after, e.offset, &PixelRowProgram::offset), 1);
    auto* dir = new RowButton(name + QStringLiteral("Direction"), c);
    dir->addText(say(tpe::direction) + colon() + say(e.direction != 0 ? tpe::reverse : tpe::direct));
    connect(dir, &QPushButton::clicked, this, [this, effect] {
        // A press switches between 0, shown as direct, and 1, shown as reverse.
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
        // The numbers are what is stored in tr and the names are only for display, so changing the
        // order of the list is harmless but changing a number alters what is saved.
        const std::vector<NameValue> kinds = {{0, say(tpe::continuous)}, {1, say(tpe::momentary)}, {2, say(tpe::comet)}};
        openDialog<PickerDialog<NameValue>>(this, say(tpe::selectTransmissionType), kinds,
                                            [](const NameValue& v) { return v.name; },
                                            [this, effect](const NameValue& v) {
                                                // The level button beside this one does not depend
                                                // on the type; the redraw is for the name on the
                                                // button.
                                                if (PixelRowProgram* p = effect()) p->tr = v.value;
                                                redraw();
                                            });
    });
    typeRow->addWidget(type, 1);
    // One of two fields is offered, onBr as a percentage or onColor as a colour, according to the
    // flags above. With neither flag the type button has the line to itself.
    if (dimEffect) {
        auto* b = new RowButton(name + QStringLiteral("OnLevel"), c);
        b->addText(say(tpe::activeBrightness) + colon() + QString::number(e.onBr) + percent());
        connect(b, &QPushButton::clicked, this, [this, effect] {
            // The picker starts from the level as it is now, and its setter finds the effect
            // again, since the dialog returns later.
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
        // offsetOff is both the switch and the delay: 0 means no change of state. Turning it on
        // starts at 20 milliseconds, and turning it off forgets the delay, so 500 becomes 0 and
        // then 20 after two presses. The off level and repeat values are left alone and return
        // when it is switched on again.
        if (PixelRowProgram* p = effect()) p->offsetOff = p->offsetOff == 0 ? 20 : 0;
        redraw();
    };
    // The switch's new state is ignored, because the handler derives the next state from the
    // stored delay. The switch and the button around it can therefore share one function.
    addSwitch(changeButton, e.offsetOff != 0, [toggleChange](bool) { toggleChange(); });
    connect(changeButton, &QPushButton::clicked, this, toggleChange);
    changeCol->addWidget(changeButton);
    // These controls describe what happens after the change, so they are built only when there is
    // a delay before it.
    if (e.offsetOff > 0) {
        // Follows the same flags as the active level, but edits offBr or offColor.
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
        // Uses the same setter as the timing buttons above. Picking a time of zero here also turns
        // the change of state off, and the redraw then removes these controls.
        connect(afterButton, &QPushButton::clicked, this, [this, value = e.offsetOff, set = setter(&PixelRowProgram::offsetOff)] {
            pickDuration(value, set);
        });
        changeCol->addWidget(afterButton);

        auto* repeatRow = pairRow();
        auto* delay = new RowButton(name + QStringLiteral("RepeatDelay"), change);
        delay->addText(withDuration(say(tpe::repeatDelay) + colon(), e.rd));
        // rd is the wait before a repeat, in milliseconds, and is separate from the program's own
        // delay between runs.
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
            // A stored count below 1 is offered as 1, so the dialog starts from a value it would
            // also accept.
            openDialog<RenameDialog>(
                this, messages_, QString::number(p->rc < 1 ? 1 : p->rc), say(tpe::enterRepeatTimes), 0,
                [this, effect](const QString& text) {
                    const auto n = wholeNumber(text);
                    // "7" stores 7, while "0" and "-3" become 1 without a message. "abc" also
                    // becomes 1, and the next line warns about it. Unlike the program's own count,
                    // an effect has no endless setting here.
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

// Shared by the button at the top and the one in each row. The effect goes to the end of the
// program, so the positions in openEffects_ stay right and the new one starts closed.
void PixelProgramEditor::addEffect(const PixelRow& row) {
    using namespace pixel_editor_parts;
    program_.rows.push_back(newEffect(*pixel_, row));
    redraw();
}

// The copy goes to the end of the program and not next to its source. Copying the first of three
// effects on a row gives that row a fourth, and no open section has to be renumbered.
void PixelProgramEditor::copyEffect(std::size_t index) {
    using namespace pixel_editor_parts;
    // An index that no longer names an effect is ignored without a message.
    if (index >= program_.rows.size()) return;
    try {
        // Through its file form, so that every value goes with it.
        program_.rows.push_back(PixelRowProgram::fromJson(program_.rows[index].toJson()));
    } catch (const std::exception& e) {
        // The conversion is complete before anything is appended, so a failure leaves the program
        // as it was. It is only logged, with no redraw and no success message.
        qCWarning(lcUiItemsPixel) << "effect not copied:" << e.what();
        return;
    }
    redraw();
    // Shown after the redraw and only when the copy is really in the program.
    messages_.display(say(tpe::effectCopied), say(tpe::doneSuccessfully));
}

// Removes the effect and keeps openEffects_ matched to the new positions. Both have to change
// before the redraw, which reads them together.
void PixelProgramEditor::deleteEffect(std::size_t index) {
    using namespace pixel_editor_parts;
    if (index >= program_.rows.size()) return;
    program_.rows.erase(program_.rows.begin() + std::ptrdiff_t(index));
    // The sections after it move up one place, open or closed as they were.
    std::set<std::size_t> moved;
    // With 1 and 3 open, deleting 1 drops it and turns 3 into 2. Deleting 2 instead leaves 1 alone
    // and again turns 3 into 2. Without this step the wrong section would appear open. A second
    // set is filled because the entries of a std::set cannot be changed in place.
    for (std::size_t i : openEffects_)
        if (i != index) moved.insert(i > index ? i - 1 : i);
    openEffects_ = std::move(moved);
    // The delete button that was pressed belongs to the body replaced here, which works because
    // redraw() defers its deletion.
    redraw();
}

}  // namespace mahal
