// A bare Qt window that paints the texts a program's first frame shows (a
// file of them, one a line: points, bold, text), in the program's face and
// sizes, right to left, one label each in a column: the fair floor of the
// start-up benchmark. Only Qt is linked; the face is registered from the
// same file the program embeds. Prints "content" once its first frame is
// painted, and ends.
//
//   bare_text_window <texts file>
#include "text_window.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return bare::textWindow(app, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString(), [] {});
}
