// Renders of the dialog kit over a page, in Persian, English and Arabic at a
// desktop and a phone window, for people to look at.
#include "core/l10n/localization.h"
#include "support/screen_renders.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/dialogs/details_dialog.h"
#include "ui/dialogs/language_dialog.h"
#include "ui/dialogs/number_picker_dialog.h"
#include "ui/dialogs/persian_time_picker_dialog.h"
#include "ui/dialogs/picker_dialog.h"
#include "ui/dialogs/rename_dialog.h"
#include "ui/dialogs/slider_picker_dialog.h"
#include "ui/dialogs/two_buttons_dialog.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mahal;

namespace {

// Each render opens one dialog over the check-phone page.
class DialogScreens : public test::ScreenRenders {
protected:
    // Hides the base's renderAll of the same name, which is why the call below is qualified. The
    // opening function gets the page that owns the dialog and returns nothing, so success is
    // judged from the dialog stack.
    void renderAll(const char* what, const std::function<void(QWidget* page)>& opening)
    {
        test::ScreenRenders::renderAll("dialog", what, QStringLiteral("/checkPhone"), [&](MyApp& window) {
            opening(window.router().currentPage());
            test::settle();
            // Checked after the opening function and a settle, so a dialog that closed itself on
            // the way fails here too. The Rename tests rely on this. The name is printed because
            // one test makes several renders.
            ASSERT_GT(window.dialogs().depth(), 0) << what;
        });
    }
    static QString pick3(const char* fa, const char* en, const char* ar) { return inLanguage(fa, en, ar); }
};

TEST_F(DialogScreens, Confirmation) {
    renderAll("confirmation", [](QWidget* page) {
        // Here and in most tests below the callback is null: the dialog is opened to be drawn, not
        // answered. Texts given as literals also stay the same in the images of each language.
        openDialog<ConfirmationDialog>(page, QStringLiteral("Are you sure you want to delete the user?"), nullptr);
    });
    renderAll("confirmation_long", [](QWidget* page) {
        // The two literals join into one long question, to show how the dialog wraps its text.
        openDialog<ConfirmationDialog>(
            page,
            QStringLiteral("آیا از حذف این کاربر و همه کدهای مهمانی که برای او ساخته شده است اطمینان دارید؟ "
                           "این کار بازگشت ندارد."),
            nullptr);
    });
}

TEST_F(DialogScreens, Details) {
    renderAll("details", [](QWidget* page) {
        openDialog<DetailsDialog>(
            page, QStringLiteral("اخطار"),
            QStringLiteral("شما اجازه دسترسی به ساختمان را ندارید. لطفا با پشتیبانی تماس بگیرید"));
    });
}

TEST_F(DialogScreens, TwoButtons) {
    renderAll("twobuttons", [this](QWidget* page) {
        // The question and the first button are fixed Persian, while the second button follows the
        // language, so the English and Arabic images show mixed scripts side by side.
        openDialog<TwoButtonsDialog>(page, QStringLiteral("آیا همین مرحله را ذخیره می کنید یا ادامه می دهید؟"),
                                     QStringLiteral("ذخیره"), pick3("ادامه", "Continue", "يكمل"), nullptr);
    });
}

TEST_F(DialogScreens, Pickers) {
    renderAll("picker", [](QWidget* page) {
        std::vector<NameValue> v{{0, QStringLiteral("Alarm never off")}};
        // Adds eight rows after the "never" row, nine in all; n = 5 gives the value 5 with the
        // text "5 Minute".
        for (int n : {1, 2, 3, 5, 10, 15, 20, 30}) v.push_back({n, QStringLiteral("%1 Minute").arg(n)});
        // The picker works on values of a chosen type and asks this function for the text of each
        // row.
        openDialog<PickerDialog<NameValue>>(
            page, QStringLiteral("Alarm off after"), v, [](const NameValue& n) { return n.name; }, nullptr);
    });
    renderAll("language", [](QWidget* page) { openDialog<LanguageDialog>(page, nullptr); });
    renderAll("numberpicker", [](QWidget* page) {
        // The start value comes first, then the lowest and the highest: 3 within 1 to 10. The
        // slider pickers below take theirs in the same order.
        openDialog<NumberPickerDialog>(page, QStringLiteral("تعداد دفعات استارت"), 3, 1, 10, nullptr);
    });
    renderAll("sliderpicker", [](QWidget* page) {
        openDialog<SliderPickerDialog>(page, QStringLiteral("light intensity at the time of absence"), 40, 0, 100,
                                       nullptr);
    });
    renderAll("sliderpicker_lux", [](QWidget* page) {
        // A range that crosses zero: -6 lies 14 steps above the low end of a span of 40, so the
        // handle belongs at 35 percent.
        openDialog<SliderPickerDialog>(page, QStringLiteral("Lux calibration"), -6, -20, 20, nullptr);
    });
}

TEST_F(DialogScreens, Rename) {
    renderAll("rename", [](QWidget* page) {
        openDialog<RenameDialog>(page, QStringLiteral("چراغ پذیرایی"), QStringLiteral("نام آیتم را وارد کنید"), 0,
                                 nullptr);
    });
    renderAll("rename_refused", [](QWidget* page) {
        // The pattern asks for six digits and "12345" has five, so confirming must be refused.
        auto* d = openDialog<RenameDialog>(
            page, mahal::test::engine().messages(), QStringLiteral("12345"), QStringLiteral("Bluetooth PIN"), 0,
            nullptr,
            RenameDialog::Options{.checkPattern = QRegularExpression("[0-9]{6}$"), .textDirection = Qt::LeftToRight});
        // The click has to leave the dialog open: if the text were accepted and the dialog closed,
        // the depth check in renderAll would fail.
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
    renderAll("rename_blank", [](QWidget* page) {
        // Three spaces under the nameEntry options: the text is not empty but blank, and the
        // confirm click must again leave the dialog standing.
        auto* d =
            openDialog<RenameDialog>(page, mahal::test::engine().messages(), QStringLiteral("   "),
                                     QStringLiteral("نام آیتم را وارد کنید"), 0, nullptr, RenameDialog::nameEntry());
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
}

TEST_F(DialogScreens, TimePicker) {
    renderAll("timepicker", [](QWidget* page) {
        // 90000 milliseconds are 1 minute and 30 seconds.
        openDialog<PersianTimePickerDialog>(page, nullptr, std::make_shared<Time>(Time::fromMilliseconds(90000)));
    });
    renderAll("timepicker_full", [](QWidget* page) {
        Time t;
        t.day = 2;
        t.h = 5;
        t.m = 30;
        t.s = 15;
        t.ms = 240;
        // Has to follow the field assignments, as it works from them. 2 days, 5 hours, 30 minutes,
        // 15 seconds and 240 milliseconds come to 192,615,240 ms.
        t.convertToMilliseconds();
        // Both options are switched on because this time has a day and a millisecond part; the
        // render above shows the picker without them.
        openDialog<PersianTimePickerDialog>(page, nullptr, std::make_shared<Time>(t),
                                            PersianTimePickerDialog::Options{.hasDay = true, .hasMilliSecond = true});
    });
}

}  // namespace
