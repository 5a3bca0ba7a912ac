#pragma once
// The editor of one pixel program of a strip: the program's name, repeat
// settings and end level, and its effects, one card per row of the strip
// holding the effects on that row. Every change is made on the editor's own
// record and redraws it at once; nothing reaches the board before "Save",
// which writes the program's file and, once the board has all of it, runs
// the opener's callback and closes. A save that is refused or fails leaves
// the editor open with every edit.
//
//     openPixelProgramEditor(ctx, this, strip, strip.newProgram(name), [this] { redraw(); });
#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_program.h"
#include "ui/dialogs/base_dialog_structure.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class QPushButton;
class QVBoxLayout;

namespace mahal {

class BusyIndicator;
class UserMessages;
struct ShellContext;

// The strip is taken as the logged-in user's building holds it.
void openPixelProgramEditor(ShellContext& ctx, QWidget* owner, Pixel& pixel, PixelProgram program,
                            std::function<void()> onSaved);

class PixelProgramEditor : public BaseDialogStructure {
    Q_OBJECT
public:
    PixelProgramEditor(UserMessages& messages, std::shared_ptr<Pixel> pixel, PixelProgram program,
                       std::function<void()> onSaved);

    const PixelProgram& program() const { return program_; }
    QPushButton* saveButton() const { return save_; }
    // True from a save's start until the board took the file or refused it.
    bool saving() const { return saving_; }
    // The current body; redrawn (replaced) on every change.
    QWidget* body() const { return body_; }

    // A new effect for a row of the strip: of the strip's kind, over the
    // whole row, every other value the default.
    static PixelRowProgram newEffect(const Pixel& pixel, const PixelRow& row);
    // A whole number as typed in any of the program's languages' digits
    // (surrounding blanks ignored); none when it is not one.
    static std::optional<std::int64_t> wholeNumber(const QString& text);

    void redraw();

private:
    void buildProgramPart(QWidget* body, QVBoxLayout* col);
    QWidget* rowCard(std::size_t rowIndex, QWidget* parent);
    QWidget* effectCard(std::size_t effectIndex, int place, const PixelRow& row, QWidget* parent);
    void addEffect(const PixelRow& row);
    void copyEffect(std::size_t index);
    void deleteEffect(std::size_t index);
    // Opens the editor's time picker (minutes, seconds, milliseconds) on ms.
    void pickDuration(std::int64_t ms, std::function<void(std::int64_t)> set);
    void pickBrightness(const QString& title, std::int64_t value, std::function<void(std::int64_t)> set);
    void pickColour(std::uint32_t argb, std::function<void(std::uint32_t)> set);
    void save();
    void setSaving(bool on);

    UserMessages& messages_;
    std::shared_ptr<Pixel> pixel_;
    PixelProgram program_;
    std::function<void()> onSaved_;
    std::set<std::size_t> openRows_;     // rows of the strip by position
    std::set<std::size_t> openEffects_;  // effects by position in the program
    QWidget* holder_ = nullptr;          // the scroll body the body goes in
    QWidget* body_ = nullptr;
    QPushButton* save_ = nullptr;
    BusyIndicator* busy_ = nullptr;
    bool saving_ = false;
};

}  // namespace mahal
