#pragma once
// A mobile number on the digit pad: "09" stands fixed and the nine digits
// after it are typed. Confirming reports the eleven digits and leaves the
// dialog open: the caller closes it (dismiss()) when it is done with the
// number, or keeps it while it asks for what follows.
#include "ui/dialogs/pad_dialog.h"

namespace mahal {

class MobilePadDialog : public PadDialog {
    Q_OBJECT
public:
    static constexpr int kLength = 11;

    explicit MobilePadDialog(std::function<void(const QString&)> result);

    // 500 × 600 in both orientations.
    static QSize dialogSize(QSize window);

private:
    void submitted(const QString& number) override;

    std::function<void(const QString&)> result_;
};

}  // namespace mahal
