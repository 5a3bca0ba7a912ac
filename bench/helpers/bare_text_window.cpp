// A bare Qt window showing the splash page's texts (the product name, the
// version line) in the splash's font and sizes, right to left: the fair
// floor of the start-up benchmark. Only Qt is linked; the font is registered
// from the same file the program embeds. Like the splash, its texts are
// hidden for the first second (each in an opacity effect at 0, which paints
// nothing), then fade in. Prints "painted" after its first frame (blank),
// "content" after the first frame that paints a text, and ends.
#include "core/l10n/texts_shell.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>

namespace {
void say(const char* what) {
    std::puts(what);
    std::fflush(stdout);
}

class Window : public QWidget {
protected:
    bool event(QEvent* e) override {
        const bool r = QWidget::event(e);
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            say("painted");
        }
        return r;
    }

private:
    bool done_ = false;
};

// A text that says "content" the first time it is painted, and ends the program.
class Text : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* e) override {
        QLabel::paintEvent(e);
        static bool done = false;
        if (done) return;
        done = true;
        say("content");
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
    }
};

QLabel* label(const QString& text, const QString& family, int points, QWidget* parent) {
    auto* l = new Text(text, parent);
    QFont f(family);
    f.setPointSize(points);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    // The program's own face, as the build lays it out beside the benchmarks.
    const int id = QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/../src/fonts/NotoSansArabicUI-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QString() : families.first();
    Window w;
    auto* col = new QVBoxLayout(&w);
    col->addStretch(1);
    col->addWidget(label(QStringLiteral("Corvello"), family, 30, &w), 0, Qt::AlignHCenter);
    col->addWidget(label(QString::fromUtf8(mahal::texts::productName.fa), family, 25, &w), 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    row->addWidget(label(QString::fromUtf8(mahal::texts::versionWord.fa) + u' ', family, 18, &w));
    row->addWidget(label(QStringLiteral(MAHAL_VERSION), family, 16, &w));
    col->addLayout(row);
    col->addStretch(1);
    // Hidden for a second, then fading in as the splash's texts do.
    QParallelAnimationGroup fadeIn;
    const int fadeMs[] = {500, 750, 950, 950};
    int i = 0;
    for (QLabel* l : w.findChildren<QLabel*>()) {
        auto* fade = new QGraphicsOpacityEffect(l);
        fade->setOpacity(0.0);
        l->setGraphicsEffect(fade);
        auto* a = new QPropertyAnimation(fade, "opacity", &fadeIn);
        a->setDuration(fadeMs[std::min(i++, 3)]);
        a->setStartValue(0.0);
        a->setEndValue(1.0);
        fadeIn.addAnimation(a);
    }
    QTimer::singleShot(1000, &fadeIn, [&fadeIn] { fadeIn.start(); });
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
