// The page builders on a sample page of their own, shown through the router:
// rows start at the language's start edge, labels never read markup, the
// back button goes back one page.
#include "core/l10n/localization.h"
#include "support/world.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QVBoxLayout>

using namespace mahal;

namespace {

const QString kSample = QStringLiteral("/sample");

// A page made only of builders, as a new page would be.
QWidget* samplePage(ShellContext& ctx) {
    auto* w = new QWidget;
    const ThemeManager& theme = page::theme(ctx);
    page::setUp(w, QStringLiteral("samplePage"), theme);
    auto* root = page::column(w, 0, QMargins());
    root->addLayout(page::titleRow(page::backButton(ctx, w), QStringLiteral("<b>Title</b>")));
    auto* bar = page::progressBar(theme, w);
    bar->setObjectName(QStringLiteral("sampleBar"));
    root->addWidget(bar);
    QWidget* body = page::scrollBody(root, QStringLiteral("sampleBody"));
    auto* col = page::column(body, ThemeManager::metrics.gap);
    auto* field = page::lineEdit(theme, body);
    field->setObjectName(QStringLiteral("sampleField"));
    col->addWidget(page::labelled(theme, QStringLiteral("<i>Caption</i>"), field, body), 0, Qt::AlignHCenter);
    col->addWidget(page::plainLabel(QStringLiteral("<a href=\"x\">from a board</a>"), body, {.wrap = true}));
    col->addWidget(page::primaryButton(theme, QStringLiteral("Go"), body), 0, Qt::AlignHCenter);
    col->addStretch(1);
    return w;
}

class PageBuilders : public ::testing::Test {
protected:
    void SetUp() override {
        MyApp::Options o;
        o.engine = test::parts();
        app = std::make_unique<MyApp>(o);
        app->router().addRoute(kSample, [this](const QVariantMap&) { return samplePage(app->context()); });
        app->resize(600, 500);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
    }
    void TearDown() override {
        app.reset();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    QWidget* openSample(Language language) {
        app->applyLanguage(language);
        app->router().offAllNamed(kSample);
        QWidget* p = app->router().currentPage();
        QApplication::processEvents();
        p->layout()->activate();
        return p;
    }
    std::unique_ptr<MyApp> app;
};

TEST_F(PageBuilders, RowsStartAtTheLanguagesStartEdgeAndLabelsArePlain) {
    const QImage toLeft = app->style()->standardIcon(QStyle::SP_ArrowLeft).pixmap(16).toImage();
    const QImage toRight = app->style()->standardIcon(QStyle::SP_ArrowRight).pixmap(16).toImage();
    ASSERT_FALSE(toLeft == toRight);
    const ThemeMetrics& m = ThemeManager::metrics;
    struct {
        Language language;
        bool rtl;
    } cases[] = {{Language::Fa, true}, {Language::En, false}, {Language::Ar, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(AppLocalizations(c.language).code().toStdString());
        QWidget* p = openSample(c.language);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->layoutDirection(), c.rtl ? Qt::RightToLeft : Qt::LeftToRight);

        auto* back = p->findChild<QPushButton*>(QStringLiteral("backButton"));
        auto* title = p->findChild<QLabel*>(QStringLiteral("pageTitle"));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(title, nullptr);
        const QRect b = back->geometry();
        const QRect t = title->geometry();
        EXPECT_EQ(b.top(), m.gap);
        if (c.rtl) {
            EXPECT_EQ(b.right(), p->width() - 1 - m.gap);
            EXPECT_LT(t.right(), b.left());
        } else {
            EXPECT_EQ(b.left(), m.gap);
            EXPECT_GT(t.left(), b.right());
        }
        // The back arrow points to the start edge.
        EXPECT_TRUE(back->icon().pixmap(16).toImage() == (c.rtl ? toRight : toLeft))
            << "the arrow points the wrong way";
        // The bar fills from the start edge.
        EXPECT_EQ(p->findChild<QProgressBar*>(QStringLiteral("sampleBar"))->layoutDirection(), p->layoutDirection());

        // The caption sits above its field, both of the field width.
        auto* field = p->findChild<QLineEdit*>(QStringLiteral("sampleField"));
        ASSERT_NE(field, nullptr);
        QWidget* box = field->parentWidget();
        auto* caption = box->findChild<QLabel*>();
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(box->width(), m.fieldWidth);
        EXPECT_EQ(field->width(), m.fieldWidth);
        EXPECT_LE(caption->geometry().bottom(), field->geometry().top());
        EXPECT_EQ(caption->text(), QStringLiteral("<i>Caption</i>"));

        // Markup stays text, wherever a label comes from.
        const auto labels = p->findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 3);
        for (QLabel* l : labels) EXPECT_EQ(l->textFormat(), Qt::PlainText) << l->text().toStdString();
        EXPECT_EQ(title->text(), QStringLiteral("<b>Title</b>"));
    }
}

TEST_F(PageBuilders, BackButtonGoesBackOnePage) {
    Router& r = app->router();
    r.offAllNamed(QStringLiteral("/update"));
    r.toNamed(kSample);
    ASSERT_EQ(r.depth(), 2);
    QTest::mouseClick(r.currentPage()->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    EXPECT_EQ(r.currentRoute(), QStringLiteral("/update"));
    EXPECT_EQ(r.depth(), 1);
    // Alone on the stack, it leaves the page where it is.
    r.offAllNamed(kSample);
    QTest::mouseClick(r.currentPage()->findChild<QPushButton*>(QStringLiteral("backButton")), Qt::LeftButton);
    EXPECT_EQ(r.currentRoute(), kSample);
}

// A label is placed by the layout's direction, not by its text's script: a
// Persian name starts at the left of a left-to-right page, a Latin one at
// the right of a right-to-left page, drawn there in pixels; a centred label
// stays centred, and a change of direction moves it.
TEST(PlainLabels, ThePlaceFollowsTheLayoutNotTheScript) {
    auto inkSide = [](QLabel* l) {
        const QImage img = l->grab().toImage();
        int minX = img.width(), maxX = -1;
        const QRgb bg = img.pixel(0, 0);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (img.pixel(x, y) != bg) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
        return std::pair{minX, img.width() - 1 - maxX};  // room left and right of the text
    };
    const struct {
        const char* text;
        Qt::LayoutDirection dir;
        bool atLeft;
    } cases[] = {{"خانه", Qt::LeftToRight, true},
                 {"خانه", Qt::RightToLeft, false},
                 {"Home", Qt::RightToLeft, false},
                 {"Home", Qt::LeftToRight, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + (c.dir == Qt::RightToLeft ? " rtl" : " ltr"));
        QWidget host;
        host.setLayoutDirection(c.dir);
        host.setStyleSheet(QStringLiteral("background:black;color:white;"));
        QLabel* l = page::plainLabel(QString::fromUtf8(c.text), &host);
        l->resize(300, 30);
        const auto [left, right] = inkSide(l);
        EXPECT_EQ(left < right, c.atLeft) << left << " " << right;
        // The other direction moves it to the other edge.
        host.setLayoutDirection(c.dir == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        const auto [left2, right2] = inkSide(l);
        EXPECT_EQ(left2 < right2, !c.atLeft) << left2 << " " << right2;
    }
    QWidget host;
    host.setLayoutDirection(Qt::LeftToRight);
    QLabel* centred = page::plainLabel(QStringLiteral("خانه"), &host, {.align = Qt::AlignCenter});
    EXPECT_EQ(centred->alignment(), Qt::AlignCenter);
}

// A plain label's size hints are QLabel's own, whatever its text, font,
// margins and alignment, and follow each change (they are kept between
// changes).
TEST(PlainLabels, SizeHintsAreQLabelsOwnAndFollowChanges) {
    const QString texts[] = {QStringLiteral("خانه من"), QStringLiteral("Living room"), QString(),
                             QStringLiteral("a & b"), QStringLiteral("two\nlines"), QStringLiteral("خانه 12 Home")};
    const struct {
        int points;
        bool bold;
        Qt::Alignment align;
        QMargins margins;
        int margin;
        int minimumWidth;
    } looks[] = {{0, false, {}, {}, 0, 0},
                 {14, true, Qt::AlignCenter, {}, 0, 0},
                 {9, false, Qt::AlignRight | Qt::AlignTop, {3, 4, 5, 6}, 0, 0},
                 {0, false, {}, {}, 7, 0},
                 {0, false, {}, {}, 0, 250}};
    for (const Qt::LayoutDirection dir : {Qt::RightToLeft, Qt::LeftToRight}) {
        QWidget host;
        host.setLayoutDirection(dir);
        for (const auto& look : looks)
            for (const QString& text : texts) {
                SCOPED_TRACE(text.toStdString() + " points " + std::to_string(look.points));
                QLabel* l = page::plainLabel(QStringLiteral("before"), &host,
                                             {.points = look.points, .bold = look.bold, .align = look.align});
                // A QLabel through the same steps.
                QLabel reference(QStringLiteral("before"), &host);
                reference.setTextFormat(Qt::PlainText);
                reference.setFont(l->font());
                reference.setAlignment(l->alignment());
                EXPECT_EQ(l->sizeHint(), reference.sizeHint());  // kept, then changed below
                for (QLabel* each : {l, &reference}) {
                    each->setText(text);
                    each->setContentsMargins(look.margins);
                    each->setMargin(look.margin);
                    each->setMinimumWidth(look.minimumWidth);
                }
                EXPECT_EQ(l->sizeHint(), reference.sizeHint());
                EXPECT_EQ(l->minimumSizeHint(), reference.minimumSizeHint());
                QFont bigger = l->font();
                bigger.setPointSize(bigger.pointSize() + 5);
                l->setFont(bigger);
                reference.setFont(bigger);
                EXPECT_EQ(l->sizeHint(), reference.sizeHint());
                // Wrapped, it is QLabel's own measure.
                l->setWordWrap(true);
                reference.setWordWrap(true);
                EXPECT_EQ(l->sizeHint(), reference.sizeHint());
                EXPECT_EQ(l->minimumSizeHint(), reference.minimumSizeHint());
                delete l;
            }
    }
}

}  // namespace
