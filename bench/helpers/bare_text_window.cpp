// A bare Qt window that paints the texts a program's first frame shows (a
// file of them, one a line: points, bold, text), in the program's face and
// sizes, right to left, one label each in a column: the fair floor of the
// start-up benchmark. Only Qt is linked; the face is registered from the
// same file the program embeds. Prints "content" once its first frame is
// painted, and ends.
//
//   bare_text_window <texts file>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QLabel>
#include <QTextStream>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {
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
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setLayoutDirection(Qt::RightToLeft);
    FirstFrame frame;
    app.installEventFilter(&frame);
    // The program's own face, as the build lays it out beside the benchmarks.
    const int id = QFontDatabase::addApplicationFont(QCoreApplication::applicationDirPath() +
                                                     QStringLiteral("/../src/fonts/NotoSansArabicUI-Regular.ttf"));
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    const QString family = families.isEmpty() ? QString() : families.first();
    QWidget w;
    auto* col = new QVBoxLayout(&w);
    col->addStretch(1);
    QFile f(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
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
