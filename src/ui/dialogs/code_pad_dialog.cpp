#include "ui/dialogs/code_pad_dialog.h"

#include "core/l10n/texts_pads.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/keypad.h"

#include <QLabel>
#include <QVBoxLayout>

namespace mahal {

namespace {
constexpr const ThemeMetrics& m = ThemeManager::metrics;
}

QSize CodePadDialog::dialogSize(QSize) { return {400, 600}; }

CodePadDialog::CodePadDialog(std::function<void(const QString&)> result, int length, std::optional<QString> title)
    : BaseDialogStructure({.portraitSize = dialogSize, .landscapeSize = dialogSize}), result_(std::move(result)) {
    setObjectName(QStringLiteral("codePadDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), 0, QMargins(0, 0, 0, m.blockGap));
    instruction_ = page::plainLabel(title.value_or(AppLocalizations::current().text(texts::enterSentCode)),
                                    content(),
                                    {.points = m.subtitlePt, .align = Qt::AlignCenter, .wrap = true,
                                     .margins = QMargins(m.gap, m.gap, m.gap, m.gap)});
    instruction_->setObjectName(QStringLiteral("instruction"));
    col->addWidget(instruction_);
    // One blank holds the line's height until the first digit.
    keypad_ = new Keypad([this](const QString& code) { returnResult(code); }, length, QStringLiteral(" "), t,
                         content());
    col->addWidget(keypad_, 1);
}

QWidget* CodePadDialog::initialFocus() const { return keypad_; }

void CodePadDialog::returnResult(const QString& code) {
    closeThen([result = result_, code] {
        if (result) result(code);
    });
}

}  // namespace mahal
