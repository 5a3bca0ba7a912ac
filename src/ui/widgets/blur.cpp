#include "ui/widgets/blur.h"

#include <QSemaphore>
#include <QThread>
#include <QThreadPool>
#include <QtMath>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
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

namespace {

// A picture this small is blurred on the calling thread: handing out its
// parts would cost more than they save.
constexpr qsizetype kPartedFromPixels = 256 * 1024;

// Blurs the premultiplied picture a in place, with b (of the same size and
// format) to work in.
void blurInPlace(QImage& a, QImage& b, qreal sigma) {
    const int w = a.width(), h = a.height();
    const qsizetype stride = a.bytesPerLine();
    uchar* pa = a.bits();
    uchar* pb = b.bits();
    const int blocks = (w * 4 + kBlock - 1) / kBlock;
    const bool parted = qsizetype(w) * h >= kPartedFromPixels;
    for (int box : boxesFor(sigma)) {
        const int r = (box - 1) / 2;
        inParts(h, parted ? kRowsAPart : h, [&](int from, int to) { boxRows(pa, pb, w, stride, r, from, to); });
        // The columns in parts of whole blocks.
        inParts(blocks, parted ? kBlocksAPart : blocks, [&](int from, int to) {
            boxColumns(pb, pa, h, stride, r, from * kBlock, std::min(to * kBlock, w * 4));
        });
    }
}

// Pictures the blur works in and gives out, kept from one blur to the
// next. Memory the process has not written before is mapped page by page
// as it is first written, which for a window-sized picture can cost more
// than the blur itself; a kept picture has its pages already.
class Kept {
public:
    // A kept picture of that size (any 32-bit format, taken as `format`),
    // else a new one.
    static QImage take(QSize size, QImage::Format format) {
        {
            const std::lock_guard lock(mutex());
            auto& all = pictures();
            for (auto it = all.begin(); it != all.end(); ++it)
                if (it->size() == size) {
                    QImage out = std::move(*it);
                    all.erase(it);
                    out.reinterpretAsFormat(format);
                    out.setDevicePixelRatio(1);
                    return out;
                }
        }
        return QImage(size, format);
    }
    // Keeps a 32-bit picture nobody else holds; the oldest goes past kMost.
    static void keep(QImage image) {
        if (image.isNull() || image.depth() != 32 || !image.isDetached()) return;
        const std::lock_guard lock(mutex());
        auto& all = pictures();
        all.push_back(std::move(image));
        if (all.size() > kMost) all.erase(all.begin());
    }

private:
    static constexpr std::size_t kMost = 4;
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<QImage>& pictures() {
        static std::vector<QImage> all;
        return all;
    }
};

// sum[k] += in[k] over a block.
void addBlock(quint16* __restrict sum, const uchar* __restrict in) {
    for (int k = 0; k < kBlock; ++k) sum[k] = quint16(sum[k] + in[k]);
}

// The picture at 1 / f of its size each way (f up to kMostReduced), each
// pixel the rounded mean of its f x f block (the blocks of the last row
// and column hold what is left), into out. Reads a premultiplied or opaque
// 32-bit picture as it is. The column sums of f rows stay below 2^16.
void reduceInto(const QImage& image, int f, QImage& out) {
    const int w = image.width(), h = image.height();
    const int sw = out.width(), sh = out.height();
    const int bytes = w * 4;
    const int blocked = bytes - bytes % kBlock;
    std::vector<quint16> sums(static_cast<std::size_t>(bytes));
    const int lastCols = w - (sw - 1) * f;
    for (int y = 0; y < sh; ++y) {
        const int y0 = y * f, rows = std::min(f, h - y0);
        quint16* t = sums.data();
        std::fill(sums.begin(), sums.end(), quint16(0));
        for (int j = 0; j < rows; ++j) {
            const uchar* in = image.constScanLine(y0 + j);
            for (int i = 0; i < blocked; i += kBlock) addBlock(t + i, in + i);
            for (int i = blocked; i < bytes; ++i) t[i] = quint16(t[i] + in[i]);
        }
        const BoxMean full(rows * f), last(rows * lastCols);
        uchar* o = out.scanLine(y);
        for (int x = 0; x < sw; ++x) {
            const int cols = x + 1 < sw ? f : lastCols;
            const BoxMean& mean = x + 1 < sw ? full : last;
            const quint16* at = t + x * f * 4;
            int sum[4] = {0, 0, 0, 0};
            for (int i = 0; i < cols; ++i)
                for (int c = 0; c < 4; ++c) sum[c] += at[i * 4 + c];
            for (int c = 0; c < 4; ++c) o[x * 4 + c] = mean(sum[c]);
        }
    }
}

// Where output pixel i of n falls between two pixels of a row of m drawn up
// f times (pixel centres kept in place): at (2i + 1 - f) / 2f, so between
// the left and the right one with the right one's weight out of 2f; the
// edges repeat the edge pixel.
struct Tap {
    int left;
    int right;
    int weight;
};
std::vector<Tap> tapsOf(int n, int m, int f) {
    std::vector<Tap> taps(static_cast<std::size_t>(n));
    const int steps = 2 * f;
    for (int i = 0; i < n; ++i) {
        const int at = 2 * i + 1 - f;
        const int left = at >= 0 ? at / steps : -((-at + steps - 1) / steps);
        taps[std::size_t(i)] = {std::clamp(left, 0, m - 1), std::clamp(left + 1, 0, m - 1), at - left * steps};
    }
    return taps;
}

// out[k] = the blend of a[k] and b[k], both in steps of 1 / 2F, by weights
// out of 2F, rounded: 255 * 4F^2 at most, which 16 bits hold up to F = 8.
template <int F>
void blendBlock(uchar* __restrict out, const quint16* __restrict a, const quint16* __restrict b, quint16 wa,
                quint16 wb) {
    constexpr int kShift = F == 2 ? 4 : F == 4 ? 6 : 8;
    static_assert((1 << kShift) == 4 * F * F);
    for (int k = 0; k < kBlock; ++k)
        out[k] = uchar(quint16(a[k] * wa + b[k] * wb + (1 << (kShift - 1))) >> kShift);
}

// The small picture drawn up F times (2, 4 or 8) into out, bilinear: each
// row needed is first drawn out to the full width in steps of 1 / 2F, then
// each output row is the blend of the two rows around it.
template <int F>
void enlargeInto(const QImage& small, QImage& out) {
    constexpr int kSteps = 2 * F;
    const int sw = small.width(), sh = small.height();
    const int w = out.width(), h = out.height();
    const std::vector<Tap> across = tapsOf(w, sw, F), down = tapsOf(h, sh, F);
    const int bytes = w * 4;
    const int blocked = bytes - bytes % kBlock;
    std::vector<quint16> wide[2] = {std::vector<quint16>(std::size_t(bytes)), std::vector<quint16>(std::size_t(bytes))};
    int held[2] = {-1, -1};
    const auto rowOf = [&](int row) -> const quint16* {
        for (int k = 0; k < 2; ++k)
            if (held[k] == row) return wide[k].data();
        // Rows are asked for in order: the older one goes.
        const int k = held[0] < held[1] ? 0 : 1;
        const uchar* in = small.constScanLine(row);
        quint16* o = wide[k].data();
        for (int x = 0; x < w; ++x) {
            const Tap& t = across[std::size_t(x)];
            const uchar* a = in + t.left * 4;
            const uchar* b = in + t.right * 4;
            const int wa = kSteps - t.weight, wb = t.weight;
            for (int c = 0; c < 4; ++c) o[x * 4 + c] = quint16(a[c] * wa + b[c] * wb);
        }
        held[k] = row;
        return o;
    };
    for (int y = 0; y < h; ++y) {
        const Tap& t = down[std::size_t(y)];
        const quint16* a = rowOf(t.left);
        const quint16* b = rowOf(t.right);
        uchar* o = out.scanLine(y);
        const auto wb = quint16(t.weight), wa = quint16(kSteps - t.weight);
        for (int i = 0; i < blocked; i += kBlock) blendBlock<F>(o + i, a + i, b + i, wa, wb);
        uchar tail[kBlock] = {};
        if (blocked < bytes) {
            quint16 ta[kBlock] = {}, tb[kBlock] = {};
            std::copy(a + blocked, a + bytes, ta);
            std::copy(b + blocked, b + bytes, tb);
            blendBlock<F>(tail, ta, tb, wa, wb);
            std::copy(tail, tail + (bytes - blocked), o + blocked);
        }
    }
}

void enlargeInto(const QImage& small, int f, QImage& out) {
    switch (f) {
    case 2: enlargeInto<2>(small, out); break;
    case 4: enlargeInto<4>(small, out); break;
    default: enlargeInto<8>(small, out); break;
    }
}

// A colour laid over every pixel of a premultiplied picture.
void shade(QImage& image, const QColor& over) {
    const QRgb c = qPremultiply(over.rgba());
    const int keep = 255 - qAlpha(c);
    const int add[4] = {qBlue(c), qGreen(c), qRed(c), qAlpha(c)};
    const BoxMean by255(255);
    for (int y = 0; y < image.height(); ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x, p += 4)
            for (int ch = 0; ch < 4; ++ch) p[ch] = uchar(add[ch] + by255(p[ch] * keep));
    }
}

}  // namespace

QImage blurredImage(const QImage& image, qreal sigma) {
    if (sigma <= 0 || image.isNull()) return image;
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage b(a.size(), a.format());
    b.setDevicePixelRatio(a.devicePixelRatio());
    blurInPlace(a, b, sigma);
    return a;
}

int reductionFor(qreal sigma, QSize size) {
    int f = 1;
    while (f < kMostReduced && sigma / (2 * f) >= kReducedSigma && size.width() >= 2 * f * kReducedFromSide &&
           size.height() >= 2 * f * kReducedFromSide)
        f *= 2;
    return f;
}

QImage blurredPicture(const QImage& image, qreal sigma, const QColor& over) {
    if (image.isNull() || (sigma <= 0 && !over.isValid())) return image;
    const int f = reductionFor(sigma, image.size());
    const bool opaque = !image.hasAlphaChannel();
    const QImage::Format premultiplied = QImage::Format_ARGB32_Premultiplied;
    QImage blurred;
    if (f == 1) {
        blurred = image.convertToFormat(premultiplied);
        if (sigma > 0) {
            QImage work = Kept::take(blurred.size(), premultiplied);
            blurInPlace(blurred, work, sigma);
            Kept::keep(std::move(work));
        }
        if (over.isValid()) shade(blurred, over);
    } else {
        // A wide blur keeps no detail a picture of a fraction of the size
        // lacks: blurred there and drawn back up, with the colour laid over
        // the small picture (a plain colour over a blend is the blend of it
        // over the parts). An opaque or premultiplied picture is read as it
        // is.
        const QImage source = opaque || image.format() == premultiplied ? image : image.convertToFormat(premultiplied);
        const QSize reducedSize((image.width() + f - 1) / f, (image.height() + f - 1) / f);
        QImage small = Kept::take(reducedSize, premultiplied);
        QImage work = Kept::take(reducedSize, premultiplied);
        reduceInto(source, f, small);
        blurInPlace(small, work, sigma / f);
        if (over.isValid()) shade(small, over);
        blurred = Kept::take(image.size(), premultiplied);
        enlargeInto(small, f, blurred);
        Kept::keep(std::move(small));
        Kept::keep(std::move(work));
    }
    // An opaque picture (a window) blurs to an opaque one: every alpha stays
    // 255, so its bytes are those of the opaque format, which a pixmap then
    // takes as they are (no scan for transparency, no copy) and draws
    // without blending.
    if (opaque) blurred.reinterpretAsFormat(QImage::Format_RGB32);
    blurred.setDevicePixelRatio(image.devicePixelRatio());
    return blurred;
}

void keepForBlurs(QImage picture) { Kept::keep(std::move(picture)); }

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
