/*
 * A small form edits a playlist's name and public mark and sends them to the music server. Both
 * the button and the Enter key lead to save, which checks the name, locks the form through
 * setSaving and sends one request. A saved reply closes the dialog and then tells the caller true;
 * a failed one unlocks the form and shows the reason, with the input kept. An empty name ends the
 * dialog with false before anything is sent.
 */
#include "ui/music/playlist_edit_dialog.h"

#include "core/l10n/texts_playlists.h"
#include "services/music/playlist_requests.h"
#include "ui/theme/page_builders.h"
#include "ui/theme/theme_manager.h"
#include "ui/widgets/busy_indicator.h"
#include "ui/widgets/two_part_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mahal {

namespace {
using l10n_short::say;
using theme_metrics::m;
namespace tx = texts::playlists;
}  // namespace

QSize MusicEditPlaylistDialog::dialogSize(QSize window) {
    // A window of 1000 × 250 gives 450 × 225: the width stops at its cap, the height does not
    // reach its own.
    return {capped(window.width(), 0.9, 450), capped(window.height(), 0.9, 250)};
}

MusicEditPlaylistDialog::MusicEditPlaylistDialog(AccountClient account, std::optional<Playlist> playlist,
                                                 std::function<void(bool)> onDone)
    : BaseDialogStructure({.title = say(tx::editTitle), .portraitSize = dialogSize, .landscapeSize = dialogSize}),
      account_(std::move(account)), playlist_(std::move(playlist)), onDone_(std::move(onDone)) {
    setObjectName(QStringLiteral("musicEditPlaylistDialog"));
    const ThemeManager& t = theme();
    // A new playlist starts as not public. This has to be set before the switch is, which takes
    // its first position from it.
    isPublic_ = playlist_ && playlist_->isPublic;
    auto* col = page::column(content(), m.tight, QMargins(m.gap, 0, m.gap, m.tight));
    col->addStretch(1);
    name_ = new QLineEdit(playlist_ ? playlist_->name : QString(), content());
    name_->setObjectName(QStringLiteral("playlistName"));
    ThemeManager::applySimpleInputTextStyle(name_, say(tx::nameLabel));
    name_->setMinimumHeight(m.fieldHeight);
    col->addWidget(name_);
    message_ = page::plainLabel(QString(), content(), {.points = m.captionPt, .color = t.errorColor, .wrap = true});
    message_->setObjectName(QStringLiteral("playlistMessage"));
    message_->hide();
    col->addWidget(message_);
    switch_ = new TwoPartSwitch(say(tx::general), t.logToggleOn, t.logToggleOff, content());
    switch_->setObjectName(QStringLiteral("playlistPublic"));
    switch_->first()->setObjectName(QStringLiteral("playlistPublicOn"));
    switch_->second()->setObjectName(QStringLiteral("playlistPublicOff"));
    switch_->setFirstChosen(isPublic_);
    col->addWidget(switch_, 0, Qt::AlignHCenter);
    save_ = page::button(t, say(tx::save), content());
    save_->setObjectName(QStringLiteral("playlistSave"));
    spinner_ = new BusyIndicator(ThemeManager::metrics.busyInline, t.busyColor, content());
    spinner_->hide();
    col->addWidget(save_, 0, Qt::AlignHCenter);
    col->addWidget(spinner_, 0, Qt::AlignHCenter);
    col->addStretch(1);
    connect(switch_, &TwoPartSwitch::changed, this, [this](bool first) { isPublic_ = first; });
    connect(save_, &QPushButton::clicked, this, &MusicEditPlaylistDialog::save);
    connect(name_, &QLineEdit::returnPressed, this, &MusicEditPlaylistDialog::save);
    connect(name_, &QLineEdit::textChanged, this, [this] { message_->hide(); });
}

QWidget* MusicEditPlaylistDialog::initialFocus() const { return name_; }

// Must be undone on every reply, or the form stays locked with the spinner showing. The fields
// keep their contents in both directions.
void MusicEditPlaylistDialog::setSaving(bool on) {
    isSaving_ = on;
    save_->setVisible(!on);
    spinner_->setVisible(on);
    name_->setReadOnly(on);
    switch_->setEnabled(!on);
}

void MusicEditPlaylistDialog::save() {
    // Enter in the name field gets here without the button, so this check, not the hidden button,
    // is what stops a second request.
    if (isSaving_) return;
    const QString name = name_->text();
    if (name.isEmpty()) {
        message_->setText(say(tx::nameMissing));
        message_->show();
        // The handler is copied into the lambda, so calling it does not depend on the dialog's
        // members. It may be empty, hence the check.
        closeThen([done = onDone_] {
            if (done) done(false);
        });
        return;
    }
    message_->hide();
    setSaving(true);
    PlaylistEdit edit{.name = name, .isPublic = isPublic_};
    // For a new playlist edit.id keeps its default value.
    if (playlist_) edit.id = playlist_->id;
    savePlaylist(account_, edit, this, [this](PlaylistSaved r) {
        setSaving(false);
        if (r.saved) {
            closeThen([done = onDone_] {
                if (done) done(true);
            });
            return;
        }
        QString what = say(tx::notSaved);
        // A reply from the server brings its own reason; without one the text says that the server
        // was not reached. A server message "name taken" is added after a colon, and an empty one
        // leaves the general text alone, with no colon at its end.
        const QString why = r.reached ? r.serverMessage : say(tx::serverUnreached);
        if (!why.isEmpty()) what += QStringLiteral(": ") + why;
        message_->setText(what);
        message_->show();
    });
}

}  // namespace mahal
