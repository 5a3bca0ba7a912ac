#pragma once
// The one way engine code shows a short message (title, text) to the user.
// The screens connect to showMessage and put up their snackbar; without a
// screen the message is only logged.

#include <QObject>
#include <QString>

namespace mahal {

class UserMessages : public QObject {
    Q_OBJECT
public:
    static UserMessages& instance();

    // Emits showMessage; logs the title and text when nothing is connected.
    void show(const QString& title, const QString& text);

Q_SIGNALS:
    void showMessage(const QString& title, const QString& text);

private:
    UserMessages() = default;
};

}  // namespace mahal
