#pragma once
// A transmitter's send progress in a 20 by 20 box with 10 of margin either
// side: nothing while idle, a spinner while a code waits for the board, a
// check mark once the board has sent it, a warning when it did not say so.
// It follows the item's progressChanged signal, as any number of them may.
#include <QPointer>
#include <QWidget>

class QLabel;

namespace mahal {

class BusyIndicator;
class UniversalRemote;

class URProgressView : public QWidget {
    Q_OBJECT
public:
    explicit URProgressView(UniversalRemote* item, QWidget* parent = nullptr);

    int shown() const { return shown_; }
    BusyIndicator* spinner() const { return spinner_; }
    QLabel* check() const { return check_; }
    QLabel* warning() const { return warning_; }

private:
    void showProgress(int progress);

    QPointer<UniversalRemote> item_;
    BusyIndicator* spinner_ = nullptr;
    QLabel* check_ = nullptr;
    QLabel* warning_ = nullptr;
    int shown_ = 0;
};

}  // namespace mahal
