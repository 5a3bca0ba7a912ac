/*
 * Builds the round brightness control of a light's dialog: an arc slider from 0 to 100 whose
 * centre holds the light's picture in a flat button and, on request, a label with the value. It
 * sends nothing itself; the dialog connects to the slider and the button, and calls refresh to
 * bring in the light's values.
 */
#include "ui/items/lighting/light_face.h"

#include "core/l10n/localization.h"
#include "core/l10n/texts_lights.h"
#include "ui/widgets/dialog_stack.h"
#include "ui/items/item_view_child.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/arc_slider.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace mahal {

long long roundedValue(double v) { return std::llround(v); }

LightFace::LightFace(ItemViewChild* picture, bool withValue, double brightness, QWidget* parent)
    : QWidget(parent), picture_(picture) {
    setObjectName(QStringLiteral("lightFace"));
    const ThemeManager& t = DialogOverlay::theme();
    constexpr const ThemeMetrics& m = ThemeManager::metrics;
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    slider_ = new ArcSlider(0, 100, brightness, t, this);
    slider_->setProgressWidth(10);
    box->addWidget(slider_, 1);

    auto* centre = new QWidget;
    auto* col = new QVBoxLayout(centre);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    pictureButton_ = new QPushButton(centre);
    pictureButton_->setObjectName(QStringLiteral("lightPicture"));
    pictureButton_->setFlat(true);
    pictureButton_->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;}"));
    pictureButton_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* inButton = new QVBoxLayout(pictureButton_);
    inButton->setContentsMargins(0, 0, 0, 0);
    // The button becomes the picture's parent, so the picture is destroyed with this face; it must
    // not be null.
    picture->setParent(pictureButton_);
    // Mouse events pass through the picture to the button, which would otherwise miss taps on it.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    inButton->addWidget(picture);
    col->addWidget(pictureButton_, 1);
    if (withValue) {
        value_ = page::plainLabel({}, centre, {.points = m.lightValuePt, .color = t.textColor, .align = Qt::AlignCenter});
        value_->setObjectName(QStringLiteral("lightValue"));
        col->addWidget(value_);
        showValue(brightness);
        connect(slider_, &ArcSlider::moved, this, &LightFace::showValue);
    }
    slider_->setCenter(centre);
}

void LightFace::showValue(double v) {
    // Without withValue there is no label and nothing happens; with it, 42.5 shows as 43 and the
    // suffix.
    if (value_)
        value_->setText(QString::number(roundedValue(v)) + AppLocalizations::current().text(texts::percentSuffix));
}

void LightFace::refresh(double brightness) {
    picture_->refresh();
    // During a drag only the picture is redrawn, so a report does not pull the slider or its label
    // away from the user.
    if (slider_->dragging()) return;
    slider_->setValue(brightness);
    showValue(slider_->value());
}

}  // namespace mahal
