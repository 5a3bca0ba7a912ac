// The common part of every screen render: the three languages, the desktop and
// the phone window, the program's window opened at a route, and the picture
// saved under the renders folder as <prefix>_<what>_<lang>_<width>x<height>.png.
//
//     class MyScreens : public test::ScreenRenders {};
//     TEST_F(MyScreens, Something) {
//         renderAll("page", "something", "/checkPhone", [](MyApp& app) { ... });
//     }
//
// or, for a sequence of pictures per window, forEachWindow() with save().
#pragma once

#include "core/l10n/localization.h"
#include "support/fake_login.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "ui/shell/snackbar_host.h"
#include "support/test_paths.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QAbstractAnimation>
#include <QApplication>
#include <QDir>
#include <QTest>

#include <functional>
#include <memory>

namespace mahal::test {

struct RenderLanguage {
    const char* code;
    Language language;
};
inline const RenderLanguage kRenderLanguages[] = {{"fa", Language::Fa}, {"en", Language::En}, {"ar", Language::Ar}};
// The desktop window and the phone-sized one.
inline const QSize kRenderSizes[] = {{1024, 700}, {480, 800}};

inline QString rendersFolder()
{
    const QString d = qEnvironmentVariable("MAHAL_SCREENS_DIR", defaultScreensDir());
    QDir().mkpath(d);
    return d;
}

inline void settle()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

class ScreenRenders : public ::testing::Test {
protected:
    void TearDown() override
    {
        app.reset();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }

    // Opens the program's window in a language and size, at a route (none:
    // the window as it starts).
    void openApp(const RenderLanguage& lang, QSize size, const QString& route = {})
    {
        MyApp::Options o;
        o.engine = test::parts();
        o.login = &login;
        o.openUrl = [](const QUrl&) {};
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(lang.language);
        app->resize(size);
        app->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(app.get()));
        if (!route.isEmpty())
            app->router().offAllNamed(route);
        settle();
        current = {lang, size};
    }

    // Runs body once per language and window size, with the window open at
    // route; the window is closed after each.
    void forEachWindow(const QString& route, const std::function<void()>& body)
    {
        for (const RenderLanguage& l : kRenderLanguages)
            for (QSize s : kRenderSizes) {
                openApp(l, s, route);
                if (::testing::Test::HasFatalFailure())
                    return;
                body();
                app.reset();
                if (::testing::Test::HasFatalFailure())
                    return;
            }
    }

    // Saves the window as it is now under prefix_what for the current
    // language and size; snackbars are shown where they come to rest.
    void save(const char* prefix, const char* what)
    {
        settle();
        if (SnackbarView* bar = app->snackbars().current())
            for (QAbstractAnimation* a : bar->findChildren<QAbstractAnimation*>())
                a->setCurrentTime(a->duration());
        QApplication::processEvents();
        const QImage img = app->grab().toImage();
        ASSERT_FALSE(img.isNull());
        const QString name = QStringLiteral("%1_%2_%3_%4x%5")
                                 .arg(QLatin1String(prefix), QLatin1String(what), QLatin1String(current.lang.code))
                                 .arg(current.size.width())
                                 .arg(current.size.height());
        ASSERT_TRUE(img.save(rendersFolder() + u'/' + name + QStringLiteral(".png")));
    }

    // One picture per window: what opening does, over the page at route.
    void renderAll(const char* prefix, const char* what, const QString& route,
                   const std::function<void(MyApp&)>& opening)
    {
        forEachWindow(route, [&] {
            opening(*app);
            save(prefix, what);
        });
    }

    // A text in the language of the window now open.
    static QString inLanguage(const char* fa, const char* en, const char* ar)
    {
        return mahal::pick(Tr{fa, en, ar}, AppLocalizations::current().language());
    }

    FakeLogin login;
    std::unique_ptr<MyApp> app;
    struct {
        RenderLanguage lang{kRenderLanguages[0]};
        QSize size;
    } current;
};

}  // namespace mahal::test
