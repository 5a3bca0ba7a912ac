#pragma once
// Picks one element of a list: one button per element, in list order, in a
// scrolling column (each button five times as wide as it is high, its label
// scaled down to fit). A press closes the dialog, then reports the element.
//
//     openDialog<PickerDialog<NameValue>>(this, loc.text(texts::cutOff), choices,
//         [](const NameValue& v) { return v.name; },
//         [this](const NameValue& v) { setCutOff(v.value); });
#include "ui/dialogs/base_dialog_structure.h"

#include <functional>
#include <memory>
#include <vector>

namespace mahal {

// A whole number and the name it is shown by.
struct NameValue {
    int value = 0;
    QString name;
    bool operator==(const NameValue&) const = default;
};

class PickerDialogBase : public BaseDialogStructure {
    Q_OBJECT
public:
    // min(0.5 × window width, 300) × min(0.8 × window height, 500).
    static QSize dialogSize(QSize window);
    QList<QPushButton*> choices() const { return choices_; }

protected:
    PickerDialogBase(const QString& title, const QStringList& labels, std::function<void(int index)> chosen);

private:
    QList<QPushButton*> choices_;
};

template <class T>
class PickerDialog : public PickerDialogBase {
public:
    PickerDialog(const QString& title, std::vector<T> values, std::function<QString(const T&)> label,
                 std::function<void(const T&)> selection)
        : PickerDialog(title, std::make_shared<const std::vector<T>>(std::move(values)), label, std::move(selection)) {}

private:
    using Held = std::shared_ptr<const std::vector<T>>;
    PickerDialog(const QString& title, Held held, const std::function<QString(const T&)>& label,
                 std::function<void(const T&)> selection)
        : PickerDialogBase(title, labelsOf(*held, label), [held, selection = std::move(selection)](int i) {
              if (selection && i >= 0 && i < int(held->size())) selection((*held)[std::size_t(i)]);
          }) {}
    static QStringList labelsOf(const std::vector<T>& values, const std::function<QString(const T&)>& label) {
        QStringList out;
        for (const T& v : values) out << (label ? label(v) : QString());
        return out;
    }
};

}  // namespace mahal
