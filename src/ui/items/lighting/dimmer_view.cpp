#include "ui/items/lighting/dimmer_view.h"

#include "model/items/lighting/dimmer.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

namespace mahal {

DimmerView::DimmerView(const std::shared_ptr<Dimmer>& dimmer, QWidget* parent) : QWidget(parent), dimmer_(dimmer) {
    setObjectName(QStringLiteral("dimmerView"));
    auto* row = new QHBoxLayout(this);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("title"));
    title_->setTextFormat(Qt::PlainText);  // the name comes from the server
    brightness_ = new QSlider(Qt::Horizontal, this);
    brightness_->setObjectName(QStringLiteral("brightness"));
    brightness_->setRange(0, 100);
    brightness_->setEnabled(false);  // shown only; setting it comes with the dimmer's dialog
    power_ = new QCheckBox(this);
    power_->setObjectName(QStringLiteral("power"));
    row->addWidget(title_, 1);
    row->addWidget(brightness_, 2);
    row->addWidget(power_);

    connect(power_, &QCheckBox::clicked, this, [this](bool on) {
        if (auto d = dimmer_.lock()) d->sendOnOff(on);
        refresh();  // the switch shows the board's state until it reports the new one
    });
    if (dimmer) dimmer->addViewCallback(this, [this] { refresh(); });
    refresh();
}

void DimmerView::refresh() {
    const auto d = dimmer_.lock();
    setEnabled(d != nullptr);
    if (!d) return;
    title_->setText(d->title());
    brightness_->setValue(static_cast<int>(d->br));
    const QSignalBlocker quiet(power_);
    power_->setChecked(d->st() != 0);
}

}  // namespace mahal
