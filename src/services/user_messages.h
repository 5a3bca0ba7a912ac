#pragma once
// The one way engine code shows a short message (title, text) to the user,
// made by the engine. The screens connect to showMessage and put up their
// snackbar; without a screen the message is only logged.
//
// It also holds the shell's snackbar sink: display() draws a message through
// it (or logs it when there is none, or drawing fails), end() takes a
// message away early. Screens and services are handed the engine's one
// (through the shell's context or their constructors).

#include <QObject>
#include <QString>

#include <functional>

namespace mahal {

// A sink returns false when it could not show the message.
using SnackbarSink = std::function<bool(const QString& title, const QString& message)>;
// Takes the message shown now away when it is still this one.
using SnackbarEnd = std::function<void(const QString& title, const QString& message)>;

class UserMessages : public QObject {
    Q_OBJECT
public:
    UserMessages() = default;
    UserMessages(const UserMessages&) = delete;
    UserMessages& operator=(const UserMessages&) = delete;

    // Emits showMessage; logs the title and text when nothing is connected.
    void show(const QString& title, const QString& text);

    // The shell's snackbar: the sink that draws and the early end.
    void setSnackbarSink(SnackbarSink sink) { sink_ = std::move(sink); }
    void setSnackbarEnd(SnackbarEnd end) { end_ = std::move(end); }
    // Draws the message through the sink; without one, or when drawing
    // fails, it goes to the log only.
    void display(const QString& title, const QString& message);
    // Takes the message shown now away early when it is still this one.
    void end(const QString& title, const QString& message);

Q_SIGNALS:
    void showMessage(const QString& title, const QString& text);

private:
    SnackbarSink sink_;
    SnackbarEnd end_;
};

}  // namespace mahal
