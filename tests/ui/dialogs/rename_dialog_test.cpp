// The rename dialog: its size, the minimum length, the check pattern (a
// match anywhere), the text reported exactly as typed, the refusal snackbar;
// a name that may not be blank, refused in the user's language; a secret
// masked, its starting text replaced by what is typed, however the field is
// reached, and the caller's own refusal of a text off the pattern.
#include "ui/dialogs/dialog_host.h"

#include "ui/dialogs/rename_dialog.h"
#include "ui/shell/snackbar_host.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace mahal;
using test::DialogHost;

namespace {

// The first loop checks the layout against two window sizes, the second the header against three
// languages. No name is confirmed in either, so the dialogs get a minimum length of 0 and a null
// callback.
TEST(RenameDialogTest, SizeAndHeader) {
    struct {
        QSize window;
        QSize dialog;
    } cases[] = {{{400, 700}, {360, 120}}, {{1920, 1080}, {500, 120}}};
    for (const auto& c : cases) {
        // The size calculation is checked on its own first, so a failure here can be told from a
        // failure of the opened dialog to apply it. A window 400 wide gives a width of 360 and one
        // 1920 wide gives 500; the height is 120 in both.
        EXPECT_EQ(RenameDialog::dialogSize(c.window), c.dialog);
        DialogHost host(c.window);
        auto* d = host.open<RenameDialog>(QStringLiteral("Lamp"), QStringLiteral("Enter item name"), 0, nullptr);
        EXPECT_EQ(d->surface()->size(), c.dialog);
        // The field fits under the header, inside the outline.
        const QRect field(d->nameController()->mapTo(d->surface(), QPoint()), d->nameController()->size());
        // mapTo() put the field into the surface's coordinates. The title label's box may reach
        // below its text, so the field may start up to dialogTitleMargin above the label's bottom
        // edge.
        EXPECT_GE(field.top(), d->titleLabel()->geometry().bottom() - ThemeManager::metrics.dialogTitleMargin);
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a surface 120
        // high ends at row 119, and the outline takes the last dialogBorder rows of it.
        EXPECT_LE(field.bottom(), c.dialog.height() - 1 - ThemeManager::metrics.dialogBorder);
        // A field lower than one line of its own font would clip the text.
        EXPECT_GE(field.height(), QFontMetrics(d->nameController()->font()).height());
    }
    for (const Language language : {Language::Fa, Language::En, Language::Ar}) {
        // The language is given to the host when it is built, so each language needs a host of its
        // own.
        DialogHost host({1000, 700}, language);
        auto* d = host.open<RenameDialog>(QStringLiteral("Lamp"), QStringLiteral("Enter item name"), 0, nullptr);
        EXPECT_EQ(d->confirmButton()->text(), QStringLiteral("تایید"));  // Persian in every language
        EXPECT_TRUE(d->closeButton()->isVisible());
        EXPECT_EQ(d->titleLabel()->text(), QStringLiteral("Enter item name"));
        EXPECT_EQ(d->nameController()->font().pixelSize(), 26);
        EXPECT_TRUE(d->nameController()->hasFocus());
        // The confirm button is at the end of the header.
        const bool rtl = language != Language::En;
        // In Persian and Arabic the header runs from right to left, so its end is on the left and
        // the button must lie wholly left of the title; in English it is the other way round.
        const QRect ok = d->confirmButton()->geometry(), title = d->titleLabel()->geometry();
        EXPECT_TRUE(rtl ? ok.right() < title.left() : ok.left() > title.right());
    }
}

TEST(RenameDialogTest, TheConfirmButtonFollowsTheMinimumLength) {
    DialogHost host({1000, 700});
    struct {
        int minimum;
        // The cases sit on both sides of each limit. The minimum is inclusive: with 8, seven
        // characters leave the button disabled and eight enable it, and with 0 even an empty text
        // may be confirmed.
        const char* initial;
        bool enabled;
    } cases[] = {{0, "", true}, {1, "", false}, {1, "a", true}, {8, "1234567", false}, {8, "12345678", true}};
    for (const auto& c : cases) {
        auto* d = host.open<RenameDialog>(QString::fromUtf8(c.initial), QStringLiteral("t"), c.minimum, nullptr);
        EXPECT_EQ(d->confirmButton()->isEnabled(), c.enabled) << c.minimum << " '" << c.initial << "'";
        // The cases share one host, so the dialog is closed here to let the next case start from
        // an empty stack.
        host.stack().closeAll();
    }
    // Typing: seven characters leave it disabled, the eighth enables it.
    std::optional<QString> got;
    auto* d = host.open<RenameDialog>(mahal::test::engine().messages(), 
        QString(), QStringLiteral("Modem password"), 8, [&](const QString& t) { got = t; },
        RenameDialog::Options{.textDirection = Qt::LeftToRight});
    EXPECT_EQ(d->nameController()->layoutDirection(), Qt::LeftToRight);
    QTest::keyClicks(d->nameController(), QStringLiteral("abcdefg"));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    // Return goes to the field and not through the button, so a disabled button alone would not
    // prove that the short text is refused.
    QTest::keyClick(d->nameController(), Qt::Key_Return);  // refused while too short
    EXPECT_TRUE(d->isOpen());
    QTest::keyClicks(d->nameController(), QStringLiteral("h"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    // Going back from eight characters to seven must disable the button again: the length is
    // judged on every edit, in both directions.
    QTest::keyClick(d->nameController(), Qt::Key_Backspace);
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    QTest::keyClicks(d->nameController(), QStringLiteral("H"));
    QTest::keyClick(d->nameController(), Qt::Key_Return);
    // An empty optional is not equal to any string, so this also proves that the callback ran.
    EXPECT_EQ(got, QStringLiteral("abcdefgH"));
    EXPECT_FALSE(d->isOpen());
    // An empty text with a minimum of 0 is passed on.
    got.reset();
    d = host.open<RenameDialog>(QString(), QStringLiteral("t"), 0, [&](const QString& t) { got = t; });
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    // After the reset this cannot pass by accident: an optional holding an empty string differs
    // from one holding nothing, so the callback must have been called with the empty text.
    EXPECT_EQ(got, QString());
}

TEST(RenameDialogTest, ThePatternMayMatchAnywhereAndARefusalKeepsTheText) {
    // "ab123456" passes "[0-9]{6}$" because the match may start at its third character, while
    // "123456ab" fails because the six digits are not at the end. Without the "$" the digits may
    // stand in the middle, as in "x123456y". A pattern that must cover the whole text has to carry
    // its own "^" and "$".
    struct {
        const char* pattern;
        const char* text;
        bool accepted;
    } cases[] = {
        {"[0-9]{6}$", "12345", false},  {"[0-9]{6}$", "ab123456", true}, {"[0-9]{6}$", "123456ab", false},
        {"[0-9]{6}", "x123456y", true}, {"@", "me@example.org", true},   {"^09", "9123", false},
        {"[", "anything", false},  // a pattern that cannot match refuses rather than lets through
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.text);
        // A new host for each case keeps the snackbar of one refusal from being seen by a later
        // case that expects none.
        DialogHost host({1000, 700});
        std::optional<QString> got;
        auto* d = host.open<RenameDialog>(mahal::test::engine().messages(), 
            QString(), QStringLiteral("PIN"), 0, [&](const QString& t) { got = t; },
            RenameDialog::Options{.checkPattern = QRegularExpression(QString::fromUtf8(c.pattern))});
        // The minimum length is 0, so the confirm button is enabled for these texts and the
        // pattern alone decides.
        QTest::keyClicks(d->nameController(), QString::fromUtf8(c.text));
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        if (c.accepted) {
            EXPECT_EQ(got, QString::fromUtf8(c.text));
            EXPECT_FALSE(d->isOpen());
            EXPECT_EQ(host.app->snackbars().current(), nullptr);
        } else {
            EXPECT_FALSE(got);
            EXPECT_TRUE(d->isOpen());
            EXPECT_EQ(d->nameController()->text(), QString::fromUtf8(c.text));
            // The click went to the confirm button, yet the field must have the focus afterwards
            // so that the user can correct the text at once.
            EXPECT_TRUE(d->nameController()->hasFocus());
            SnackbarView* bar = host.app->snackbars().current();
            // The bar is dereferenced next, so a missing one has to end the test here.
            ASSERT_NE(bar, nullptr);
            // No patternRefusal was given, so the general error title and message are expected.
            EXPECT_EQ(bar->title(), QStringLiteral("خطا"));
            EXPECT_EQ(bar->message(), QStringLiteral("ورودی بصورت صحیح وارد نشده است"));
        }
    }
}

TEST(RenameDialogTest, TheTextIsReportedAsTypedAndClosingOtherwiseReportsNothing) {
    DialogHost host({1000, 700}, Language::En);
    std::optional<QString> got;
    // No stack has a depth of -1, so a callback that did not run cannot be taken for one that saw
    // the expected 0.
    int depthThen = -1;
    auto* d = host.open<RenameDialog>(QStringLiteral("  Lamp "), QStringLiteral("t"), 0, [&](const QString& t) {
        got = t;
        depthThen = host.stack().depth();
    });
    EXPECT_EQ(d->nameController()->layoutDirection(), Qt::RightToLeft);  // unless told otherwise
    // End drops any selection and puts the cursor after the trailing space, so the typed text is
    // appended. The result has two spaces before the 2: one from the starting text and one typed.
    QTest::keyClick(d->nameController(), Qt::Key_End);
    QTest::keyClicks(d->nameController(), QStringLiteral(" 2 "));
    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(got, QStringLiteral("  Lamp  2 "));
    // The dialog has left the stack before the callback runs, so a callback that opens another
    // dialog does not put it on top of this one.
    EXPECT_EQ(depthThen, 0);
    got.reset();
    d = host.open<RenameDialog>(QStringLiteral("x"), QStringLiteral("t"), 0, [&](const QString& t) { got = t; });
    // The close button and, below, Escape are tried one after the other with the same variable;
    // one check at the end covers both.
    QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    d = host.open<RenameDialog>(QStringLiteral("x"), QStringLiteral("t"), 0, [&](const QString& t) { got = t; });
    QTest::keyClick(d->nameController(), Qt::Key_Escape);
    EXPECT_FALSE(got);
    EXPECT_EQ(host.stack().depth(), 0);
}

TEST(RenameDialogTest, ANameEntryRefusesABlankTextInTheUsersLanguageAndStaysOpen) {
    struct {
        Language language;
        const char* message;
        const char* title;
    } languages[] = {{Language::Fa, "نام نمی تواند خالی باشد", "اخطار"},
                     {Language::En, "The name cannot be empty", "Warning"},
                     {Language::Ar, "لا يمكن أن يكون الاسم فارغًا", "تحذير"}};
    // Whitespace alone counts as blank, but the check does not change the text: " a " is accepted
    // and reported with both its spaces.
    struct {
        const char* typed;
        bool accepted;
    } texts[] = {{"", false}, {"   ", false}, {" \t ", false}, {" a ", true}, {"Hall", true}};
    for (const auto& l : languages) {
        DialogHost host({1000, 700}, l.language);
        for (const auto& c : texts) {
            SCOPED_TRACE(std::string(l.message) + " / '" + c.typed + "'");
            std::optional<QString> got;
            // The minimum length stays 0, so the refusal of a blank text comes from the options
            // that nameEntry() returns and not from the length rule.
            auto* d = host.open<RenameDialog>(
                mahal::test::engine().messages(), QStringLiteral("Lamp"), QStringLiteral("t"), 0,
                [&](const QString& t) { got = t; }, RenameDialog::nameEntry());
            // The starting name is deleted as a user would do it. For the case "" nothing is typed
            // afterwards, so Return meets a field that was emptied by hand.
            d->nameController()->selectAll();
            QTest::keyClick(d->nameController(), Qt::Key_Backspace);
            QTest::keyClicks(d->nameController(), QString::fromUtf8(c.typed));
            QTest::keyClick(d->nameController(), Qt::Key_Return);
            DialogHost::settle();
            if (c.accepted) {
                EXPECT_EQ(got, QString::fromUtf8(c.typed)) << "as typed, not trimmed";
                EXPECT_FALSE(d->isOpen());
            } else {
                EXPECT_FALSE(got);
                EXPECT_TRUE(d->isOpen());
                EXPECT_TRUE(d->nameController()->hasFocus());
                SnackbarView* bar = host.app->snackbars().current();
                ASSERT_NE(bar, nullptr);
                EXPECT_EQ(bar->title(), QString::fromUtf8(l.title));
                EXPECT_EQ(bar->message(), QString::fromUtf8(l.message));
                // The host is shared by the texts of one language, so the bar is closed here;
                // otherwise the next text could find this refusal and take it for its own.
                host.app->snackbars().close();
            }
            // A refused dialog is still open at this point and would lie under the one opened for
            // the next text.
            host.stack().closeAll();
            DialogHost::settle();
        }
    }
}

TEST(RenameDialogTest, ASecretIsMaskedAndWhatIsTypedReplacesItsStartingText) {
    DialogHost host({1000, 700}, Language::En);
    // However the field is reached: as the dialog opens, by a click inside
    // the text, by a double click, by the keyboard after a click elsewhere.
    enum class Reach { Opened, Click, DoubleClick, ClickThenEnd };
    for (const Reach reach : {Reach::Opened, Reach::Click, Reach::DoubleClick, Reach::ClickThenEnd}) {
        // A scoped enum cannot be streamed, so the trace shows its number, from 0 for Opened to 3
        // for ClickThenEnd.
        SCOPED_TRACE(int(reach));
        std::optional<QString> got;
        auto* d = host.open<RenameDialog>(
            mahal::test::engine().messages(), QStringLiteral("123456"), QStringLiteral("PIN"), 0,
            [&](const QString& t) { got = t; }, RenameDialog::Options{.secret = true});
        QLineEdit* field = d->nameController();
        EXPECT_EQ(field->echoMode(), QLineEdit::Password);
        // displayText() is what the field paints, while text() would still return the digits. The
        // starting text contains a 1, so an unmasked field would fail here.
        EXPECT_EQ(field->displayText().contains(QLatin1Char('1')), false) << "no digit in clear";
        // The replacement rests on this selection: what is typed into a line edit takes the place
        // of the selected text.
        EXPECT_EQ(field->selectedText(), QStringLiteral("123456"));
        // A plain click in a line edit drops the selection and places the cursor, which would mix
        // old and new digits behind the mask. The test therefore presses at a point well inside
        // the field.
        const QPoint inside(field->width() / 3, field->height() / 2);
        if (reach == Reach::Click) QTest::mouseClick(field, Qt::LeftButton, {}, inside);
        if (reach == Reach::DoubleClick) QTest::mouseDClick(field, Qt::LeftButton, {}, inside);
        if (reach == Reach::ClickThenEnd) {
            QTest::mouseClick(field, Qt::LeftButton, {}, inside);
            QTest::keyClick(field, Qt::Key_End);  // the user's own move is theirs
        }
        QTest::keyClicks(field, QStringLiteral("654321"));
        QTest::keyClick(field, Qt::Key_Return);
        // After End nothing is selected and the cursor stands behind the sixth digit, so the typed
        // digits are appended. In the other three cases the starting text must be gone completely.
        EXPECT_EQ(got, reach == Reach::ClickThenEnd ? QStringLiteral("123456654321") : QStringLiteral("654321"));
        host.stack().closeAll();
        DialogHost::settle();
    }
    // An empty secret starts empty; a later click places the cursor as usual.
    auto* d = host.open<RenameDialog>(mahal::test::engine().messages(), QString(), QStringLiteral("PIN"), 0, nullptr,
                                      RenameDialog::Options{.secret = true});
    // The masking comes from the option and does not depend on there being a starting text.
    EXPECT_EQ(d->nameController()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(d->nameController()->text().isEmpty());
}

TEST(RenameDialogTest, ACallersOwnRefusalOfAPatternIsSaidInstead) {
    DialogHost host({1000, 700}, Language::En);
    std::optional<QString> got;
    auto* d = host.open<RenameDialog>(mahal::test::engine().messages(), 
        QString(), QStringLiteral("PIN"), 0, [&](const QString& t) { got = t; },
        RenameDialog::Options{.checkPattern = QRegularExpression(QStringLiteral("^[0-9]{6}$")),
                              .patternRefusal = QStringLiteral("Six digits")});
    // Five digits are one short of the anchored pattern, while the minimum length of 0 would let
    // them pass.
    QTest::keyClicks(d->nameController(), QStringLiteral("12345"));
    QTest::keyClick(d->nameController(), Qt::Key_Return);
    EXPECT_FALSE(got);
    SnackbarView* bar = host.app->snackbars().current();
    ASSERT_NE(bar, nullptr);
    // With a refusal text of the caller's own the title is the warning in the host's language, not
    // the error title of the general refusal, and the message is shown word for word.
    EXPECT_EQ(bar->title(), QStringLiteral("Warning"));
    EXPECT_EQ(bar->message(), QStringLiteral("Six digits"));
}

}  // namespace
