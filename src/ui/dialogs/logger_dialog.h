#pragma once
// The log dialog of one building: every record of that building and of the
// application as a whole, oldest at the top, refreshed as records arrive.
#include "ui/dialogs/base_dialog_structure.h"

class QScrollArea;
class QVBoxLayout;

namespace mahal {

class LoggerController;

class LoggerDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    // The controller outlives the dialog (it is one of the shell's).
    LoggerDialog(LoggerController& logs, int buildingId);
    // 300 × 800 in both orientations.
    static QSize dialogSize(QSize window);
    // The texts of the rows, top to bottom (text, time).
    QList<QPair<QString, QString>> rows() const;

private:
    void rebuild();
    LoggerController& logs_;
    int buildingId_;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

}  // namespace mahal
