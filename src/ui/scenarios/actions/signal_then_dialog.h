#pragma once
// What a signal action opens: the building holds no signal items, so the
// dialog says so and the action stays as stored (nothing is handed back).
#include "model/scenarios/actions/then_signal.h"
#include "ui/scenarios/actions/action_dialog.h"

namespace mahal {

class ThenSignalDialog : public ActionDialog {
    Q_OBJECT
public:
    ThenSignalDialog(ShellContext& ctx, std::shared_ptr<ThenSignal> action, const Building& building, ActionSaved done);
    // min(0.9 × width, 400) × 200.
    static QSize dialogSize(QSize window);
    QLabel* message() const { return message_; }

private:
    QLabel* message_ = nullptr;
};

}  // namespace mahal
