#pragma once
// The language choice of the application settings, in its least form: the
// offered languages in order, each as a button; choosing one reports its
// locale and closes.
#include <QDialog>

class QPushButton;

namespace mahal {

class ThemeManager;

class LanguageDialog : public QDialog {
    Q_OBJECT
public:
    explicit LanguageDialog(const ThemeManager* theme, QWidget* parent = nullptr);
    QList<QPushButton*> choices() const { return choices_; }

Q_SIGNALS:
    void chosen(const QString& locale);

private:
    QList<QPushButton*> choices_;
};

}  // namespace mahal
