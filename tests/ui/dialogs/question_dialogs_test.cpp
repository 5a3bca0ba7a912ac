// The question and message dialogs: their sizes over window sizes, their
// texts in each language, where their buttons sit, and how they answer.
#include "ui/dialogs/dialog_host.h"

#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include <optional>
#include <stdexcept>

using namespace mahal;
using test::DialogHost;

namespace {

// One row per language: its reading direction and the texts that its buttons must show. The texts
// are UTF-8 bytes, so they go through fromUtf8 before they are compared.
struct LanguageCase {
    Language language;
    bool rtl;
    const char* cancel;
    const char* ok;
    const char* understand;
};
const LanguageCase kLanguages[] = {
    {Language::Fa, true, "انصراف", "تایید", "متوجه شدم"},
    {Language::En, false, "Cancel", "Ok", "Understand"},
    {Language::Ar, true, "يلغي", "نعم", "أدركت"},
};

// Whether a sits nearer the start edge than b.
bool nearerStart(const QWidget* a, const QWidget* b, bool rtl) {
    // Both rectangles are mapped to window coordinates, so widgets with different parents can be
    // compared.
    const QRect ra(a->mapTo(a->window(), QPoint()), a->size());
    const QRect rb(b->mapTo(b->window(), QPoint()), b->size());
    // The start edge is on the right in right-to-left languages, so the right edges are compared
    // there: a widget that ends at 299 is nearer the start than one that ends at 149.
    return rtl ? ra.right() > rb.right() : ra.left() < rb.left();
}

// The width matches nine tenths of the window held to 400, so 420 gives 378 and 480 gives 400. The
// height stays 200 in all four windows, even in the one only 300 high.
TEST(ConfirmationDialogTest, SizeOverWindowSizes) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {
        {{300, 600}, {270, 200}}, {{1920, 1080}, {400, 200}}, {{480, 800}, {400, 200}}, {{420, 300}, {378, 200}}};
    for (const auto& c : cases) {
        EXPECT_EQ(ConfirmationDialog::dialogSize(c.window), c.dialog) << c.window.width();
        DialogHost host(c.window);
        auto* d = host.open<ConfirmationDialog>(QStringLiteral("?"), nullptr);
        EXPECT_EQ(d->surface()->size(), c.dialog) << c.window.width();
    }
}

TEST(ConfirmationDialogTest, CancelAtTheStartConfirmAtTheEndInEachLanguage) {
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(AppLocalizations(c.language).code().toStdString());
        DialogHost host({1000, 700}, c.language);
        auto* d = host.open<ConfirmationDialog>(QStringLiteral("<b>Delete?</b>"), nullptr);
        const ThemeManager& t = host.app->theme();
        EXPECT_EQ(d->cancelButton()->text(), QString::fromUtf8(c.cancel));
        EXPECT_EQ(d->confirmButton()->text(), QString::fromUtf8(c.ok));
        EXPECT_EQ(d->cancelButton()->styleSheet(), t.accentButtonStyle.styleSheet());
        EXPECT_EQ(d->confirmButton()->styleSheet(), t.simpleButtonStyle.styleSheet());
        // Compares positions by reading direction, so cancel has to be on the left in English and
        // on the right in Persian and Arabic.
        EXPECT_TRUE(nearerStart(d->cancelButton(), d->confirmButton(), c.rtl));
        EXPECT_FALSE(d->closeButton()->isVisible());
        // The title is a single space, not an empty string.
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral(" "));
        EXPECT_EQ(d->question()->text(), QStringLiteral("<b>Delete?</b>"));
        // text() returns the same string for either format; only the format shows that the tags
        // appear as typed and are not rendered.
        EXPECT_EQ(d->question()->textFormat(), Qt::PlainText);
        EXPECT_TRUE(d->question()->alignment() & Qt::AlignHCenter);
    }
}

TEST(ConfirmationDialogTest, EachButtonClosesThenAnswers) {
    // One host serves all the cases, so each of them must leave the stack empty for the next.
    DialogHost host({1000, 700});
    struct {
        const char* how;
        std::function<void(ConfirmationDialog*)> act;
        // Three outcomes are told apart: true, false, and no value, which means that the callback
        // must not run at all. Cancel answers false, while a tap outside or Escape answers
        // nothing.
        std::optional<bool> answer;
    } cases[] = {
        {"cancel", [](ConfirmationDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
        {"confirm", [](ConfirmationDialog* d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
        {"confirm by the keyboard",
         [](ConfirmationDialog* d) {
             // Space presses a Qt button that has the focus, so confirming must not depend on the
             // mouse.
             d->confirmButton()->setFocus();
             QTest::keyClick(d->confirmButton(), Qt::Key_Space);
         },
         true},
        {"tap outside",
         [](ConfirmationDialog* d) {
             test::clickAt(d, {2, 2});
         },
         std::nullopt},
        {"escape", [](ConfirmationDialog* d) { QTest::keyClick(d->cancelButton(), Qt::Key_Escape); }, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::optional<bool> got;
        int depthThen = -1;
        auto* d = host.open<ConfirmationDialog>(QStringLiteral("Delete?"), [&](bool ok) {
            // Records the answer together with the stack depth at that moment, which shows whether
            // the dialog was already closed.
            got = ok;
            depthThen = host.stack().depth();
        });
        c.act(d);
        EXPECT_EQ(got, c.answer);
        EXPECT_EQ(host.stack().depth(), 0);
        // Without an expected answer the callback never sets the depth and it stays -1, so it is
        // checked only for the two buttons.
        if (c.answer) { EXPECT_EQ(depthThen, 0) << "answered before it closed"; }
    }
}

TEST(ConfirmationDialogTest, ALongQuestionWrapsAndTheButtonsStayAtTheBottom) {
    DialogHost host({1000, 700});
    auto* d = host.open<ConfirmationDialog>(
        QStringLiteral("Are you sure you want to delete this user and every guest code that was made for it?"),
        nullptr);
    EXPECT_EQ(d->surface()->height(), 200);
    EXPECT_TRUE(d->question()->wordWrap());
    // Gives the y just below the widget, in the surface's coordinates. A question whose bottom
    // equals the top of the button therefore touches it without overlapping, which is why the
    // checks allow equality.
    const auto bottomIn = [&](QWidget* w) { return w->mapTo(d->surface(), QPoint(0, w->height())).y(); };
    const auto topIn = [&](QWidget* w) { return w->mapTo(d->surface(), QPoint()).y(); };
    EXPECT_LE(bottomIn(d->question()), topIn(d->cancelButton()));
    EXPECT_LE(bottomIn(d->cancelButton()), 200);
    // The top of the button must lie within the lowest 60 pixels of the 200 high surface, however
    // long the question is.
    EXPECT_GT(topIn(d->cancelButton()), 200 - 60);
    EXPECT_GT(d->question()->height(), QFontMetrics(d->question()->font()).height());  // two lines or more
}

TEST(DetailsDialogTest, SizeTitleButtonAndMessage) {
    struct {
        QSize window;
        QSize dialog;
    } sizes[] = {{{300, 600}, {270, 200}}, {{1920, 1080}, {500, 200}}};
    // The width matches nine tenths of the window held to 500: 300 gives 270, and 1920 gives 500.
    for (const auto& s : sizes) EXPECT_EQ(DetailsDialog::dialogSize(s.window), s.dialog);
    for (const LanguageCase& c : kLanguages) {
        SCOPED_TRACE(AppLocalizations(c.language).code().toStdString());
        DialogHost host({1920, 1080}, c.language);
        auto* d = host.open<DetailsDialog>(QStringLiteral("اخطار"), QStringLiteral("<i>from the server</i>"));
        EXPECT_EQ(d->surface()->size(), QSize(500, 200));
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("اخطار"));
        EXPECT_FALSE(d->closeButton()->isVisible());
        EXPECT_EQ(d->acknowledgeButton()->text(), QString::fromUtf8(c.understand));
        EXPECT_EQ(d->message()->text(), QStringLiteral("<i>from the server</i>"));
        // The message counts as plain text, so markup in it is displayed literally.
        EXPECT_EQ(d->message()->textFormat(), Qt::PlainText);
        // Unlike the centred question of the confirmation dialog, the message follows the
        // language: right for Persian and Arabic, left for English.
        EXPECT_TRUE(d->message()->alignment() & (c.rtl ? Qt::AlignRight : Qt::AlignLeft));
    }
}

TEST(DetailsDialogTest, TheActionRunsAfterClosingAndItsFailureIsSwallowed) {
    DialogHost host({1000, 700});
    // -1 remains if the action never runs; 0 means that it ran with the dialog already off the
    // stack.
    int depthThen = -1;
    auto* d =
        host.open<DetailsDialog>(QStringLiteral("t"), QStringLiteral("m"), [&] { depthThen = host.stack().depth(); });
    QTest::mouseClick(d->acknowledgeButton(), Qt::LeftButton);
    EXPECT_EQ(depthThen, 0);
    // The exception must not get out of the click. If it did, it would end this test before the
    // checks that follow.
    auto* failing = host.open<DetailsDialog>(QStringLiteral("t"), QStringLiteral("m"),
                                             [] { throw std::runtime_error("the action failed"); });
    QTest::mouseClick(failing->acknowledgeButton(), Qt::LeftButton);
    EXPECT_EQ(host.stack().depth(), 0);
    // The action can be left out, and the button then just closes the dialog.
    auto* plain = host.open<DetailsDialog>(QStringLiteral("t"), QStringLiteral("m"));
    QTest::mouseClick(plain->acknowledgeButton(), Qt::LeftButton);
    // The dialog is read after the click that closed it, so this line needs the object to outlive
    // its closing.
    EXPECT_FALSE(plain->isOpen());
}

TEST(TwoButtonsDialogTest, RightToLeftInEveryLanguageOnACardOfItsSize) {
    struct {
        QSize window;
        QSize card;
    } sizes[] = {{{1000, 700}, {960, 150}}, {{400, 300}, {360, 100}}};
    // The cards match the window's width less 40 and a third of its height held to 150: 400 by 300
    // gives 360 by 100.
    for (const auto& s : sizes) {
        EXPECT_EQ(TwoButtonsDialog::cardSize(s.window), s.card);
        DialogHost host(s.window, Language::En);
        auto* d = host.open<TwoButtonsDialog>(QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"), nullptr);
        EXPECT_EQ(d->card()->size(), s.card);
        // The dialog itself covers the whole window; only the card inside it has the smaller size.
        EXPECT_EQ(d->geometry(), QRect(QPoint(), s.window));
    }
    // The direction column of the table is not used here, because this dialog has to be right to
    // left in English too.
    for (const LanguageCase& c : kLanguages) {
        DialogHost host({1000, 700}, c.language);
        auto* d = host.open<TwoButtonsDialog>(QStringLiteral("آیا همین مرحله را ذخیره می کنید یا ادامه می دهید؟"),
                                              QStringLiteral("ذخیره"), QStringLiteral("Continue"), nullptr);
        EXPECT_EQ(d->layoutDirection(), Qt::RightToLeft);
        EXPECT_TRUE(d->question()->alignment() & Qt::AlignRight);
        EXPECT_EQ(d->blurSigma(), 10);
        // The question, then the first and the second button, top to bottom.
        EXPECT_LT(d->question()->geometry().top(), d->firstButton()->geometry().top());
        // geometry() is relative to the parent, so these comparisons hold only while the question
        // and the buttons share one.
        EXPECT_LT(d->firstButton()->geometry().bottom(), d->secondButton()->geometry().top());
        // Mapped into the card, to check that the lower button does not reach past its bottom
        // edge.
        EXPECT_LE(d->secondButton()->mapTo(d->card(), QPoint(0, d->secondButton()->height())).y(), d->card()->height());
    }
}

TEST(TwoButtonsDialogTest, AnswersAndTapsElsewhere) {
    DialogHost host({1000, 700});
    struct {
        const char* how;
        std::function<void(TwoButtonsDialog*)> act;
        // No value means that the tap must close the dialog without an answer. That goes for the
        // question and the card as well as for the space around them.
        std::optional<TwoButtons> answer;
    } cases[] = {
        {"first", [](TwoButtonsDialog* d) { QTest::mouseClick(d->firstButton(), Qt::LeftButton); },
         TwoButtons::Button1},
        {"second", [](TwoButtonsDialog* d) { QTest::mouseClick(d->secondButton(), Qt::LeftButton); },
         TwoButtons::Button2},
        {"the question", [](TwoButtonsDialog* d) { QTest::mouseClick(d->question(), Qt::LeftButton); }, std::nullopt},
        {"the card",
         [](TwoButtonsDialog* d) {
             test::clickAt(d->card(), {2, 2});
         },
         std::nullopt},
        {"outside",
         [](TwoButtonsDialog* d) {
             test::clickAt(d, {2, 2});
         },
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        std::optional<TwoButtons> got;
        auto* d = host.open<TwoButtonsDialog>(QStringLiteral("q"), QStringLiteral("a"), QStringLiteral("b"),
                                              [&](TwoButtons b) { got = b; });
        c.act(d);
        EXPECT_EQ(got, c.answer);
        // Checked for every case, so a tap on the card itself has to close the dialog too.
        EXPECT_EQ(host.stack().depth(), 0);
    }
    // The text carries the type name in front of the value, so both parts are fixed here.
    EXPECT_EQ(toString(TwoButtons::Button1), QStringLiteral("TwoButtons.Button1"));
    EXPECT_EQ(toString(TwoButtons::Button2), QStringLiteral("TwoButtons.Button2"));
}

}  // namespace
