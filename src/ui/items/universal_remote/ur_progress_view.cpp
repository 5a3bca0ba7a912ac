/*
 * Shows the send progress of one remote transmitter as a spinner, a check mark or a warning, of
 * which at most one is visible. The three widgets are made once, and showProgress() switches
 * between them at the start and on each progressChanged signal.
 */
#include "ui/items/universal_remote/ur_progress_view.h"

#include "model/items/universal_remote/universal_remote.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/images/line_icons.h"

#include <QHBoxLayout>
#include <QLabel>

namespace mahal {

namespace {
constexpr int kBox = 20;
constexpr int kSide = 10;
}  // namespace

URProgressView::URProgressView(UniversalRemote* item, QWidget* parent) : QWidget(parent), item_(item) {
    setObjectName(QStringLiteral("remoteProgress"));
    // Room for a single symbol, 20 + 2 * 10 = 40 wide. That is enough for three widgets in the row
    // because a hidden widget takes no space in a layout.
    setFixedSize(kBox + 2 * kSide, kBox);
    const ThemeManager& t = DialogOverlay::theme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(kSide, 0, kSide, 0);
    spinner_ = new BusyIndicator(ThemeManager::metrics.busyInline, t.textColor, this);
    spinner_->setFixedSize(kBox, kBox);
    auto symbol = [&](LineIcon icon, const QColor& c, const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(name));
        l->setFixedSize(kBox, kBox);
        l->setPixmap(lineIcon(icon, c, kBox).pixmap(kBox, kBox));
        return l;
    };
    check_ = symbol(LineIcon::check, t.textColor, "progressCheck");
    warning_ = symbol(LineIcon::error, t.cancelBadge, "progressWarning");
    for (QWidget* w : {static_cast<QWidget*>(spinner_), static_cast<QWidget*>(check_), static_cast<QWidget*>(warning_)})
        row->addWidget(w);
    if (item) connect(item, &UniversalRemote::progressChanged, this, [this](int p) { showProgress(p); });
    // The signal tells only of later changes, so the present state is read here; without an item
    // it is 0.
    showProgress(item ? item->progress : 0);
}

void URProgressView::showProgress(int progress) {
    shown_ = progress;
    // A value that matches none of the three states hides all the symbols.
    spinner_->setVisible(progress == UniversalRemote::Sent);
    check_->setVisible(progress == UniversalRemote::Confirmed);
    warning_->setVisible(progress == UniversalRemote::Unconfirmed);
}

}  // namespace mahal
