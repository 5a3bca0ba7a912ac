// The dialog frame and the dialog stack: the frame's size rules over window
// sizes, its header in both directions, its backdrop (grabbed and blurred
// once), and how dialogs close and answer.
#include "ui/dialogs/dialog_host.h"

#include "support/paint_counter.h"

#include "ui/dialogs/auto_height_dialog.h"
#include "ui/dialogs/base_dialog_structure.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/blur.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

using namespace mahal;
using test::DialogHost;

namespace {

using Options = BaseDialogStructure::Options;

// A frame with a little content of its own: a line and an answer button.
class SampleDialog : public BaseDialogStructure {
public:
    SampleDialog(Options o, std::function<void()> answered = {}) : BaseDialogStructure(std::move(o)) {
        auto* col = page::column(content(), 4);
        field = page::lineEdit(theme(), content());
        col->addWidget(field);
        answer = new QPushButton(QStringLiteral("answer"), content());
        col->addWidget(answer);
        connect(answer, &QPushButton::clicked, this, [this, answered] { closeThen(answered); });
    }
    QLineEdit* field;
    QPushButton* answer;
};

Options sized(QSize s) {
    return {.portraitSize = [s](QSize) { return s; }, .landscapeSize = [s](QSize) { return s; }};
}

TEST(DialogFrameSize, FollowsTheWindowAndItsOrientation) {
    const auto fixed = [](QSize s) { return [s](QSize) { return s; }; };
    struct {
        const char* what;
        QSize window;
        Options options;
        QRect frame;
    } cases[] = {
        {"landscape, no sizes: the caps", {2000, 1200}, {}, {500, 200, 1000, 800}},
        {"portrait, no sizes: 0.95 x 0.85", {800, 1200}, {}, {20, 90, 760, 1020}},
        {"landscape under the caps", {1000, 600}, {}, {50, 45, 900, 510}},
        {"square counts as portrait", {600, 600}, {}, {15, 45, 570, 510}},
        {"the portrait size in portrait",
         {800, 1200},
         {.portraitSize = fixed({300, 400}), .landscapeSize = fixed({700, 100})},
         {250, 400, 300, 400}},
        {"the landscape size in landscape",
         {1200, 800},
         {.portraitSize = fixed({300, 400}), .landscapeSize = fixed({700, 100})},
         {250, 350, 700, 100}},
        {"height 0 is open: the window less its inset", {1000, 700}, sized({400, 0}), {300, 24, 400, 652}},
        {"a size is cut to the window only", {300, 500}, sized({270, 200}), {15, 150, 270, 200}},
        {"wider than the window", {200, 500}, sized({270, 200}), {0, 150, 200, 200}},
        {"full screen ignores both sizes",
         {1000, 700},
         {.fullScreen = true, .portraitSize = fixed({10, 10}), .landscapeSize = fixed({10, 10})},
         {0, 0, 1000, 700}},
        {"a bottom sheet stands on the foot, centred across",
         {1024, 700},
         {.bottomSheet = true, .portraitSize = fixed({600, 520}), .landscapeSize = fixed({600, 520})},
         {212, 180, 600, 520}},
        {"a bottom sheet as wide as a phone",
         {480, 800},
         {.bottomSheet = true, .portraitSize = fixed({600, 520}), .landscapeSize = fixed({600, 520})},
         {0, 280, 480, 520}},
        {"a bottom sheet taller than the window covers it",
         {480, 400},
         {.bottomSheet = true, .portraitSize = fixed({480, 520}), .landscapeSize = fixed({480, 520})},
         {0, 0, 480, 400}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BaseDialogStructure::frameRect(c.options, c.window), c.frame);
    }
    EXPECT_EQ(BaseDialogStructure::capped(300, 0.9, 400), 270);
    EXPECT_EQ(BaseDialogStructure::capped(1920, 0.9, 400), 400);
}

TEST(DialogFrameSize, OnRealWindowsAndWhenTheWindowIsResized) {
    for (const QSize window : {QSize(2000, 1200), QSize(800, 1200)}) {
        DialogHost host(window);
        ASSERT_EQ(host.app->size(), window);
        auto* d = host.open<SampleDialog>(Options{});
        EXPECT_EQ(d->geometry(), QRect(QPoint(), window)) << "the overlay covers the window";
        EXPECT_EQ(d->surface()->geometry(), BaseDialogStructure::frameRect({}, window));
    }
    DialogHost host({2000, 1200});
    auto* d = host.open<SampleDialog>(Options{});
    EXPECT_EQ(d->surface()->size(), QSize(1000, 800));
    host.app->resize(800, 1200);
    DialogHost::settle();
    EXPECT_EQ(d->geometry(), QRect(0, 0, 800, 1200));
    EXPECT_EQ(d->surface()->size(), QSize(760, 1020));
}

TEST(DialogFrameSize, ABottomSheetStaysOnTheFootWithItsTopCornersRoundedAndItsFootSquare) {
    DialogHost host({1000, 700});
    const auto fixed = [](QSize) { return QSize(600, 300); };
    auto* d = host.open<SampleDialog>(Options{.bottomSheet = true, .portraitSize = fixed, .landscapeSize = fixed});
    EXPECT_EQ(d->surface()->geometry(), QRect(200, 400, 600, 300));
    host.app->resize(500, 900);
    DialogHost::settle();
    EXPECT_EQ(d->surface()->geometry(), QRect(0, 600, 500, 300)) << "after a resize";
    // The surface is drawn to the very foot's corners, but not the top's.
    QImage shot(d->surface()->size(), QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::transparent);
    d->surface()->render(&shot, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto drawn = [&](int x, int y) { return qAlpha(shot.pixel(x, y)) > 0; };
    EXPECT_TRUE(drawn(0, shot.height() - 1));
    EXPECT_TRUE(drawn(shot.width() - 1, shot.height() - 1));
    EXPECT_FALSE(drawn(0, 0));
    EXPECT_FALSE(drawn(shot.width() - 1, 0));
}

TEST(DialogFrameHeader, CloseButtonThenTitleFromTheStartEdge) {
    struct {
        Language language;
        bool rtl;
    } cases[] = {{Language::Fa, true}, {Language::En, false}, {Language::Ar, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(AppLocalizations(c.language).code().toStdString());
        DialogHost host({1000, 700}, c.language);
        auto* d = host.open<SampleDialog>(Options{.title = QStringLiteral("<b>Title</b>")});
        auto* right = new QPushButton(QStringLiteral("R"), d->surface());
        auto* left = new QPushButton(QStringLiteral("L"), d->surface());
        d->rightBar()->addWidget(right);
        d->leftBar()->addWidget(left);
        DialogHost::settle();
        d->surface()->layout()->activate();
        const QRect close = d->closeButton()->geometry(), title = d->titleLabel()->geometry();
        ASSERT_TRUE(d->closeButton()->isVisible());
        // From the start edge: close, right bar, title, left bar.
        const auto before = [&](const QRect& a, const QRect& b) {
            return c.rtl ? a.left() > b.left() : a.left() < b.left();
        };
        EXPECT_TRUE(before(close, right->geometry()));
        EXPECT_TRUE(before(right->geometry(), title));
        EXPECT_TRUE(before(title, left->geometry()));
        EXPECT_TRUE(d->titleLabel()->alignment() & (c.rtl ? Qt::AlignRight : Qt::AlignLeft));
        EXPECT_EQ(d->titleLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("<b>Title</b>"));
        EXPECT_EQ(d->closeButton()->iconSize(), QSize(30, 30));
        // The title keeps its margin of 15 on every side once shown.
        EXPECT_EQ(d->titleLabel()->margin(), 15);
        EXPECT_GE(d->titleLabel()->height(), QFontMetrics(d->titleLabel()->font()).height() + 30);
    }
}

TEST(DialogFrameHeader, NoTitleIsABlankLineAndNoCloseButtonLeavesNoGap) {
    DialogHost host({1000, 700});
    auto* titled = host.open<SampleDialog>(Options{.title = QStringLiteral("Title")});
    auto* blank = host.open<SampleDialog>(Options{});
    EXPECT_EQ(blank->titleLabel()->text(), QStringLiteral(" "));
    EXPECT_EQ(blank->titleLabel()->height(), titled->titleLabel()->height());
    auto* bare = host.open<SampleDialog>(Options{.title = QStringLiteral("Title"), .closeButton = false});
    EXPECT_FALSE(bare->closeButton()->isVisible());
    // In Persian the start edge is the right one: the title reaches it.
    const int inner = bare->surface()->width() - ThemeManager::metrics.dialogBorder;
    EXPECT_GE(bare->titleLabel()->geometry().right(), inner - ThemeManager::metrics.tight - 1);
    EXPECT_LT(titled->titleLabel()->geometry().right(), titled->closeButton()->geometry().left());
}

TEST(DialogFrameHeader, ALongTitleIsScaledDownNeverUp) {
    DialogHost host({400, 700});
    auto* shortOne = host.open<SampleDialog>(Options{.title = QStringLiteral("Hi")});
    auto* longOne = host.open<SampleDialog>(
        Options{.title = QStringLiteral("A title far too long to fit the header of a dialog this narrow")});
    EXPECT_EQ(shortOne->titleLabel()->shownPixelSize(), ThemeManager::metrics.dialogTitlePx);
    EXPECT_LT(longOne->titleLabel()->shownPixelSize(), ThemeManager::metrics.dialogTitlePx);
    // Never below the theme's smallest text; what still does not fit is cut.
    EXPECT_GE(longOne->titleLabel()->shownPixelSize(), ThemeManager::metrics.smallestTextPx);
    const QFontMetrics fm(longOne->titleLabel()->font());
    EXPECT_LE(fm.horizontalAdvance(longOne->titleLabel()->shownText()),
              longOne->titleLabel()->contentsRect().width() - 2 * longOne->titleLabel()->margin());
}

// The colour of a point of the window as drawn now.
QColor pixel(QWidget* w, QPoint at) { return w->grab().toImage().pixelColor(at); }

TEST(DialogFrameLook, SurfaceOutlineAndThePicture) {
    DialogHost host({1000, 700});
    const ThemeManager& t = host.app->theme();
    auto* plain = host.open<SampleDialog>(sized({400, 300}));
    const QRect r = plain->surface()->geometry();
    // The 2-pixel outline in the theme's grey, halfway along the top edge.
    EXPECT_EQ(pixel(host.app.get(), QPoint(r.center().x(), r.top())), t.dialogBorder);
    EXPECT_EQ(pixel(host.app.get(), QPoint(r.center().x(), r.top() + 1)), t.dialogBorder);
    const QColor surface = pixel(host.app.get(), QPoint(r.center().x(), r.bottom() - 20));
    host.stack().closeAll();
    DialogHost::settle();
    QPixmap white(40, 40);
    white.fill(Qt::white);
    auto* pictured = host.open<SampleDialog>(Options{.portraitSize = [](QSize) { return QSize(400, 300); },
                                                     .landscapeSize = [](QSize) { return QSize(400, 300); },
                                                     .background = white,
                                                     .borderColor = QColor(Qt::red)});
    const QRect p = pictured->surface()->geometry();
    EXPECT_EQ(pixel(host.app.get(), QPoint(p.center().x(), p.top())), QColor(Qt::red));
    // A white picture at 30 % between two dark layers shows faintly: darker
    // than the bare surface would be with white behind it, but not black.
    const QColor shaded = pixel(host.app.get(), QPoint(p.center().x(), p.bottom() - 20));
    EXPECT_GT(shaded.lightness(), 0);
    EXPECT_LT(shaded.lightness(), 80);
    EXPECT_NE(shaded, surface);
}

TEST(DialogFrameBackdrop, TheWindowIsGrabbedAndBlurredOnce) {
    DialogHost host({800, 600});
    auto* label = page::plainLabel(QStringLiteral("page text"), host.page());
    label->move(10, 10);
    label->show();
    DialogHost::settle();
    const QImage sharp = host.app->grab().toImage();
    auto* d = host.open<SampleDialog>(Options{});
    const QPixmap backdrop = d->backdrop();
    ASSERT_FALSE(backdrop.isNull());
    EXPECT_EQ(d->blurSigma(), 5);
    // The blur made on the reduced picture, with the barrier laid over it,
    // comes within a level or two of the full-size blur under the barrier,
    // and within a few levels at its worst pixel.
    const QImage got = backdrop.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage full = blurredImage(sharp, 5 * sharp.devicePixelRatio());
    {
        QPainter shade(&full);
        shade.fillRect(full.rect(), DialogOverlay::theme().dialogBarrier);
    }
    ASSERT_EQ(got.size(), full.size());
    qint64 total = 0;
    int worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const QRgb a = got.pixel(x, y), b = full.pixel(x, y);
            for (int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b)}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    EXPECT_LT(double(total) / (3.0 * got.width() * got.height()), 1.0);
    EXPECT_LE(worst, 24);
    EXPECT_NE(backdrop.toImage().convertToFormat(sharp.format()), sharp);
    // Changes under the dialog and a new window size do not grab again.
    label->setText(QStringLiteral("changed"));
    host.app->resize(900, 700);
    DialogHost::settle();
    d->repaint();
    EXPECT_EQ(d->backdrop().cacheKey(), backdrop.cacheKey());
}

TEST(Blur, SpreadsEvenlyAndKeepsTheLight) {
    // A white square in the middle of a black picture.
    QImage square(61, 61, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::black);
    for (int y = 26; y <= 34; ++y)
        for (int x = 26; x <= 34; ++x) square.setPixelColor(x, y, Qt::white);
    EXPECT_EQ(blurredImage(square, 0), square);
    const QImage b = blurredImage(square, 5);
    ASSERT_EQ(b.size(), square.size());
    const auto red = [&](int x, int y) { return b.pixelColor(x, y).red(); };
    EXPECT_LT(red(30, 30), 255);
    EXPECT_GT(red(30, 30), red(36, 30));
    EXPECT_GT(red(36, 30), red(42, 30));
    EXPECT_GT(red(42, 30), 0);  // reaches beyond the square
    EXPECT_EQ(red(2, 2), 0);    // but not across the picture
    // Symmetric about the square, the same across as down.
    EXPECT_EQ(red(24, 30), red(36, 30));
    EXPECT_EQ(red(30, 24), red(30, 36));
    EXPECT_EQ(red(36, 30), red(30, 36));
    // About as much light as before.
    qint64 before = 0, after = 0;
    for (int y = 0; y < 61; ++y)
        for (int x = 0; x < 61; ++x) {
            before += square.pixelColor(x, y).red();
            after += red(x, y);
        }
    EXPECT_NEAR(double(after) / before, 1.0, 0.05);
    // A flat picture stays flat.
    QImage grey(30, 20, QImage::Format_ARGB32_Premultiplied);
    grey.fill(QColor(90, 90, 90));
    EXPECT_EQ(blurredImage(grey, 5), grey);
}

// The blur's passes, written the plain way: a box of 2r + 1 bytes around
// each byte, edges repeated, the mean rounded, rows then columns.
QImage plainBoxBlur(const QImage& image, const std::vector<int>& radii) {
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = a.width(), h = a.height();
    for (int r : radii) {
        const int span = 2 * r + 1;
        QImage b = a;
        for (int pass = 0; pass < 2; ++pass) {
            const QImage& from = pass == 0 ? a : b;
            QImage& to = pass == 0 ? b : a;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c) {
                        int sum = 0;
                        for (int k = -r; k <= r; ++k) {
                            const int sx = pass == 0 ? qBound(0, x + k, w - 1) : x;
                            const int sy = pass == 0 ? y : qBound(0, y + k, h - 1);
                            sum += from.constScanLine(sy)[sx * 4 + c];
                        }
                        to.scanLine(y)[x * 4 + c] = uchar((sum + span / 2) / span);
                    }
        }
    }
    return a;
}

TEST(Blur, MatchesThePlainBoxesByteForByte) {
    // Noise with transparent and opaque areas, at sizes narrower and wider
    // than the boxes, for the sigmas the dialogs use and larger ones.
    QRandomGenerator rng(7);
    struct Case {
        QSize size;
        qreal sigma;
    } cases[] = {{{37, 23}, 1.5}, {{64, 48}, 5}, {{9, 70}, 12}, {{120, 7}, 30}, {{3, 3}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma);
        QImage noise(c.size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x) {
                const int alpha = x < noise.width() / 3 ? 0 : int(rng.bounded(256));
                noise.setPixel(x, y, qPremultiply(qRgba(int(rng.bounded(256)), int(rng.bounded(256)),
                                                        int(rng.bounded(256)), alpha)));
            }
        // The three boxes that approximate the Gaussian of sigma.
        const qreal ideal = std::sqrt(12 * c.sigma * c.sigma / 3 + 1);
        int lower = int(std::floor(ideal));
        if (lower % 2 == 0) --lower;
        const qreal m = (12 * c.sigma * c.sigma - 3 * lower * lower - 12 * lower - 9) / (-4 * lower - 4);
        std::vector<int> radii;
        for (int i = 0; i < 3; ++i) radii.push_back(((i < qRound(m) ? lower : lower + 2) - 1) / 2);
        EXPECT_EQ(blurredImage(noise, c.sigma), plainBoxBlur(noise, radii));
    }
}

// The mean and the worst difference of two pictures' colour bytes.
std::pair<double, int> difference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    qint64 total = 0;
    int worst = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            for (int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q), qAlpha(p) - qAlpha(q)}) {
                total += std::abs(d);
                worst = std::max(worst, std::abs(d));
            }
        }
    return {double(total) / (4.0 * x.width() * x.height()), worst};
}

// Text, lines and blocks on white: the detail a window has.
QImage windowLike(QSize size, QImage::Format format) {
    QImage out(size, format);
    out.fill(Qt::white);
    QPainter p(&out);
    p.setPen(Qt::black);
    for (int i = 0; i * 14 < size.height(); ++i)
        p.drawText(4 + (i % 3) * 40, 12 + i * 14, QStringLiteral("line %1 of the page").arg(i));
    p.fillRect(QRect(size.width() / 3, size.height() / 4, size.width() / 5, size.height() / 3), QColor(30, 90, 200));
    p.drawLine(0, size.height() - 3, size.width(), 2);
    return out;
}

TEST(Blur, AWideBlurMadeSmallComesCloseToTheFullSizeOne) {
    // Window sizes whose sides the reduction does and does not divide, an
    // opaque and a translucent picture, sigmas on both sides of each step.
    struct Case {
        QSize size;
        qreal sigma;
        int reduction;
        QImage::Format format;
    } cases[] = {
        {{1024, 700}, 5, 4, QImage::Format_RGB32},
        {{1023, 701}, 5, 4, QImage::Format_RGB32},
        {{333, 217}, 4, 2, QImage::Format_ARGB32_Premultiplied},
        {{2048, 1400}, 10, 8, QImage::Format_RGB32},
        {{500, 300}, 2, 1, QImage::Format_RGB32},
        {{30, 24}, 5, 1, QImage::Format_RGB32},  // too small to reduce
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " sigma " << c.sigma);
        EXPECT_EQ(reductionFor(c.sigma, c.size), c.reduction);
        QImage sharp = windowLike(c.size, c.format);
        if (c.format != QImage::Format_RGB32) {
            // A translucent stripe down the side.
            for (int y = 0; y < sharp.height(); ++y)
                for (int x = 0; x < sharp.width() / 6; ++x) sharp.setPixel(x, y, qPremultiply(qRgba(200, 40, 40, 90)));
        }
        const QImage full = blurredImage(sharp, c.sigma);
        const QImage got = blurredPicture(sharp, c.sigma);
        ASSERT_EQ(got.size(), sharp.size());
        EXPECT_EQ(got.hasAlphaChannel(), sharp.hasAlphaChannel());
        const auto [mean, worst] = difference(got, full);
        EXPECT_LT(mean, 1.0);
        EXPECT_LE(worst, 24);
        // A colour laid over it is the colour over the blur.
        const QColor over(0, 0, 0, 138);
        QImage shaded = full.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter(&shaded).fillRect(shaded.rect(), over);
        const auto [shadedMean, shadedWorst] = difference(blurredPicture(sharp, c.sigma, over), shaded);
        EXPECT_LT(shadedMean, 1.0);
        EXPECT_LE(shadedWorst, 24);
    }
}

TEST(Blur, APictureGivenBackIsWrittenAfreshByTheNextBlur) {
    // Two different windows of one size: the second blur, made in the
    // first one's memory, is the same as when it was made in new memory.
    const QImage first = windowLike({640, 480}, QImage::Format_RGB32);
    QImage second(640, 480, QImage::Format_RGB32);
    second.fill(QColor(10, 200, 120));
    const QImage fresh = blurredPicture(second, 5).copy();
    for (int round = 0; round < 3; ++round) {
        keepForBlurs(blurredPicture(first, 5));
        QImage again = blurredPicture(second, 5);
        EXPECT_EQ(again, fresh) << "round " << round;
        keepForBlurs(std::move(again));
    }
    // A picture still held elsewhere is not written into.
    QImage held = blurredPicture(first, 5);
    const QImage copy = held.copy();
    keepForBlurs(held);
    (void)blurredPicture(second, 5);
    EXPECT_EQ(held, copy);
}

TEST(DialogFrameBackdrop, AnOpenDialogIsOpaqueSoThePageBeneathIsNotPainted) {
    DialogHost host({800, 600});
    auto* under = new test::PaintCounter(host.page(), Qt::darkCyan);
    under->setGeometry(0, 0, 800, 600);
    under->show();
    DialogHost::settle();
    auto* d = host.open<SampleDialog>(Options{});
    EXPECT_TRUE(d->testAttribute(Qt::WA_OpaquePaintEvent));
    // The window drawn whole, as its backing store draws it: the dialog's
    // backdrop covers the page, which is left out.
    const int before = under->paints;
    const QImage shown = host.app->grab().toImage();
    EXPECT_EQ(under->paints, before) << "the page beneath an open dialog is not painted";
    const QRect surface = d->findChild<QWidget*>(QStringLiteral("dialogSurface"))->geometry();
    EXPECT_NE(shown.pixelColor(surface.center()), QColor(Qt::darkCyan));
    d->dismiss();
    DialogHost::settle();
    (void)host.app->grab();
    EXPECT_GT(under->paints, before) << "and is painted again once it closes";
}

// A page as busy as a page gets: wide white and black bands under large
// white writing.
class BusyPage : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int x = 0; x < width(); x += 80) {
            p.fillRect(x, 0, 40, height(), Qt::white);
            p.fillRect(x + 40, 0, 40, height(), Qt::black);
        }
        QFont f = font();
        f.setPixelSize(64);
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        for (int y = 60; y < height(); y += 90) p.drawText(10, y, QStringLiteral("READ ME 0123"));
    }
};

TEST(DialogFrameLook, NothingBeneathReadsThroughTheDialogsBody) {
    // The body of the same dialog over a busy page and over a plain one, at
    // a phone's window and a desktop's: the same pixels, and no shape in
    // them.
    for (QSize window : {QSize(480, 800), QSize(1024, 700)}) {
        SCOPED_TRACE(window.width());
        DialogHost host(window);
        auto* busy = new BusyPage(host.page());
        busy->setGeometry(QRect(QPoint(), window));
        const auto bodyOf = [&](bool busyBeneath) {
            busy->setVisible(busyBeneath);
            DialogHost::settle();
            auto* d = host.open<SampleDialog>(Options{});
            const QRect surface = d->surface()->geometry();
            // The empty part of the body, below the dialog's own widgets and
            // clear of the outline and the corners.
            const int top = d->answer->mapTo(host.app.get(), QPoint(0, d->answer->height())).y() + 10;
            const QRect body(surface.left() + 30, top, surface.width() - 60, surface.bottom() - 30 - top);
            const QImage shown = host.app->grab().toImage().copy(body);
            d->dismiss();
            DialogHost::settle();
            DialogHost::flushDeletes();
            return shown;
        };
        const QImage over = bodyOf(true), plain = bodyOf(false);
        ASSERT_EQ(over.size(), plain.size());
        ASSERT_GT(over.height(), 100);
        int worst = 0, lightest = 0, darkest = 255;
        for (int y = 0; y < over.height(); ++y)
            for (int x = 0; x < over.width(); ++x) {
                const int a = qGray(over.pixel(x, y)), b = qGray(plain.pixel(x, y));
                worst = std::max(worst, std::abs(a - b));
                lightest = std::max(lightest, a);
                darkest = std::min(darkest, a);
            }
        EXPECT_LE(worst, 1) << "the page beneath shows through the body";
        EXPECT_LE(lightest - darkest, 1) << "the body is one even colour";
    }
}

TEST(DialogFrameLook, ASurfaceOfTheSameSizeAndANewBorderDrawAfresh) {
    DialogHost host({1000, 700});
    auto* a = host.open<SampleDialog>(sized({400, 300}));
    DialogHost::settle();
    const auto surfaceOf = [](QWidget* d) { return d->findChild<QWidget*>(QStringLiteral("dialogSurface")); };
    const QImage first = surfaceOf(a)->grab().toImage();
    a->setBorderColor(QColor(255, 0, 0));
    DialogHost::settle();
    const QImage red = surfaceOf(a)->grab().toImage();
    const QColor edge = red.pixelColor(red.width() / 2, 0);
    EXPECT_GT(edge.red(), 150);
    EXPECT_LT(edge.green(), 100);
    EXPECT_NE(first.pixelColor(first.width() / 2, 0), edge);
    // A second dialog of that size, without the border colour, looks as
    // the first one did.
    auto* b = host.open<SampleDialog>(sized({400, 300}));
    DialogHost::settle();
    const QImage second = surfaceOf(b)->grab().toImage();
    EXPECT_EQ(second.pixelColor(second.width() / 2, 0), first.pixelColor(first.width() / 2, 0));
}

TEST(DialogClosing, OnCloseRunsOnlyForTheCloseButtonAfterTheDialogIsGone) {
    DialogHost host({1000, 700});
    struct {
        const char* how;
        std::function<void(SampleDialog*)> close;
        bool onClose;
        bool answered;
    } cases[] = {
        {"close button", [](SampleDialog* d) { QTest::mouseClick(d->closeButton(), Qt::LeftButton); }, true, false},
        {"tap outside", [](SampleDialog* d) { test::clickAt(d, QPoint(3, 3)); }, false, false},
        {"escape", [](SampleDialog* d) { QTest::keyClick(d->field, Qt::Key_Escape); }, false, false},
        {"its own button", [](SampleDialog* d) { QTest::mouseClick(d->answer, Qt::LeftButton); }, false, true},
        {"the stack", [&host](SampleDialog*) { host.stack().closeTop(); }, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        int onClose = 0, answered = 0;
        bool goneFirst = false;
        SampleDialog* d = nullptr;
        d = host.open<SampleDialog>(Options{.onClose =
                                                [&] {
                                                    ++onClose;
                                                    goneFirst =
                                                        !d->isOpen() && !d->isVisible() && host.stack().depth() == 0;
                                                }},
                                    [&] {
                                        ++answered;
                                        goneFirst = !d->isOpen() && host.stack().depth() == 0;
                                    });
        ASSERT_EQ(host.stack().depth(), 1);
        c.close(d);
        EXPECT_EQ(host.stack().depth(), 0);
        EXPECT_EQ(onClose, c.onClose ? 1 : 0);
        EXPECT_EQ(answered, c.answered ? 1 : 0);
        if (c.onClose || c.answered) { EXPECT_TRUE(goneFirst); }
        // A second press on a closed dialog calls nothing.
        QTest::mouseClick(d->answer, Qt::LeftButton);
        EXPECT_EQ(answered, c.answered ? 1 : 0);
        DialogHost::flushDeletes();
    }
}

TEST(DialogClosing, ATapOnTheDialogItselfOrOnANonDismissibleOneKeepsItOpen) {
    DialogHost host({1000, 700});
    auto* d = host.open<SampleDialog>(sized({400, 300}));
    test::clickAt(d, d->surface()->geometry().center());
    QTest::mouseClick(d->titleLabel(), Qt::LeftButton);
    EXPECT_TRUE(d->isOpen());
    d->setDismissible(false);
    test::clickAt(d, QPoint(3, 3));
    QTest::keyClick(d->field, Qt::Key_Escape);
    EXPECT_TRUE(d->isOpen());
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(d->isOpen());
}

TEST(DialogStackTest, TopmostAndBeneathAreClosedExplicitly) {
    DialogHost host({1000, 700});
    DialogStack& stack = host.stack();
    auto* a = host.open<SampleDialog>(Options{});
    auto* b = host.open<SampleDialog>(Options{});
    auto* c = host.open<SampleDialog>(Options{});
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{a, b, c}));
    EXPECT_EQ(stack.top(), c);
    EXPECT_TRUE(stack.closeBeneath(c));
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{a, c}));
    EXPECT_TRUE(c->isOpen());
    EXPECT_FALSE(b->isOpen());
    EXPECT_FALSE(stack.closeBeneath(a));  // nothing beneath the first
    stack.closeTop();
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{a}));
    EXPECT_FALSE(stack.closeBeneath(c));  // no longer open
    stack.closeTop();
    stack.closeTop();
    EXPECT_EQ(stack.depth(), 0);
    // The topmost is drawn on top, and the one opened later blurs the earlier.
    auto* lower = host.open<SampleDialog>(Options{});
    auto* upper = host.open<SampleDialog>(Options{});
    EXPECT_EQ(host.app->childAt(5, 5), upper);
    EXPECT_NE(upper->backdrop().cacheKey(), lower->backdrop().cacheKey());
}

TEST(DialogStackTest, AnAnswerThatClosesTheDialogBeneathToo) {
    // The pattern of an editor opened over a list: it closes, answers, and
    // the list beneath it closes as well.
    DialogHost host({1000, 700});
    DialogStack& stack = host.stack();
    auto* list = host.open<SampleDialog>(Options{});
    QStringList seen;
    SampleDialog* editor = nullptr;
    editor = openDialog<SampleDialog>(list->answer, Options{}, [&] {
        seen << QStringLiteral("answer, depth %1").arg(stack.depth());
        stack.closeTop();
    });
    DialogHost::settle();
    ASSERT_EQ(stack.depth(), 2);
    QTest::mouseClick(editor->answer, Qt::LeftButton);
    EXPECT_EQ(seen, QStringList{QStringLiteral("answer, depth 1")});
    EXPECT_EQ(stack.depth(), 0);
    EXPECT_FALSE(list->isOpen());
}

TEST(DialogOwner, AClosedScreenIsNeverCalledBack) {
    DialogHost host({1000, 700});
    DialogStack& stack = host.stack();
    // The page the dialog was opened for leaves: the dialog closes with it,
    // and nothing of the page is called.
    int calls = 0;
    QPointer<SampleDialog> d = host.open<SampleDialog>(Options{.onClose = [&] { ++calls; }}, [&] { ++calls; });
    QPointer<SampleDialog> other = openDialog<SampleDialog>(nullptr, Options{}, [&] { ++calls; });
    ASSERT_EQ(stack.depth(), 2);
    host.app->router().offAllNamed(QStringLiteral("/checkPhone"));
    DialogHost::flushDeletes();
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{other.data()}));
    DialogHost::flushDeletes();
    EXPECT_TRUE(d.isNull());
    EXPECT_EQ(calls, 0);
    // A dialog with no owner still answers.
    QTest::mouseClick(other->answer, Qt::LeftButton);
    EXPECT_EQ(calls, 1);

    // Opened for a widget inside a dialog: when that dialog closes, so does
    // the one opened for it, without answering.
    auto* outer = host.open<SampleDialog>(Options{});
    QPointer<SampleDialog> inner = openDialog<SampleDialog>(outer->answer, Options{}, [&] { ++calls; });
    auto* unrelated = host.open<SampleDialog>(Options{});
    ASSERT_EQ(stack.depth(), 3);
    stack.close(outer);
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{unrelated}));
    EXPECT_FALSE(inner->isOpen());
    EXPECT_EQ(calls, 1);

    // A part of the page that a report builds again, deleted outright: the
    // dialog opened for it stays open (the page holds it), and its answer,
    // which could reach into the part, is dropped.
    auto* part = new QWidget(host.page());
    QPointer<SampleDialog> orphan = openDialog<SampleDialog>(part, Options{}, [&] { ++calls; });
    EXPECT_EQ(orphan->holder(), host.page());
    delete part;
    DialogHost::flushDeletes();
    ASSERT_FALSE(orphan.isNull());
    EXPECT_TRUE(orphan->isOpen());
    EXPECT_EQ(stack.top(), orphan.data());
    QTest::mouseClick(orphan->answer, Qt::LeftButton);
    EXPECT_FALSE(orphan->isOpen()) << "the user still closes it";
    EXPECT_EQ(calls, 1);
}

TEST(DialogOwner, AnAnswerOpenedForThePartsLastingOwnerOutlivesThePart) {
    DialogHost host({1000, 700});
    DialogStack& stack = host.stack();
    // What holds a part: the open dialog it is in, else its page, else its
    // window.
    auto* outer = host.open<SampleDialog>(Options{});
    auto* row = new QWidget(outer->content());
    auto* onPage = new QWidget(host.page());
    auto* loose = new QWidget(host.app.get());
    EXPECT_EQ(DialogStack::lastingOwner(row), outer);
    EXPECT_EQ(DialogStack::lastingOwner(onPage), host.page());
    EXPECT_EQ(DialogStack::lastingOwner(loose), host.app.get());
    EXPECT_EQ(DialogStack::lastingOwner(nullptr), nullptr);

    // Opened for the row's lasting owner, the answer comes though the row
    // has been built again in the meantime.
    int calls = 0;
    QPointer<SampleDialog> question = openDialog<SampleDialog>(DialogStack::lastingOwner(row), Options{}, [&] { ++calls; });
    auto* inRow = openDialog<SampleDialog>(row, Options{});
    delete row;
    DialogHost::flushDeletes();
    EXPECT_TRUE(inRow->isOpen()) << "the row's own dialog stays, held by the dialog it was in";
    inRow->dismiss();
    QTest::mouseClick(question->answer, Qt::LeftButton);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(stack.dialogs(), (QList<DialogOverlay*>{outer}));

    // The page leaving takes the dialogs it holds, without an answer.
    QPointer<SampleDialog> held = openDialog<SampleDialog>(onPage, Options{}, [&] { ++calls; });
    host.app->router().offAllNamed(QStringLiteral("/checkPhone"));
    DialogHost::flushDeletes();
    EXPECT_TRUE(held.isNull() || !held->isOpen());
    EXPECT_EQ(calls, 1);
    delete loose;
}

TEST(DialogFocus, TheKeyboardStaysInTheDialogAndComesBack) {
    DialogHost host({1000, 700});
    auto* pageField = page::lineEdit(host.app->theme(), host.page());
    pageField->show();
    pageField->setFocus();
    DialogHost::settle();
    ASSERT_TRUE(pageField->hasFocus());
    auto* d = host.open<SampleDialog>(Options{});
    QWidget* first = QApplication::focusWidget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(d->isAncestorOf(first));
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "tab " << i;
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        EXPECT_TRUE(d->isAncestorOf(QApplication::focusWidget())) << "back tab " << i;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(d->isOpen());
    EXPECT_TRUE(pageField->hasFocus());
}

// A frame whose content is a given number of lines.
class Lines : public AutoHeightDialog {
public:
    explicit Lines(int lines) : AutoHeightDialog(QStringLiteral("Lines"), 400) {
        auto* col = page::column(content(), 0, QMargins());
        for (int i = 0; i < lines; ++i) col->addWidget(page::plainLabel(QStringLiteral("line %1").arg(i), content()));
    }
};

TEST(AutoHeightDialogTest, AsTallAsItsHeaderAndContent) {
    DialogHost host({1000, 700});
    auto* one = host.open<Lines>(1);
    auto* five = host.open<Lines>(5);
    EXPECT_EQ(one->surface()->width(), 400);
    EXPECT_TRUE(one->closeButton()->isVisible());
    const int header = one->titleLabel()->height();
    EXPECT_GE(one->surface()->height(), header);
    EXPECT_LT(one->surface()->height(), header + 60);
    EXPECT_GT(five->surface()->height(), one->surface()->height());
    EXPECT_LT(five->surface()->height(), 652);  // not the open height
    auto* many = host.open<Lines>(200);
    EXPECT_EQ(many->surface()->height(), 700 - 2 * ThemeManager::metrics.dialogInsetY);
}

}  // namespace
