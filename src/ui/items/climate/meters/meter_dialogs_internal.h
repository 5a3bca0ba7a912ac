#pragma once
// What the meters' dialog files share (meter_dialogs.cpp,
// meter_dialogs_power.cpp and meter_dialogs_multi_meter.cpp): the texts'
// short names and the card the dialogs lay their parts on.

#include "core/l10n/localization.h"
#include "core/l10n/texts_meters.h"
#include "ui/theme/theme_manager.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace mahal {

namespace {

using l10n_short::say;
using theme_metrics::m;
namespace tm = texts::meters;

// A rounded card in the meters' card colour.
QWidget* meterCard(QWidget* parent, const QString& name, const QColor& fill) {
    auto* card = new QWidget(parent);
    card->setObjectName(name);
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background:%2;border-radius:%3px;}")
                            .arg(name, ThemeManager::css(fill))
                            .arg(m.cardRadius));
    return card;
}

}  // namespace

}  // namespace mahal
