#pragma once
// The one-time-code field: five cells laid out left to right, digits only.
// Typing the fifth digit emits completed().
#include <QColor>
#include <QWidget>

namespace mahal {

class ThemeManager;

class OtpField : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLength = 5;
    explicit OtpField(const ThemeManager& theme, QWidget* parent = nullptr);

    QString code() const { return code_; }
    void clear();

Q_SIGNALS:
    void codeChanged(const QString& code);
    void completed(const QString& code);

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent*) override { update(); }
    void focusOutEvent(QFocusEvent*) override { update(); }
    void inputMethodEvent(QInputMethodEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery q) const override;

private:
    void insert(const QString& text);
    QString code_;
    QColor cell_, border_, activeBorder_, digit_, disabledDigit_;
    int radius_;
    int digitPt_;
};

}  // namespace mahal
