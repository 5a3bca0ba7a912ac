/*
 * Edits a private copy of a colour, the one piece of state that the sliders, the preview and the
 * Ok button share. Each slider writes its own channel into the copy and refreshes the preview from
 * it; Ok reads the copy and passes it on as the dialog closes.
 */
#include "ui/dialogs/color_picker_dialog.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_rgb.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/color_channel_slider.h"
#include "ui/widgets/color_swatch.h"

#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

namespace {
using theme_metrics::m;
using l10n_short::say;
constexpr int kPreview = 150;
}  // namespace

QSize ColorPickerDialog::dialogSize(QSize) { return {300, 500}; }

ColorPickerDialog::ColorPickerDialog(const QColor& colour, std::function<void(const QColor&)> onChosen)
    : BaseDialogStructure({.title = say(texts::colorPickerTitle), .portraitSize = dialogSize,
                           .landscapeSize = dialogSize}),
      colour_(colour) {
    setObjectName(QStringLiteral("colorPickerDialog"));
    const ThemeManager& t = theme();
    auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
    preview_ = new ColorSwatch(colour_, -1, t, content());
    preview_->setFixedSize(kPreview, kPreview);
    col->addWidget(preview_, 0, Qt::AlignHCenter);
    using Channel = ColorChannelSlider::Channel;
    const Channel channels[] = {Channel::Red, Channel::Green, Channel::Blue};
    const int start[] = {colour_.red(), colour_.green(), colour_.blue()};
    // The index ties together a channel, its starting value and its place in sliders_, so the
    // order red, green, blue must match in both arrays and in the tests on i.
    for (int i = 0; i < 3; ++i) {
        auto* s = new ColorChannelSlider(channels[i], start[i], t, content());
        sliders_[std::size_t(i)] = s;
        col->addWidget(s);
        connect(s, &ColorChannelSlider::moved, this, [this, i](double v) {
            // The slider reports a double: 127.4 becomes 127 and 127.5 becomes 128.
            const int value = int(std::lround(v));
            if (i == 0) colour_.setRed(value);
            if (i == 1) colour_.setGreen(value);
            if (i == 2) colour_.setBlue(value);
            preview_->setColour(colour_);
        });
    }
    col->addStretch(1);
    ok_ = page::primaryButton(t, say(texts::dialogOk), content());
    ok_->setObjectName(QStringLiteral("okButton"));
    col->addWidget(ok_, 0, Qt::AlignHCenter);
    connect(ok_, &QPushButton::clicked, this, [this, onChosen = std::move(onChosen)] {
        // Copied before closing, so the closure needs nothing from the dialog.
        const QColor chosen = colour_;
        closeThen([onChosen, chosen] {
            if (onChosen) onChosen(chosen);
        });
    });
}

}  // namespace mahal
