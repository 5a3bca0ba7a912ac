#pragma once
// What the brand database's dialogs have in common: the spinner and the
// failure with its retry in place of content, the load of a list, the swap
// of a dialog's body, the tile grids' columns and who administers the
// database.
#include "core/json.h"

#include <functional>
#include <optional>

class QPushButton;
class QWidget;

namespace mahal {

class DialogOverlay;
class Session;
class Settings;
class UserMessages;

// What the brand dialogs show in place of content while a load runs, and
// when it failed: the failure's line and a retry button.
QWidget* irSpinnerView(QWidget* parent);
QWidget* irFailureView(QWidget* parent, std::function<void()> retry);
// The columns of the database's tile grids: 3 from a window width of 500,
// else 2.
int irTileColumns(const QWidget* within);
// A change not taken says so, through messages.
void irChangeNotTaken(UserMessages& messages, bool taken);

// A list a dialog loads from the brand database, and how its load went.
struct IRLoadedList {
    bool loading = false;
    bool failed = false;
    Json list = Json::array();
};
// Loads state's list from the reply's key through request: shown runs once
// the load has started and once it has ended, never after dialog closed.
void irLoad(DialogOverlay* dialog, IRLoadedList& state, const char* key, const Settings& settings,
            const std::function<void(std::function<void(std::optional<Json>)>)>& request, std::function<void()> shown);
// The spinner or the failure (its retry button in *retryButton) for the
// state, or none once loaded.
QWidget* irLoadView(QWidget* parent, const IRLoadedList& state, std::function<void()> retry, QPushButton** retryButton);
// Puts next in content's layout in place of body (which goes once the
// event that replaced it is over).
void irSwapBody(QWidget* content, QWidget*& body, QWidget* next);

// Whether session's user is an administrator of the brand database.
bool irUserIsAdmin(const Session& session);

}  // namespace mahal
