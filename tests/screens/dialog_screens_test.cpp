// Renders of the dialog kit over a page, in Persian, English and Arabic at a
// desktop and a phone window, for people to look at.
#include "core/l10n/localization.h"
#include "support/fake_login.h"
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
#include "ui/shell/router.h"
#include "ui/shell/snackbar_host.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace mahal;

namespace {

struct Lang {
    const char* code;
    Language language;
};
const Lang kLangs[] = {{"fa", Language::Fa}, {"en", Language::En}, {"ar", Language::Ar}};
const QSize kSizes[] = {{1024, 700}, {480, 800}};

QString outDir() {
    const QString d = qEnvironmentVariable("MAHAL_SCREENS_DIR", QStringLiteral(MAHAL_SCREENS_DIR));
    QDir().mkpath(d);
    return d;
}

void settle() {
    QApplication::processEvents();
    QApplication::processEvents();
}

class DialogScreens : public ::testing::Test {
protected:
    void TearDown() override {
        app.reset();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    // Renders what opening does over the check-phone page, in every language
    // and size.
    void renderAll(const char* what, const std::function<void(QWidget* page)>& opening) {
        for (const Lang& l : kLangs)
            for (QSize s : kSizes) {
                MyApp::Options o;
                o.login = &login;
                o.openUrl = [](const QUrl&) {};
                app = std::make_unique<MyApp>(o);
                app->applyLanguage(l.language);
                app->resize(s);
                app->router().offAllNamed(QStringLiteral("/checkPhone"));
                app->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
                settle();
                opening(app->router().currentPage());
                settle();
                // A snackbar slides in: show it where it comes to rest.
                if (SnackbarView* bar = app->snackbars().current())
                    for (QAbstractAnimation* a : bar->findChildren<QAbstractAnimation*>())
                        a->setCurrentTime(a->duration());
                ASSERT_GT(app->dialogs().depth(), 0) << what;
                const QImage img = app->grab().toImage();
                ASSERT_FALSE(img.isNull());
                const QString name = QStringLiteral("dialog_%1_%2_%3x%4")
                                         .arg(QLatin1String(what), QLatin1String(l.code))
                                         .arg(s.width())
                                         .arg(s.height());
                ASSERT_TRUE(img.save(outDir() + u'/' + name + QStringLiteral(".png")));
                app.reset();
            }
    }
    QString pick3(const char* fa, const char* en, const char* ar) {
        return mahal::pick(Tr{fa, en, ar}, AppLocalizations::current().language());
    }
    test::FakeLogin login;
    std::unique_ptr<MyApp> app;
};

TEST_F(DialogScreens, Confirmation) {
    renderAll("confirmation", [](QWidget* page) {
        openDialog<ConfirmationDialog>(page, QStringLiteral("Are you sure you want to delete the user?"), nullptr);
    });
    renderAll("confirmation_long", [](QWidget* page) {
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
        openDialog<TwoButtonsDialog>(page, QStringLiteral("آیا همین مرحله را ذخیره می کنید یا ادامه می دهید؟"),
                                     QStringLiteral("ذخیره"), pick3("ادامه", "Continue", "يكمل"), nullptr);
    });
}

TEST_F(DialogScreens, Pickers) {
    renderAll("picker", [](QWidget* page) {
        std::vector<NameValue> v{{0, QStringLiteral("Alarm never off")}};
        for (int n : {1, 2, 3, 5, 10, 15, 20, 30}) v.push_back({n, QStringLiteral("%1 Minute").arg(n)});
        openDialog<PickerDialog<NameValue>>(
            page, QStringLiteral("Alarm off after"), v, [](const NameValue& n) { return n.name; }, nullptr);
    });
    renderAll("language", [](QWidget* page) { openDialog<LanguageDialog>(page, nullptr); });
    renderAll("numberpicker", [](QWidget* page) {
        openDialog<NumberPickerDialog>(page, QStringLiteral("تعداد دفعات استارت"), 3, 1, 10, nullptr);
    });
    renderAll("sliderpicker", [](QWidget* page) {
        openDialog<SliderPickerDialog>(page, QStringLiteral("light intensity at the time of absence"), 40, 0, 100,
                                       nullptr);
    });
    renderAll("sliderpicker_lux", [](QWidget* page) {
        openDialog<SliderPickerDialog>(page, QStringLiteral("Lux calibration"), -6, -20, 20, nullptr);
    });
}

TEST_F(DialogScreens, Rename) {
    renderAll("rename", [](QWidget* page) {
        openDialog<RenameDialog>(page, QStringLiteral("چراغ پذیرایی"), QStringLiteral("نام آیتم را وارد کنید"), 0,
                                 nullptr);
    });
    renderAll("rename_refused", [](QWidget* page) {
        auto* d = openDialog<RenameDialog>(
            page, QStringLiteral("12345"), QStringLiteral("Bluetooth PIN"), 0, nullptr,
            RenameDialog::Options{.checkPattern = QRegularExpression("[0-9]{6}$"), .textDirection = Qt::LeftToRight});
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    });
}

TEST_F(DialogScreens, TimePicker) {
    renderAll("timepicker", [](QWidget* page) {
        openDialog<PersianTimePickerDialog>(page, nullptr, std::make_shared<Time>(Time::fromMilliseconds(90000)));
    });
    renderAll("timepicker_full", [](QWidget* page) {
        Time t;
        t.day = 2;
        t.h = 5;
        t.m = 30;
        t.s = 15;
        t.ms = 240;
        t.convertToMilliseconds();
        openDialog<PersianTimePickerDialog>(page, nullptr, std::make_shared<Time>(t),
                                            PersianTimePickerDialog::Options{.hasDay = true, .hasMilliSecond = true});
    });
}

}  // namespace
