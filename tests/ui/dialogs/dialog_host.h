#pragma once
// The application window at a given size and language with a page open, to
// open dialogs over as screens do; the language and direction go back to
// Persian when it goes.
#include "core/l10n/localization.h"
#include "support/world.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/shell/my_app.h"
#include "ui/context/router.h"
#include "support/world.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

namespace mahal::test {

// Types text as a keyboard of its script does: one key press and release
// per character, carrying the character (QTest's own helpers take Latin-1
// keys only).
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

class DialogHost {
public:
    // readStored: what the window reads as stored (its look, "isDark").
    explicit DialogHost(QSize size, Language language = Language::Fa,
                        std::function<std::optional<QString>(const QString&)> readStored = {}) {
        MyApp::Options o;
        o.engine = test::parts();
        o.readStored = std::move(readStored);
        app = std::make_unique<MyApp>(o);
        app->applyLanguage(language);
        app->router().offAllNamed(QStringLiteral("/dashboard"));
        app->resize(size);
        app->show();
        exposed = QTest::qWaitForWindowExposed(app.get());
        QApplication::processEvents();
    }
    ~DialogHost() {
        app.reset();
        AppLocalizations::setCurrent(Language::Fa);
        QApplication::setLayoutDirection(Qt::RightToLeft);
    }
    DialogHost(const DialogHost&) = delete;
    DialogHost& operator=(const DialogHost&) = delete;

    // The page dialogs are opened for.
    QWidget* page() const { return app->router().currentPage(); }
    DialogStack& stack() const { return app->dialogs(); }

    // Opens a D(args...) for the page and lets it lay out.
    template <class D, class... Args>
    D* open(Args&&... args) {
        D* d = openDialog<D>(page(), std::forward<Args>(args)...);
        settle();
        return d;
    }
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    std::unique_ptr<MyApp> app;
    bool exposed = false;
};

// A press and release at a point of a widget (its own coordinates).
inline void clickAt(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

}  // namespace mahal::test
