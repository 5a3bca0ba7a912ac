// A bare Qt window program: prints "painted" after its first frame (which is
// all it has: "content" at once too) and ends. The old baseline of the
// start-up benchmark.
#include <QApplication>
#include <QEvent>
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
            std::puts("content");
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return r;
    }

private:
    bool done_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Window w;
    w.resize(1024, 700);
    w.show();
    return app.exec();
}
