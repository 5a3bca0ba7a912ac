#include "ui/widgets/blur.h"

#include <QtMath>

#include <array>
#include <vector>

namespace mahal {

namespace {

// The widths of three box blurs whose sum approximates a Gaussian of sigma
// (the standard construction: boxes of two neighbouring odd widths).
std::array<int, 3> boxesFor(qreal sigma) {
    const qreal ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const qreal m = (12 * sigma * sigma - 3 * lower * lower - 4 * 3 * lower - 3 * 3) / (-4 * lower - 4);
    const int useLower = qRound(m);
    std::array<int, 3> out{};
    for (int i = 0; i < 3; ++i) out[i] = i < useLower ? lower : upper;
    return out;
}

// One box blur of radius r along rows (horizontal) of a premultiplied
// ARGB picture held as 4 bytes a pixel; edges repeat the edge pixel.
void boxRows(const uchar* src, uchar* dst, int width, int height, qsizetype stride, int r) {
    if (r <= 0) {
        for (int y = 0; y < height; ++y) std::copy(src + y * stride, src + y * stride + width * 4, dst + y * stride);
        return;
    }
    const int span = 2 * r + 1;
    for (int y = 0; y < height; ++y) {
        const uchar* in = src + y * stride;
        uchar* out = dst + y * stride;
        for (int c = 0; c < 4; ++c) {
            auto at = [&](int x) { return int(in[qBound(0, x, width - 1) * 4 + c]); };
            int sum = 0;
            for (int x = -r; x <= r; ++x) sum += at(x);
            for (int x = 0; x < width; ++x) {
                out[x * 4 + c] = uchar((sum + span / 2) / span);
                sum += at(x + r + 1) - at(x - r);
            }
        }
    }
}

void boxColumns(const uchar* src, uchar* dst, int width, int height, qsizetype stride, int r) {
    if (r <= 0) {
        for (int y = 0; y < height; ++y) std::copy(src + y * stride, src + y * stride + width * 4, dst + y * stride);
        return;
    }
    const int span = 2 * r + 1;
    for (int x = 0; x < width; ++x) {
        for (int c = 0; c < 4; ++c) {
            auto at = [&](int y) { return int(src[qBound(0, y, height - 1) * stride + x * 4 + c]); };
            int sum = 0;
            for (int y = -r; y <= r; ++y) sum += at(y);
            for (int y = 0; y < height; ++y) {
                dst[y * stride + x * 4 + c] = uchar((sum + span / 2) / span);
                sum += at(y + r + 1) - at(y - r);
            }
        }
    }
}

}  // namespace

QImage blurredImage(const QImage& image, qreal sigma) {
    if (sigma <= 0 || image.isNull()) return image;
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    b.setDevicePixelRatio(a.devicePixelRatio());
    const int w = a.width(), h = a.height();
    const qsizetype stride = a.bytesPerLine();
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        boxRows(a.constBits(), b.bits(), w, h, stride, r);
        boxColumns(b.constBits(), a.bits(), w, h, stride, r);
    }
    return a;
}

QPixmap blurredPixmap(const QPixmap& pixmap, qreal sigma) {
    if (sigma <= 0 || pixmap.isNull()) return pixmap;
    QPixmap out = QPixmap::fromImage(blurredImage(pixmap.toImage(), sigma * pixmap.devicePixelRatio()));
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

}  // namespace mahal
