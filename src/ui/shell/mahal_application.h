#pragma once
// The application object: an error that escapes an event handler is an
// unhandled UI error; it is written out and the process ends with code 1.
#include <QApplication>

namespace mahal {

class MahalApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace mahal
