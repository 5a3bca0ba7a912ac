#pragma once
// What the editors of a program's actions share: the building looked up
// again by its id each time (a synchronisation may have replaced it), the
// frame's icons, the rows of a label and a choice button, the phone number
// field, and the pickers.
//
// An editor works on a copy of the action: what it chooses while opening
// and what its controls set reach the action only when it is confirmed,
// which closes the editor and then hands the same action to done. Closed
// any other way it leaves the action as it was and calls nothing.
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/dialogs/picker_dialog.h"

#include <QLineEdit>

#include <cstdint>
#include <functional>
#include <memory>

class QHBoxLayout;
class QLabel;

namespace mahal {

class Building;
class Then;
struct ShellContext;
enum class LineIcon;

using ActionSaved = std::function<void(std::shared_ptr<Then>)>;

class ActionDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // The action's building; none once it has gone.
    Building* building() const;
    // The shell's parts the editor works with.
    ShellContext& context() const { return ctx_; }

protected:
    ActionDialog(ShellContext& ctx, Options options, const Building* building);

    // A flat icon button of the frame's bar (30 pixels).
    QPushButton* barIcon(LineIcon icon, const QString& tip, const QString& name);
    // Lays the frame out again after its size rule's answer changed.
    void replace();
    // Closes the editor, then hands the action to saved.
    void confirm(std::shared_ptr<Then> action, ActionSaved saved);

    ShellContext& ctx_;
    std::int64_t buildingId_ = 0;
};

// A caption and a button that opens a choice, with an optional delete icon
// at the row's end.
struct ChoiceRow {
    QWidget* row = nullptr;
    QLabel* caption = nullptr;
    QPushButton* button = nullptr;
    QPushButton* remove = nullptr;
};
ChoiceRow choiceRow(const QString& caption, const QString& name, bool withDelete, QWidget* parent);

// A phone number: digits only, typed or pasted, at most 11, with the
// counter of what is typed.
class PhoneNumberField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxDigits = 11;
    PhoneNumberField(const QString& caption, const QString& name, QWidget* parent);
    QLineEdit* field() const { return field_; }
    QLabel* counter() const { return counter_; }
    QString text() const { return field_->text(); }
    void setText(const QString& text);

private:
    QLineEdit* field_;
    QLabel* counter_;
};

// Opens a picker over owner; chosen runs once it has closed.
template <class T>
void openPicker(QWidget* owner, const QString& title, std::vector<T> values, std::function<QString(const T&)> label,
                std::function<void(const T&)> chosen) {
    openDialog<PickerDialog<T>>(owner, title, std::move(values), std::move(label), std::move(chosen));
}

}  // namespace mahal
