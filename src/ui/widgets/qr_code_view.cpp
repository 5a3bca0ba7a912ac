/*
 * Turns a text into a matrix of modules with libqrencode and paints that matrix as squares.
 * encodeModules() and paintModules() serve both qrCodeImage(), which sizes the image from the
 * matrix, and the widget, which fits the matrix to its own size. The widget encodes when its text
 * changes and keeps the result, so a repaint only draws.
 */
#include "ui/widgets/qr_code_view.h"

#include "core/log/categories.h"
#include "ui/theme/theme_manager.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace mahal {

namespace {

// Added on each side: a symbol of 21 modules is laid out as 29.
constexpr int kQuietModules = 4;

std::vector<std::vector<bool>> encodeModules(const QString& text) {
    std::vector<std::vector<bool>> out;
    if (text.isEmpty()) return out;
    const QByteArray utf8 = text.toUtf8();
    // The library allocates the symbol, and the deleter frees it on every way out. The length is
    // passed because the text goes in as raw UTF-8 bytes; version 0 lets the library pick the
    // smallest symbol that fits.
    std::unique_ptr<QRcode, void (*)(QRcode*)> code(
        QRcode_encodeData(int(utf8.size()), reinterpret_cast<const unsigned char*>(utf8.constData()), 0, QR_ECLEVEL_M),
        QRcode_free);
    if (!code) {
        qCWarning(lcUiWidgets) << "a text of" << utf8.size() << "bytes cannot be drawn as a QR code";
        return out;
    }
    const int n = code->width;
    out.assign(std::size_t(n), std::vector<bool>(std::size_t(n), false));
    // The bytes lie row after row, and only the lowest bit tells dark from light; the other bits
    // describe the module's role and must be masked off.
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out[std::size_t(y)][std::size_t(x)] = (code->data[y * n + x] & 1) != 0;
    return out;
}

void paintModules(QPainter& p, const std::vector<std::vector<bool>>& modules, const QRectF& square,
                  const QColor& module, const QColor& ground) {
    // The ground covers the whole square first, so the quiet zone and the light modules need no
    // drawing of their own, and an empty matrix leaves a plain square.
    p.fillRect(square, ground);
    if (modules.empty()) return;
    const double total = double(modules.size() + 2 * kQuietModules);
    const double unit = square.width() / total;
    p.setPen(Qt::NoPen);
    p.setBrush(module);
    for (std::size_t y = 0; y < modules.size(); ++y)
        for (std::size_t x = 0; x < modules.size(); ++x)
            if (modules[y][x])
                p.drawRect(QRectF(square.left() + (double(x) + kQuietModules) * unit,
                                  square.top() + (double(y) + kQuietModules) * unit, unit, unit));
}

}  // namespace

QImage qrCodeImage(const QString& text, const ThemeManager& theme, int modulePixels) {
    const auto modules = encodeModules(text);
    if (modules.empty() || modulePixels < 1) return {};
    // 21 modules at 4 pixels each give (21 + 8) * 4 = 116 pixels a side.
    const int side = int(modules.size() + 2 * kQuietModules) * modulePixels;
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    paintModules(p, modules, QRectF(0, 0, side, side), theme.qrModule, theme.qrBackground);
    return image;
}

QrCodeView::QrCodeView(const ThemeManager& theme, QWidget* parent)
    : QWidget(parent), module_(theme.qrModule), ground_(theme.qrBackground) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void QrCodeView::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    modules_ = encodeModules(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int side = std::min(width(), height());
    if (side <= 0) return;
    // Whole pixels per module keep the edges sharp for a camera.
    const int count = int(modules_.size()) + 2 * kQuietModules;
    // A side of 200 with 21 modules gives 200 / 29 = 6 pixels a module and a square of 174,
    // centred with 13 pixels around it. Without modules the square takes the full side.
    const int unit = modules_.empty() ? 1 : std::max(1, side / count);
    const int drawn = modules_.empty() ? side : unit * count;
    const QRectF square((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    paintModules(p, modules_, square, module_, ground_);
}

}  // namespace mahal
