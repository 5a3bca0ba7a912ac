// A bare Qt window showing the splash page's texts (the product name, the
// version line) in the splash's font and sizes, right to left: the fair
// floor of the start-up benchmark. Only Qt is linked; the font is registered
// from the same file the program embeds. Prints "painted" after its first
// frame and ends.
#include "core/l10n/texts_shell.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {
class Window : public QWidget {
protected:
    bool event(QEvent* e) override {
        const bool r = QWidget::event(e);
        if (e->type() == QEvent::Paint && !done_) {
            done_ = true;
            std::puts("painted");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return r;
    }

private:
    bool done_ = false;
};

QLabel* label(const QString& text, const QString& family, int points, QWidget* parent) {
    auto* l = new QLabel(text, parent);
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
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
