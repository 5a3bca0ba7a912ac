/*
 * Holds the common ground of the action editors: finding the building, bar icons, a forced new
 * layout and the closing step, together with two ready-made form rows. An editor keeps the
 * building's id and not its pointer, so each use has to ask building() again and cope with null.
 * Confirming goes through closeThen, so the saved callback gets the action from there and not
 * directly from the click.
 */
#include "ui/scenarios/actions/action_dialog.h"

#include "core/l10n/texts_actions.h"
#include "core/l10n/texts_common.h"
#include "model/building.h"
#include "model/session.h"
#include "model/user.h"
#include "ui/context/shell_context.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/images/line_icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QResizeEvent>

namespace mahal {

using theme_metrics::m;

namespace {
constexpr int kBarIcon = 30;
}

// A null building is stored as id 0, and building() then looks for that id like any other.
ActionDialog::ActionDialog(ShellContext& ctx, Options options, const Building* building)
    : BaseDialogStructure(std::move(options)), ctx_(ctx), buildingId_(building ? building->id : 0) {}

// Null when there is no user as well as when the user no longer has the building. Use the result
// at once and do not keep it.
Building* ActionDialog::building() const {
    User* user = userOf(ctx_.engine.session);
    return user ? user->findBuilding(buildingId_) : nullptr;
}

QPushButton* ActionDialog::barIcon(LineIcon icon, const QString& tip, const QString& name) {
    return page::barButton(lineIcon(icon, theme().textColor, kBarIcon), tip, name, this);
}

void ActionDialog::replace() {
    // A resize event with equal old and new sizes makes the resizeEvent overrides run although
    // nothing was resized. sendEvent delivers it before returning, so the event can live on the
    // stack.
    QResizeEvent e(size(), size());
    QCoreApplication::sendEvent(this, &e);
}

// The action and the callback are moved into the closure, which therefore needs nothing from the
// editor when it runs. An empty callback is allowed.
void ActionDialog::confirm(std::shared_ptr<Then> action, ActionSaved saved) {
    closeThen([action = std::move(action), saved = std::move(saved)] {
        if (saved) saved(action);
    });
}

ChoiceRow choiceRow(const QString& caption, const QString& name, bool withDelete, QWidget* parent) {
    const ThemeManager& t = DialogOverlay::theme();
    ChoiceRow r;
    r.row = new QWidget(parent);
    r.row->setObjectName(name + QStringLiteral("Row"));
    auto* line = new QHBoxLayout(r.row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m.gap);
    r.caption = page::plainLabel(caption, r.row, {.points = m.bodyPt, .color = t.textColor});
    line->addWidget(r.caption);
    r.button = new QPushButton(r.row);
    r.button->setObjectName(name + QStringLiteral("Button"));
    t.applyButton(r.button, t.simpleButtonStyle);
    r.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->addWidget(r.button, 1);
    // Without a delete icon r.remove stays null, so callers have to check it before connecting.
    if (withDelete) {
        r.remove = page::barButton(lineIcon(LineIcon::trash, t.textColor, m.iconButton - 8),
                                   l10n_short::say(texts::deleteTip), name + QStringLiteral("Delete"), r.row);
        line->addWidget(r.remove);
    }
    return r;
}

PhoneNumberField::PhoneNumberField(const QString& caption, const QString& name, QWidget* parent) : QWidget(parent) {
    const ThemeManager& t = DialogOverlay::theme();
    setObjectName(name + QStringLiteral("Row"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(m.gap);
    line->addWidget(page::plainLabel(caption, this, {.points = m.bodyPt, .color = t.textColor}));
    field_ = page::lineEdit(t, this);
    field_->setObjectName(name + QStringLiteral("Field"));
    field_->setPlaceholderText(l10n_short::say(texts::actions::numberHint));
    field_->setMaxLength(kMaxDigits);
    // Anything but ASCII digits is refused, whether typed or pasted.
    field_->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(kMaxDigits)), field_));
    field_->setInputMethodHints(Qt::ImhDigitsOnly);
    line->addWidget(field_, 1);
    counter_ = page::plainLabel(QString(), this, {.points = m.captionPt, .color = t.captionColor});
    counter_->setObjectName(name + QStringLiteral("Counter"));
    line->addWidget(counter_);
    // Three digits read "3/11"; the text is forced left to right so that a right-to-left language
    // does not swap the two numbers.
    const auto count = [this] {
        counter_->setText(leftToRight(QStringLiteral("%1/%2").arg(field_->text().size()).arg(kMaxDigits)));
    };
    connect(field_, &QLineEdit::textChanged, this, count);
    // textChanged does not fire for the initial empty text, so the first "0/11" is written by
    // hand.
    count();
}

// Setting the text from code fires textChanged too, so the counter follows; the field's maximum
// length cuts the text to 11 characters.
void PhoneNumberField::setText(const QString& text) { field_->setText(text); }

}  // namespace mahal
