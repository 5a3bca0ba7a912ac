#include "ui/dialogs/mobile_pad_dialog.h"

#include "core/l10n/texts_pads.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/keypad.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr const ThemeMetrics& m = ThemeManager::metrics;
}

QSize MobilePadDialog::dialogSize(QSize) { return {500, 600}; }

MobilePadDialog::MobilePadDialog(std::function<void(const QString&)> result)
    : BaseDialogStructure({.portraitSize = dialogSize, .landscapeSize = dialogSize}), result_(std::move(result)) {
    setObjectName(QStringLiteral("mobilePadDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins(0, 0, 0, m.blockGap));
    instruction_ = page::plainLabel(AppLocalizations::current().text(texts::enterMobileNumber), content(),
                                    {.points = m.subtitlePt, .align = Qt::AlignCenter, .wrap = true,
                                     .margins = QMargins(m.gap, m.gap, m.gap, m.gap)});
    instruction_->setObjectName(QStringLiteral("instruction"));
    col->addWidget(instruction_);
    keypad_ = new Keypad([this](const QString& number) { returnResult(number); }, kLength, QStringLiteral("09"), t,
                         content());
    col->addWidget(keypad_, 1);
}

QWidget* MobilePadDialog::initialFocus() const { return keypad_; }

void MobilePadDialog::returnResult(const QString& number) {
    if (!isOpen() || !result_) return;
    result_(number);  // the dialog stays; the callback may close it
}

}  // namespace mahal
