#pragma once
// The log dialog of one building: every record of that building and of the
// application as a whole, oldest at the top, refreshed as records arrive.
#include <QDialog>

class QScrollArea;
class QVBoxLayout;

namespace mahal {

class LoggerController;
class ThemeManager;

class LoggerDialog : public QDialog {
    Q_OBJECT
public:
    // Without a theme, the colours of the dark set.
    LoggerDialog(LoggerController& logs, int buildingId, const ThemeManager* theme, QWidget* parent = nullptr);
    // The texts of the rows, top to bottom (text, time).
    QList<QPair<QString, QString>> rows() const;

private:
    void rebuild();
    LoggerController& logs_;
    int buildingId_;
    const ThemeManager& theme_;
    QScrollArea* scroll_ = nullptr;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
};

}  // namespace mahal
