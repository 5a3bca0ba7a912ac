#include "ui/widgets/blur.h"

#include <QtMath>

#include <array>
#include <cstdint>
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

// The rounded mean (sum + span / 2) / span of a box of span bytes, as a
// multiply and a shift: exact while sum stays below 256 * span and span
// below 4096, which a box over bytes of any radius used here keeps.
struct BoxMean {
    explicit BoxMean(int span)
        : half(quint32(span / 2)), factor((std::uint64_t(1) << 32) / quint32(span) + 1) {}
    uchar operator()(int sum) const { return uchar((std::uint64_t(quint32(sum) + half) * factor) >> 32); }
    quint32 half;
    std::uint64_t factor;
};

// One box blur of radius r along rows (horizontal) of a premultiplied
// ARGB picture held as 4 bytes a pixel; edges repeat the edge pixel.
void boxRows(const uchar* src, uchar* dst, int width, int height, qsizetype stride, int r) {
    if (r <= 0) {
        for (int y = 0; y < height; ++y) std::copy(src + y * stride, src + y * stride + width * 4, dst + y * stride);
        return;
    }
    const BoxMean mean(2 * r + 1);
    const int last = width - 1;
    for (int y = 0; y < height; ++y) {
        const uchar* in = src + y * stride;
        uchar* out = dst + y * stride;
        int sum[4] = {0, 0, 0, 0};
        for (int x = -r; x <= r; ++x) {
            const uchar* p = in + qBound(0, x, last) * 4;
            for (int c = 0; c < 4; ++c) sum[c] += p[c];
        }
        for (int x = 0; x < width; ++x) {
            const uchar* enter = in + qMin(x + r + 1, last) * 4;
            const uchar* leave = in + qMax(x - r, 0) * 4;
            for (int c = 0; c < 4; ++c) {
                out[x * 4 + c] = mean(sum[c]);
                sum[c] += enter[c] - leave[c];
            }
        }
    }
}

// The same down the columns, a whole row of running sums at a time, so the
// picture is read and written in memory order.
void boxColumns(const uchar* src, uchar* dst, int width, int height, qsizetype stride, int r) {
    if (r <= 0) {
        for (int y = 0; y < height; ++y) std::copy(src + y * stride, src + y * stride + width * 4, dst + y * stride);
        return;
    }
    const BoxMean mean(2 * r + 1);
    const int bytes = width * 4;
    const int last = height - 1;
    std::vector<int> sum(std::size_t(bytes), 0);
    for (int y = -r; y <= r; ++y) {
        const uchar* row = src + qBound(0, y, last) * stride;
        for (int i = 0; i < bytes; ++i) sum[i] += row[i];
    }
    for (int y = 0; y < height; ++y) {
        uchar* out = dst + y * stride;
        const uchar* enter = src + qMin(y + r + 1, last) * stride;
        const uchar* leave = src + qMax(y - r, 0) * stride;
        for (int i = 0; i < bytes; ++i) {
            out[i] = mean(sum[i]);
            sum[i] += enter[i] - leave[i];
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
    const qreal s = sigma * pixmap.devicePixelRatio();
    const QImage image = pixmap.toImage();
    QImage blurred;
    if (s >= kHalvedFromSigma && image.width() >= 2 * kHalvedFromSide && image.height() >= 2 * kHalvedFromSide) {
        // A wide blur keeps no detail a picture of half the size lacks:
        // blurred there (a quarter of the pixels) and drawn back up.
        const QImage half = image.scaled(image.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        blurred = blurredImage(half, s / 2).scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    } else {
        blurred = blurredImage(image, s);
    }
    QPixmap out = QPixmap::fromImage(blurred);
    out.setDevicePixelRatio(pixmap.devicePixelRatio());
    return out;
}

}  // namespace mahal
