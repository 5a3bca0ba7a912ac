/*
 * Masks a line edit and, when it already holds text, gives it an event filter that answers presses
 * and focus by selecting everything. The filter is a child of the field and removes itself at the
 * first textEdited, a signal Qt sends for user edits but not for setText().
 */
#include "ui/widgets/secret_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>

namespace mahal {

namespace {

// Keeps the field's given text selected until the user edits it.
class SecretGuard : public QObject {
public:
    explicit SecretGuard(QLineEdit* field) : QObject(field), field_(field) {
        connect(field, &QLineEdit::textEdited, this, [this] {
            field_->removeEventFilter(this);
            deleteLater();
        });
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != field_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The press would place the cursor inside the given text.
            field_->setFocus(Qt::MouseFocusReason);
            field_->selectAll();
            return true;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: return true;
        // The line edit still needs this event for its own focus handling, so it is passed on.
        case QEvent::FocusIn: field_->selectAll(); return false;
        default: return false;
        }
    }

private:
    QLineEdit* field_;
};

}  // namespace

void makeSecretField(QLineEdit* field) {
    if (!field) return;
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    if (field->text().isEmpty()) return;
    field->selectAll();
    field->installEventFilter(new SecretGuard(field));
}

}  // namespace mahal
