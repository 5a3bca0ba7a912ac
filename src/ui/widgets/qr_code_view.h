#pragma once
// A text drawn as a QR code (libqrencode), as large as fits the widget,
// square, with its quiet zone, always dark modules on a light ground so
// that any phone can read it in either theme.
#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>

namespace mahal {

class ThemeManager;

// The QR code of `text` as an image of `modulePixels` per module with a
// four-module quiet zone; a null image when the text cannot be encoded
// (too long for the largest symbol).
QImage qrCodeImage(const QString& text, const ThemeManager& theme, int modulePixels = 4);

class QrCodeView : public QWidget {
    Q_OBJECT
public:
    explicit QrCodeView(const ThemeManager& theme, QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const { return text_; }
    // The module matrix (true is dark) of the current text, without the quiet
    // zone; empty when there is no text or it cannot be encoded.
    const std::vector<std::vector<bool>>& modules() const { return modules_; }
    QSize sizeHint() const override { return {200, 200}; }
    QSize minimumSizeHint() const override { return {96, 96}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QColor module_, ground_;
    QString text_;
    std::vector<std::vector<bool>> modules_;
};

}  // namespace mahal
