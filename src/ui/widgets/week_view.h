#pragma once
// The seven days of the week as toggle buttons over a day mask, Saturday
// first as the Persian week runs: at the right end of a row, or at the top
// of a column. The mask holds a day in each of its low seven bits, bit n for
// the day n days after Sunday (Sunday 0x01 ... Saturday 0x40); higher bits
// are ignored. The labels are the Persian initials in every language.
//
// A press on an editable view toggles the day in the mask; editable or not,
// the change callback then receives the mask. The mask is the one truth: the
// buttons are drawn from it (setMask shows an owner's change).
#include <QWidget>

#include <array>
#include <functional>

class QAbstractButton;
class QBoxLayout;

namespace mahal {

class ThemeManager;

class WeekView : public QWidget {
    Q_OBJECT
public:
    // The day's bit for each position in the view, Saturday first.
    static constexpr std::array<int, 7> kBits{0x40, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
    static const std::array<QString, 7>& labels();

    // The selection, in view order, that a mask gives.
    static std::array<bool, 7> daysOf(int mask);
    // The mask with the day at view position (0 to 6) toggled.
    static int toggled(int mask, int position);

    WeekView(Qt::Orientation direction, bool editable, int mask, const ThemeManager& theme,
             std::function<void(int)> onChange = {}, QWidget* parent = nullptr);

    int mask() const { return mask_; }
    void setMask(int mask);
    bool isEditable() const { return editable_; }
    std::array<bool, 7> days() const { return days_; }
    // The button of a view position (0 = Saturday).
    QAbstractButton* dayButton(int position) const { return buttons_[position]; }

private:
    void press(int position);
    void fillDays();

    bool editable_;
    int mask_;
    std::function<void(int)> onChange_;
    std::array<bool, 7> days_{};
    std::array<QAbstractButton*, 7> buttons_{};
};

}  // namespace mahal
