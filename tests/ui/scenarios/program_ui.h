#pragma once
// What the program screens' tests press and look up, in one place for the
// files compiled together.
#include "ui/dialogs/dialog_host.h"

#include <QAbstractButton>
#include <QTest>

namespace mahal::test {

struct ProgramUi {
    // A click in the middle of a button.
    static void tap(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center()); }
    // The topmost dialog as D, once the events have run (null: another).
    template <class D>
    static D* top(DialogHost& host) {
        DialogHost::settle();
        return dynamic_cast<D*>(host.stack().top());
    }
};

}  // namespace mahal::test
