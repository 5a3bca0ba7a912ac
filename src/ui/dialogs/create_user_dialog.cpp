/*
 * Turns a user record, the building's regions and the features the logged-in user can grant into
 * two cards of ticks, and the ticks back into one request. The constructor first works out the
 * starting state, then builds the widgets from it; each tick writes its change straight into a
 * member or a shared record. The select-all buttons go the other way, changing that state and
 * calling redraw() to bring the ticks in line. addUser() reads the state through parameters(), not
 * from the widgets, and the reply decides which dialogs close.
 */
#include "ui/dialogs/create_user_dialog.h"

#include "core/json.h"
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_dialogs.h"
#include "core/l10n/texts_guestmgmt.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/feature.h"
#include "model/user.h"
#include "model/session.h"
#include "services/guest_profiles.h"
#include "services/user_messages.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/expandable_section.h"
#include "ui/images/line_icons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;

// A tick row: a press anywhere on it ticks, not only on the box and text.
class UserTickRow : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// The dialog directly beneath dialog on its stack, if any.
DialogOverlay* dialogBeneath(const DialogOverlay* dialog) {
    DialogStack* s = dialog->stack();
    if (!s) return nullptr;
    const QList<DialogOverlay*> all = s->dialogs();
    const auto at = all.indexOf(const_cast<DialogOverlay*>(dialog));
    // The lowest dialog (index 0) and one that is not found (index -1) both give null; at index 1
    // the answer is entry 0.
    return at > 0 ? all[at - 1] : nullptr;
}
}  // namespace

// Keeps the building's id rather than the building, and shares the user record with the caller. A
// null user is replaced by a blank record, so the code below can use user_ unchecked.
CreateUserDialog::CreateUserDialog(const AccountClient& account, const Session& session, Building& building,
                                   std::function<void()> onDone, std::shared_ptr<User> user, Options options)
    : BaseDialogStructure({.title = say(options.addGuest ? texts::setUserAccess : texts::addUserTitle)}),
      account_(account), buildingId_(building.id), onDone_(std::move(onDone)), user_(user ? std::move(user) : std::make_shared<User>()),
      options_(options) {
    setObjectName(QStringLiteral("createUserDialog"));
    const ThemeManager& t = theme();

    // What the editor opens with.
    scene_ = user_->scene == 1;
    // The guest right is read from the logged-in user, as a list of building_user_id values, not
    // from the edited record. Without that user or the list the tick starts off.
    if (const User* me = session.user(); me && me->buildingUserGuestAccess) {
        const auto& ids = *me->buildingUserGuestAccess;
        guest_ = std::find(ids.begin(), ids.end(), user_->building_user_id) != ids.end();
    }
    sms_ = user_->sms == 1;
    hasGsm_ = !building.itemsOfKind(ItemTypes::GSM_Module).empty();
    // Offers the building's features with building_user_role 1 that the logged-in user also holds.
    // The two lists are matched by object, so they must share the same Feature instances; the
    // user's shared_ptr is stored because the building's list gives raw pointers. With no
    // logged-in user nothing is offered.
    if (const User* me = session.user()) {
        for (Feature* f : building.getFeatures()) {
            if (!f || f->building_user_role != 1) continue;
            for (const auto& held : me->features)
                if (held.get() == f) features_.push_back(held);
        }
    }
    // Matched by en_name here, not by object, so the edited user may hold separate copies of a
    // feature. This also overwrites what an earlier editor left in selected.
    for (const auto& f : features_) {
        const auto& mine = user_->features;
        f->selected =
            std::any_of(mine.begin(), mine.end(), [&f](const auto& g) { return g && g->en_name == f->en_name; });
    }
    for (const auto& r : building.regions)
        if (r) regions_.push_back(r);
    // A missing or empty region list starts with every region ticked: with regions 1, 2 and 3, the
    // list {2} ticks just 2, while an empty list ticks all three.
    const bool listed = user_->regions && !user_->regions->empty();
    for (const auto& r : regions_) {
        r->checked =
            !listed || std::find(user_->regions->begin(), user_->regions->end(), r->id) != user_->regions->end();
    }

    done_ = page::barButton(lineIcon(LineIcon::check, t.textColor, m.menuIcon), say(texts::doneTip), QStringLiteral("doneButton"),
                            surface());
    leftBar()->addWidget(done_, 0, Qt::AlignVCenter);
    connect(done_, &QPushButton::clicked, this, &CreateUserDialog::addUser);

    auto* col = page::column(content(), 0, QMargins(m.gap, 0, m.gap, m.gap));
    QWidget* body = page::scrollBody(col, QStringLiteral("createUserBody"));
    auto* bodyCol = page::column(body, m.gap, QMargins(0, 0, 0, m.gap));

    if (options_.existing) {
        auto* header = page::plainLabel(say(texts::setUserAccess) + u' ' + user_->name, body,
                                        {.points = m.titlePt, .align = Qt::AlignCenter, .wrap = true});
        header->setObjectName(QStringLiteral("existingHeader"));
        bodyCol->addWidget(header);
    } else {
        // name_ is created in this branch alone and stays null for an existing user, so code that
        // uses it has to test it.
        name_ = new QLineEdit(options_.addGuest ? guestName_ : user_->name, body);
        name_->setObjectName(QStringLiteral("nameField"));
        name_->setLayoutDirection(Qt::RightToLeft);
        ThemeManager::applySimpleInputTextStyle(name_,
                                                say(options_.addGuest ? texts::accessNameHint : texts::userNameHint));
        name_->setMinimumHeight(m.fieldHeight);
        // Typing changes guestName_ or the shared user record at once, before anything is sent.
        connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
            if (options_.addGuest)
                guestName_ = text;
            else
                user_->name = text;
        });
        bodyCol->addWidget(name_);
    }

    bodyCol->addWidget(sectionCard(
        say(texts::accessFeaturesSection), QStringLiteral("access"), accessExpansion_, accessSection_,
        [this](bool on) { setAccessAll(on); },
        [this](QWidget* rows) {
            sceneTick_ = tickRow(rows, say(texts::accessScenarios), QStringLiteral("sceneTick"), scene_,
                                 [this](bool on) { scene_ = on; });
            // Without a GSM module smsTick_ stays null and sms_ keeps the record's value, which
            // still goes into the request.
            if (hasGsm_)
                smsTick_ = tickRow(rows, say(texts::accessSms), QStringLiteral("smsTick"), sms_,
                                   [this](bool on) { sms_ = on; });
            for (const auto& f : features_) {
                const std::shared_ptr<Feature> held = f;
                // Pushed in the order of features_, because redraw() pairs tick i with feature i;
                // the region ticks follow the same rule.
                featureTicks_.push_back(tickRow(rows, say(texts::accessToPrefix) + f->fa_name,
                                                QStringLiteral("featureTick"), f->selected,
                                                [held](bool on) { held->selected = on; }));
            }
            guestTick_ = tickRow(rows, say(texts::guestAccessRow), QStringLiteral("guestTick"), guest_,
                                 [this](bool on) { guest_ = on; });
        }));
    bodyCol->addSpacing(m.blockGap);
    bodyCol->addWidget(sectionCard(
        say(texts::accessRegionsSection), QStringLiteral("regions"), regionsExpansion_, regionsSection_,
        [this](bool on) { setRegionsAll(on); },
        [this](QWidget* rows) {
            for (const auto& r : regions_) {
                const std::shared_ptr<Region> held = r;
                regionTicks_.push_back(tickRow(rows, r->name, QStringLiteral("regionTick"), r->checked,
                                               [held](bool on) { held->checked = on; }));
            }
        }));
    bodyCol->addStretch(1);
}

// Builds one card and hands its foldable section back through the section reference. expanded must
// outlive the card, since the chevron's handler keeps a pointer to it; both callers pass a member
// of the dialog. rows is used during the call only, while setAll is copied into the button
// handlers.
QWidget* CreateUserDialog::sectionCard(const QString& title, const QString& name, bool& expanded,
                                       ExpandableSection*& section, const std::function<void(bool)>& setAll,
                                       const std::function<void(QWidget*)>& rows) {
    const ThemeManager& t = theme();
    auto* card = new QWidget(content());
    card->setObjectName(name + QStringLiteral("Card"));
    // Has a plain QWidget paint its style sheet background. Selecting by object name, such as
    // #accessCard, keeps the style off the child widgets.
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#%1{background-color:%2;border-radius:%3px;}")
                            .arg(card->objectName(), ThemeManager::css(t.flowMenuColor))
                            .arg(m.cardRadius));
    auto* col = page::column(card, 0, QMargins(m.cardPadding, m.cardPadding, m.cardPadding, m.cardPadding));

    auto* titleRow = new QHBoxLayout();
    // The title and the chevron open and close the section.
    auto* heading = page::plainLabel(title, card, {.bold = true, .align = Qt::AlignVCenter});
    heading->setObjectName(name + QStringLiteral("Heading"));
    auto* toggle = page::barButton(lineIcon(LineIcon::chevronDown, t.textColor, m.menuIcon), say(texts::expandTip),
                                   name + QStringLiteral("Title"), card);
    titleRow->addWidget(heading, 1);
    titleRow->addWidget(toggle);
    auto* all = page::barButton(lineIcon(LineIcon::selectAll, t.textColor, m.menuIcon), say(texts::selectAllTip),
                                name + QStringLiteral("SelectAll"), card);
    auto* none = page::barButton(lineIcon(LineIcon::deselectAll, t.textColor, m.menuIcon), say(texts::deselectAllTip),
                                 name + QStringLiteral("DeselectAll"), card);
    titleRow->addWidget(all);
    titleRow->addWidget(none);
    col->addLayout(titleRow);

    auto* list = new QWidget(card);
    // The layout has to be in place before rows(list) runs, because tickRow() adds each tick
    // through parent->layout().
    auto* listCol = page::column(list, m.rowGap, QMargins());
    (void)listCol;
    rows(list);
    section = new ExpandableSection(list, expanded, card);
    section->setObjectName(name + QStringLiteral("Section"));
    col->addWidget(section);

    ExpandableSection* s = section;
    bool* flag = &expanded;
    connect(toggle, &QPushButton::clicked, this, [s, flag] {
        *flag = !*flag;
        s->setExpanded(*flag);
    });
    connect(all, &QPushButton::clicked, this, [setAll] { setAll(true); });
    connect(none, &QPushButton::clicked, this, [setAll] { setAll(false); });
    return card;
}

QCheckBox* CreateUserDialog::tickRow(QWidget* parent, const QString& text, const QString& name, bool on,
                                     std::function<void(bool)> set) {
    auto* tick = new UserTickRow(text, parent);
    tick->setObjectName(name);
    // Set before the signal is connected, so the starting value does not run the setter.
    tick->setChecked(on);
    connect(tick, &QCheckBox::toggled, this, [set = std::move(set)](bool v) { set(v); });
    parent->layout()->addWidget(tick);
    return tick;
}

// Sets the scenes, the features and, with a GSM module, SMS. guest_ keeps its value, so the guest
// tick changes only by hand.
void CreateUserDialog::setAccessAll(bool on) {
    scene_ = on;
    if (hasGsm_) sms_ = on;
    for (const auto& f : features_) f->selected = on;
    redraw();
}

void CreateUserDialog::setRegionsAll(bool on) {
    for (const auto& r : regions_) r->checked = on;
    redraw();
}

// Copies the state into the ticks. The index loops rely on each tick vector having the length and
// order of its record vector, as the constructor builds them.
void CreateUserDialog::redraw() {
    const auto show = [](QCheckBox* tick, bool on) {
        if (!tick) return;
        // Without the blocker setChecked() would emit toggled and run the tick's setter, writing
        // back the value just read.
        const QSignalBlocker quiet(tick);
        tick->setChecked(on);
    };
    show(sceneTick_, scene_);
    show(smsTick_, sms_);
    show(guestTick_, guest_);
    for (std::size_t i = 0; i < featureTicks_.size(); ++i) show(featureTicks_[i], features_[i]->selected);
    for (std::size_t i = 0; i < regionTicks_.size(); ++i) show(regionTicks_[i], regions_[i]->checked);
}

// Takes a snapshot of the state at the moment of the call; ticked regions go in by id, ticked
// features by en_name.
Json CreateUserDialog::parameters() const {
    guest_profiles::NewUser u;
    u.addGuest = options_.addGuest;
    u.guestName = guestName_;
    u.mobile = user_->mobile;
    u.buildingId = buildingId_;
    u.userId = user_->id;
    u.name = user_->name;
    u.code = user_->password;
    u.scene = scene_;
    u.sms = sms_;
    u.guest = guest_;
    for (const auto& r : regions_)
        if (r->checked) u.regions.push_back(r->id);
    for (const auto& f : features_)
        if (f->selected) u.features.push_back(f->en_name);
    return guest_profiles::newUserParameters(u);
}

// Names are trimmed for the tests alone, so one made only of blanks counts as empty.
void CreateUserDialog::addUser() {
    // A nameless guest profile would be a card without a name: refused
    // before anything is sent, the name field ready for typing.
    if (options_.addGuest && guestName_.trimmed().isEmpty()) {
        account_.messages().display(say(texts::warning), say(texts::enterAccessName));
        if (name_) name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    // So would a new user without a name (a known user shows its own).
    if (!options_.addGuest && !options_.existing && user_->name.trimmed().isEmpty()) {
        account_.messages().display(say(texts::warning), say(texts::nameCannotBeEmpty));
        if (name_) name_->setFocus(Qt::OtherFocusReason);
        return;
    }
    selectedRegions_.clear();
    for (const auto& r : regions_)
        if (r->checked) selectedRegions_.push_back(r->id);
    // The reply may come after the dialog is destroyed, and then this pointer is null. The
    // parameters are built at the call, so ticks changed while waiting do not alter this request.
    QPointer<CreateUserDialog> self(this);
    guest_profiles::addUser(account_, parameters(), [self](std::optional<QString> msg) {
        // A failed request keeps the editor open with what was typed.
        if (!self || !self->isOpen() || !msg) return;
        // Looked up before closing, while this dialog still has its place on the stack that
        // dialogBeneath() searches. A null result, from the option or from nothing lying beneath,
        // makes closeBeneath do nothing.
        QPointer<DialogOverlay> beneath(self->options_.closeBeneath ? dialogBeneath(self) : nullptr);
        DialogStack* stack = self->stack();
        const auto closeBeneath = [beneath, stack] {
            if (beneath && stack) stack->close(beneath);
        };
        if (*msg == QLatin1String("ok")) {
            // Copied out so the closure does not read the dialog. The message comes first, then
            // the callback, and the dialog beneath is closed last, after onDone has run.
            std::function<void()> done = self->onDone_;
            self->closeThen([done, closeBeneath, messages = &self->account_.messages()] {
                messages->display(QString(), say(texts::userAddedSuccessfully));
                if (done) done();
                closeBeneath();
            });
        } else if (*msg == QLatin1String("existing")) {
            self->closeThen([closeBeneath, messages = &self->account_.messages()] {
                messages->display(say(texts::warning), say(texts::userExists));
                closeBeneath();
            });
        } else {
            // The user sees no message for such an answer; this log line records it.
            qCInfo(lcUiDialogs) << "user editor: the server answered" << *msg;
            self->dismiss();
        }
    });
}

}  // namespace mahal
