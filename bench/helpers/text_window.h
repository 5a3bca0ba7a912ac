#pragma once
// The bare window of the start-up floors: the texts of a program's first
// frame (a file of them, one a line: points, bold, text), in the program's
// face and sizes, right to left, one label each in a column. Only Qt is
// used; the face is registered from the same file the program embeds.
// Prints "content" once its first frame is painted, and ends the loop.
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace bare {

// The first paint of a text: once that frame is done, say so and end.
class FirstFrame : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (done_ || e->type() != QEvent::Paint || !qobject_cast<QLabel*>(o)) return false;
        done_ = true;
        QMetaObject::invokeMethod(qApp, [] {
            std::puts("content");
            std::fflush(stdout);
            QCoreApplication::quit();
        }, Qt::QueuedConnection);
        return false;
    }

private:
    bool done_ = false;
};

// Runs the window of textsFile to its first frame; before runs first, once
// the application is made (the work a floor adds).
template <typename Before>
int textWindow(QApplication& app, const QString& textsFile, Before before) {
    QApplication::setLayoutDirection(Qt::RightToLeft);
    FirstFrame frame;
    app.installEventFilter(&frame);
    before();
    // The program's own face, as the build lays it out beside the benchmarks.
    const int id = QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/../src/fonts/NotoSansArabicUI-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QString() : families.first();
    QWidget w;
    auto* col = new QVBoxLayout(&w);
    col->addStretch(1);
    QFile f(textsFile);
    if (f.open(QIODevice::ReadOnly)) {
        QTextStream in(&f);
        while (!in.atEnd()) {
            const QStringList parts = in.readLine().split(u'\t');
            if (parts.size() < 3) continue;
            auto* l = new QLabel(parts.mid(2).join(u'\t'), &w);
            QFont font(family);
            font.setPointSizeF(parts[0].toDouble());
            font.setBold(parts[1] == QLatin1String("1"));
            l->setFont(font);
            l->setAlignment(Qt::AlignCenter);
            col->addWidget(l, 0, Qt::AlignHCenter);
        }
    }
    col->addStretch(1);
    w.resize(1024, 700);
    w.show();
    return app.exec();
}

}  // namespace bare
