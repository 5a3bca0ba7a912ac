#include "ui/widgets/blur.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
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

// The rounded mean (sum + r) / span of a box of span = 2r + 1 bytes: as
// (sum / span + 1/2) in single floats, cut to an integer. The two agree for
// every odd span: the fraction of sum / span is some j / span, and j / span +
// 1/2 reaches 1 exactly when j > r, as j / span + r / span does; the nearest
// either comes to the step is 1 / (2 span), far more than the float's error
// for a sum of at most 255 spans while span stays below kFloatSpan. Wider
// boxes take the integer division.
constexpr int kFloatSpan = 1024;

struct BoxMean {
    explicit BoxMean(int span)
        : span(span), half(quint32(span / 2)), factor((std::uint64_t(1) << 32) / quint32(span) + 1),
          inverse(1.0f / float(span)) {}
    // The same mean as an integer multiply and shift: exact while sum stays
    // below 256 * span and span below 4096.
    uchar operator()(int sum) const { return uchar((std::uint64_t(quint32(sum) + half) * factor) >> 32); }
    int span;
    quint32 half;
    std::uint64_t factor;
    float inverse;
};

// Loops over kBlock bytes at a time, which the compiler turns into vector
// steps.
constexpr int kBlock = 16;

// out[k] = the rounded mean of the box whose sum is upTo[k] - before[k].
void rowBlock(uchar* __restrict out, const int* __restrict upTo, const int* __restrict before, float inverse) {
    for (int k = 0; k < kBlock; ++k) out[k] = uchar(int(float(upTo[k] - before[k]) * inverse + 0.5f));
}

// One box blur of radius r along rows (horizontal) of a premultiplied
// ARGB picture held as 4 bytes a pixel; edges repeat the edge pixel. Each
// row is read once into running totals of its bytes (the row with r edge
// pixels added at each end), and a box is the difference of two totals.
// Rows from to to (not included).
void boxRows(const uchar* src, uchar* dst, int width, qsizetype stride, int r, int from, int to) {
    if (r <= 0) {
        for (int y = from; y < to; ++y) std::copy(src + y * stride, src + y * stride + width * 4, dst + y * stride);
        return;
    }
    const BoxMean mean(2 * r + 1);
    const int bytes = width * 4;
    const int blocked = mean.span < kFloatSpan ? bytes - bytes % kBlock : 0;
    const int boxBytes = mean.span * 4;
    // totals[4 j + c]: channel c of the first j pixels of the padded row.
    std::vector<int> totals(std::size_t(width + 2 * r + 1) * 4);
    for (int y = from; y < to; ++y) {
        const uchar* in = src + y * stride;
        uchar* out = dst + y * stride;
        int* t = totals.data();
        int acc[4] = {0, 0, 0, 0};
        for (int c = 0; c < 4; ++c) *t++ = 0;
        const auto add = [&](const uchar* p) {
            for (int c = 0; c < 4; ++c) *t++ = acc[c] += p[c];
        };
        for (int j = 0; j < r; ++j) add(in);
        for (int x = 0; x < width; ++x) add(in + x * 4);
        for (int j = 0; j < r; ++j) add(in + (width - 1) * 4);
        const int* total = totals.data();
        for (int i = 0; i < blocked; i += kBlock) rowBlock(out + i, total + i + boxBytes, total + i, mean.inverse);
        for (int i = blocked; i < bytes; ++i) out[i] = mean(total[i + boxBytes] - total[i]);
    }
}

// The same down the columns, a whole row of running sums at a time, so the
// picture is read and written in memory order.

void columnBlock(uchar* __restrict out, int* __restrict sum, const uchar* __restrict enter,
                 const uchar* __restrict leave, float inverse) {
    for (int k = 0; k < kBlock; ++k) {
        out[k] = uchar(int(float(sum[k]) * inverse + 0.5f));
        sum[k] += int(enter[k]) - int(leave[k]);
    }
}

// The bytes from to to (not included) of every row.
void boxColumns(const uchar* src, uchar* dst, int height, qsizetype stride, int r, int from, int to) {
    if (r <= 0) {
        for (int y = 0; y < height; ++y) std::copy(src + y * stride + from, src + y * stride + to, dst + y * stride + from);
        return;
    }
    const BoxMean mean(2 * r + 1);
    const int bytes = to - from;
    const int blocked = mean.span < kFloatSpan ? bytes - bytes % kBlock : 0;
    const int last = height - 1;
    src += from;
    dst += from;
    std::vector<int> sum(std::size_t(bytes), 0);
    int* s = sum.data();
    for (int y = -r; y <= r; ++y) {
        const uchar* row = src + qBound(0, y, last) * stride;
        for (int i = 0; i < bytes; ++i) s[i] += row[i];
    }
    for (int y = 0; y < height; ++y) {
        uchar* out = dst + y * stride;
        const uchar* enter = src + qMin(y + r + 1, last) * stride;
        const uchar* leave = src + qMax(y - r, 0) * stride;
        for (int i = 0; i < blocked; i += kBlock) columnBlock(out + i, s + i, enter + i, leave + i, mean.inverse);
        for (int i = blocked; i < bytes; ++i) {
            out[i] = mean(s[i]);
            s[i] += enter[i] - leave[i];
        }
    }
}

// The least work worth a thread: rows of the row pass, blocks of the
// column pass.
constexpr int kRowsAPart = 48;
constexpr int kBlocksAPart = 24;

// Runs work(from, to) over [0, count) cut into parts of at least minPart,
// the parts beyond the first on the global thread pool when it takes them
// (here when it does not), and returns when all are done. The parts write
// apart, so the picture is the same however it was cut.
void inParts(int count, int minPart, const std::function<void(int from, int to)>& work) {
    // A part goes to a thread only when one is free at once (tryStart never
    // queues), so a caller on the pool's own threads never waits on work
    // that cannot start.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int parts = std::clamp(count / std::max(1, minPart), 1, std::max(1, QThread::idealThreadCount()));
    if (parts == 1) {
        work(0, count);
        return;
    }
    QSemaphore done;
    const auto part = [&](int i) {
        work(int(qint64(count) * i / parts), int(qint64(count) * (i + 1) / parts));
        done.release();
    };
    for (int i = 1; i < parts; ++i)
        if (!pool->tryStart([&part, i] { part(i); })) part(i);
    part(0);
    done.acquire(parts);
}

}  // namespace

QImage blurredImage(const QImage& image, qreal sigma) {
    if (sigma <= 0 || image.isNull()) return image;
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    b.setDevicePixelRatio(a.devicePixelRatio());
    const int w = a.width(), h = a.height();
    const qsizetype stride = a.bytesPerLine();
    uchar* pa = a.bits();
    uchar* pb = b.bits();
    const int blocks = (w * 4 + kBlock - 1) / kBlock;
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        inParts(h, kRowsAPart, [&](int from, int to) { boxRows(pa, pb, w, stride, r, from, to); });
        // The columns in parts of whole blocks.
        inParts(blocks, kBlocksAPart, [&](int from, int to) {
            boxColumns(pb, pa, h, stride, r, from * kBlock, std::min(to * kBlock, w * 4));
        });
    }
    return a;
}

QImage blurredPicture(const QImage& image, qreal sigma) {
    if (sigma <= 0 || image.isNull()) return image;
    const bool halved =
        sigma >= kHalvedFromSigma && image.width() >= 2 * kHalvedFromSide && image.height() >= 2 * kHalvedFromSide;
    // A wide blur keeps no detail a picture of half the size lacks: blurred
    // there (a quarter of the pixels) and drawn back up.
    QImage blurred = halved ? blurredImage(image.scaled(image.size() / 2, Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation),
                                           sigma / 2)
                            : blurredImage(image, sigma);
    // An opaque picture (a window) blurs to an opaque one: every alpha stays
    // 255, so its bytes are those of the opaque format, which a pixmap then
    // takes as they are (no scan for transparency, no copy) and draws
    // without blending.
    if (!image.hasAlphaChannel()) blurred.reinterpretAsFormat(QImage::Format_RGB32);
    if (halved) blurred = blurred.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    blurred.setDevicePixelRatio(image.devicePixelRatio());
    return blurred;
}

QPixmap pixmapOfBlurred(QImage blurred) {
    const qreal ratio = blurred.devicePixelRatio();
    QPixmap out = QPixmap::fromImage(std::move(blurred), Qt::NoFormatConversion);
    out.setDevicePixelRatio(ratio);
    return out;
}

QPixmap blurredPixmap(const QPixmap& pixmap, qreal sigma) {
    if (sigma <= 0 || pixmap.isNull()) return pixmap;
    QImage image = pixmap.toImage();
    image.setDevicePixelRatio(pixmap.devicePixelRatio());
    return pixmapOfBlurred(blurredPicture(image, sigma * pixmap.devicePixelRatio()));
}

}  // namespace mahal
