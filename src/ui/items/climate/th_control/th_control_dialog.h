#pragma once
// The temperature/humidity controller's dialog: its view over a card
// switching automatic control; while automatic control is on, the card of
// the tolerance (sent when the slider is let go); while it is off, the card
// switching the output by hand; and the limit buttons, each opening the
// limit picker. Nothing changes the item: the dialog redraws when the board
// reports, and the two middle cards open and close when the reported
// automatic control changes.
#include <QString>

#include <memory>

class QWidget;

namespace mahal {

class ItemDialog;
struct ShellContext;
class THControl;

ItemDialog* openTHControlDialog(ShellContext& ctx, QWidget* owner, const std::shared_ptr<THControl>& control);

// The tolerance slider's range for the controller's quantity: humidity 1 to
// 20 in whole steps, temperature 0.2 to 5 in tenths.
struct THToleranceRange {
    double lowest, highest, step;
    int steps() const;
};
THToleranceRange thToleranceRange(bool humidity);

// The text of a limit button: the limit's word (none for the only limit of
// a reducer or increaser), the quantity's target, the limit with one
// decimal and the unit.
enum class THLimit { Lower, Upper, Only };
QString thLimitLabel(THLimit limit, bool humidity, double value);
// That text as its button shows it: the value and its unit kept on one line
// and, in a right-to-left line, read left to right.
QString thLimitShown(const QString& label, bool rightToLeft);

// The whole parts the picker of a limit offers.
struct THPickerRange {
    int lowest, highest;
};
THPickerRange thPickerRange(THLimit limit, bool humidity, double minValue, double maxValue);

}  // namespace mahal
