// The digit pad, driven by its buttons and by the keyboard: the required
// length, the fixed prefix, the placeholder blank, the submit button, and
// which keys it takes and which it leaves to the widgets behind it.
#include "ui/theme/theme_manager.h"
#include "ui/widgets/fit_text.h"
#include "ui/widgets/keypad.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <vector>

using namespace mahal;

namespace {

// A pad inside a window that records the keys the pad leaves to it.
class Host : public QWidget {
public:
    Host(int length, const QString& prefix) {
        auto* col = new QVBoxLayout(this);
        pad = new Keypad([this](const QString& t) { submitted.push_back(t); }, length, prefix,
                         ThemeManager::orDefault(nullptr), this);
        col->addWidget(pad);
        resize(400, 520);
        show();
        exposed = QTest::qWaitForWindowExposed(this);
    }
    void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    void digits(const char* s) {
        for (const char* c = s; *c; ++c) tap(pad->digitButton(*c - '0'));
    }
    // Sends a key press to the pad as the keyboard does; true when the pad
    // took it.
    bool key(int k, const QString& text = {}) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
        QApplication::sendEvent(pad, &e);
        if (!e.isAccepted()) ++leftToUs;
        return e.isAccepted();
    }
    QString shown() const { return pad->display()->text(); }

    Keypad* pad;
    std::vector<QString> submitted;
    int leftToUs = 0;
    bool exposed = false;
};

TEST(KeypadTest, MobileNumberKeepsItsPrefixAndStopsAtElevenDigits) {
    Host h(11, QStringLiteral("09"));
    ASSERT_TRUE(h.exposed);
    EXPECT_EQ(h.pad->text(), QStringLiteral("09"));
    EXPECT_EQ(h.shown(), QStringLiteral("09"));
    EXPECT_FALSE(h.pad->submitButton()->isVisible());
    h.digits("12345678");
    EXPECT_FALSE(h.pad->isComplete());
    EXPECT_FALSE(h.pad->submitButton()->isVisible());
    h.digits("9");
    EXPECT_EQ(h.pad->text(), QStringLiteral("09123456789"));
    EXPECT_TRUE(h.pad->isComplete());
    EXPECT_TRUE(h.pad->submitButton()->isVisible());
    h.digits("0");  // a further digit is ignored
    EXPECT_EQ(h.pad->text(), QStringLiteral("09123456789"));
    h.tap(h.pad->submitButton());
    ASSERT_EQ(h.submitted.size(), 1u);
    EXPECT_EQ(h.submitted[0], QStringLiteral("09123456789"));
    // Delete goes back to "09" and no further.
    for (int i = 0; i < 15; ++i) h.tap(h.pad->deleteButton());
    EXPECT_EQ(h.pad->text(), QStringLiteral("09"));
    EXPECT_EQ(h.shown(), QStringLiteral("09"));
    EXPECT_FALSE(h.pad->submitButton()->isVisible());
}

TEST(KeypadTest, TheHiddenSubmitButtonKeepsItsPlace) {
    Host h(4, QString());
    const QRect zero = h.pad->digitButton(0)->geometry();
    const QRect del = h.pad->deleteButton()->geometry();
    h.digits("1234");
    EXPECT_TRUE(h.pad->submitButton()->isVisible());
    EXPECT_EQ(h.pad->digitButton(0)->geometry(), zero);
    EXPECT_EQ(h.pad->deleteButton()->geometry(), del);
    // Laid out like a phone's pad, left to right, whatever the direction.
    h.setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_LT(h.pad->digitButton(1)->geometry().left(), h.pad->digitButton(3)->geometry().left());
    EXPECT_LT(h.pad->submitButton()->geometry().left(), h.pad->deleteButton()->geometry().left());
    EXPECT_EQ(h.pad->digitButton(1)->size(), QSize(72, 72));
}

// A code pad's blank is a placeholder, not a prefix: every digit typed can
// be deleted again, the first one too.
TEST(KeypadTest, EveryDigitOfACodeCanBeDeleted) {
    struct {
        const char* prefix;
        int length;
        const char* typed;
        int deletes;
        const char* left;
    } cases[] = {
        {" ", 5, "7", 1, ""},       {" ", 5, "739", 1, "73"}, {" ", 5, "739", 3, ""},
        {"", 4, "1", 1, ""},        {"", 4, "12", 5, ""},     {"09", 11, "1", 4, "09"},
        {" ", 5, "", 1, " "},  // nothing typed: the placeholder stays
    };
    for (const auto& c : cases) {
        Host h(c.length, QString::fromLatin1(c.prefix));
        h.digits(c.typed);
        for (int i = 0; i < c.deletes; ++i) h.tap(h.pad->deleteButton());
        EXPECT_EQ(h.pad->text(), QString::fromLatin1(c.left)) << "'" << c.prefix << "' " << c.typed;
    }
    // After the only digit is gone the next one starts the text again.
    Host h(5, QStringLiteral(" "));
    h.digits("4");
    EXPECT_EQ(h.pad->text(), QStringLiteral("4"));  // the blank went with the first digit
    h.tap(h.pad->deleteButton());
    h.digits("86");
    EXPECT_EQ(h.pad->text(), QStringLiteral("86"));
    EXPECT_EQ(h.pad->protectedPrefix(), QString());
}

TEST(KeypadTest, AFiveDigitCodeCompletesAtTheFifthAndTakesNoSixth) {
    Host h(5, QStringLiteral(" "));
    h.digits("1234");
    EXPECT_FALSE(h.pad->submitButton()->isVisible());
    h.digits("5");
    EXPECT_TRUE(h.pad->submitButton()->isVisible());
    h.digits("6");
    EXPECT_EQ(h.pad->text(), QStringLiteral("12345"));
}

TEST(KeypadTest, TheKeyboardTypesDeletesAndSubmits) {
    Host h(4, QString());
    EXPECT_TRUE(h.pad->hasFocus());  // taken when shown
    EXPECT_EQ(h.pad->text(), QStringLiteral(" "));
    // Through the real key path: QTest sends to the focused pad.
    QTest::keyClicks(h.pad, QStringLiteral("12"));
    EXPECT_EQ(h.pad->text(), QStringLiteral("12"));
    // Enter on an incomplete text does nothing and is left to others.
    EXPECT_FALSE(h.key(Qt::Key_Return, QStringLiteral("\r")));
    EXPECT_FALSE(h.key(Qt::Key_Enter, QStringLiteral("\r")));
    EXPECT_TRUE(h.submitted.empty());
    // Letters and other keys are left to others and change nothing.
    EXPECT_FALSE(h.key(Qt::Key_A, QStringLiteral("a")));
    EXPECT_FALSE(h.key(Qt::Key_Space, QStringLiteral(" ")));
    EXPECT_FALSE(h.key(Qt::Key_Escape));
    EXPECT_EQ(h.pad->text(), QStringLiteral("12"));
    // Backspace and Delete delete, and are taken.
    EXPECT_TRUE(h.key(Qt::Key_Backspace));
    EXPECT_TRUE(h.key(Qt::Key_Delete));
    EXPECT_EQ(h.pad->text(), QString());
    EXPECT_TRUE(h.key(Qt::Key_Backspace));  // nothing left: still taken
    // Persian and Arabic-Indic digits count as digits, typed as ASCII ones.
    EXPECT_TRUE(h.key(Qt::Key_unknown, QStringLiteral("۱")));   // U+06F1
    EXPECT_TRUE(h.key(Qt::Key_unknown, QStringLiteral("٢")));   // U+0662
    EXPECT_TRUE(h.key(Qt::Key_3, QStringLiteral("3")));
    EXPECT_TRUE(h.key(Qt::Key_unknown, QStringLiteral("۹")));
    EXPECT_EQ(h.pad->text(), QStringLiteral("1239"));
    // A non-decimal digit-like sign is not a digit.
    EXPECT_FALSE(h.key(Qt::Key_unknown, QStringLiteral("²")));
    // Enter on the complete text submits and is taken.
    EXPECT_TRUE(h.key(Qt::Key_Return, QStringLiteral("\r")));
    ASSERT_EQ(h.submitted.size(), 1u);
    EXPECT_EQ(h.submitted[0], QStringLiteral("1239"));
    EXPECT_EQ(h.leftToUs, 6);
}

TEST(KeypadTest, ResetForgetsWhatWasTyped) {
    Host h(11, QStringLiteral("09"));
    h.digits("123");
    h.pad->reset();
    EXPECT_EQ(h.pad->text(), QStringLiteral("09"));
    EXPECT_EQ(h.shown(), QStringLiteral("09"));
}

}  // namespace
