#pragma once
// What the alarm panel's pages share: the header card they open with, the
// shell a page's widget sits in, and the account-server pages' request
// flow (users and numbers): while a request runs the page shows only a
// busy indicator; a reply that passes the operation's test tells the
// dialog the panel changed and synchronises the user's buildings, after
// which the page draws again from the fresh options.
#include "services/urls.h"
#include "ui/items/security/security_page_parts.h"

#include "core/json.h"

#include "ui/images/images_list.h"

#include <QPushButton>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class QStackedWidget;

namespace mahal {

class Building;
class FitLabel;
class ToggleSwitch;
class User;

// The rounded card a page's header row stands on.
class SecurityCard : public QWidget {
    Q_OBJECT
public:
    explicit SecurityCard(const QString& name, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};

// A button of a page: a picture (side × side) and a text fitted to its
// width (20 pixels when it fits), with an optional widget at the end.
class SecurityRow : public QPushButton {
    Q_OBJECT
public:
    SecurityRow(const QString& name, ImagesList picture, const QString& text, QWidget* parent, int side = 35);
    void setCaption(const QString& text);
    QString caption() const;
    FitLabel* label() const { return label_; }
    QHBoxLayout* line() const { return line_; }

private:
    FitLabel* label_;
    QHBoxLayout* line_;
};

// One card of the users' or numbers' list: the call switch with its
// caption, two lines of text, and a delete button unless the card has none.
struct SecurityEntryCard {
    QWidget* card = nullptr;
    ToggleSwitch* call = nullptr;
    QLabel* title = nullptr;
    QLabel* subtitle = nullptr;
    QPushButton* remove = nullptr;  // null without one
};
SecurityEntryCard securityEntryCard(QWidget* parent, const QString& name, bool callOn, const QString& title,
                                    int titlePx, const QString& subtitle, bool deletable);

// The header card of the users' and numbers' pages: a centred row of its
// widgets.
QHBoxLayout* securityHeaderRow(QWidget* card);
// The plus-and-"Add" button of a header row.
QPushButton* securityAddButton(const QString& name, QWidget* parent);

// Opens the building page anew for the building (ctx's login state selects
// it): every dialog goes.
void reopenBuildingPage(ShellContext& ctx, QWidget* from, std::int64_t buildingId);

// A page whose changes are requests to the account server.
class SecurityServerPage : public SecurityPage {
    Q_OBJECT
public:
    SecurityServerPage(ShellContext& ctx, const SecurityPageArgs& args, const QString& name, QWidget* parent);

    bool busy() const { return busy_; }
    // The panel and its building, looked up afresh (null when gone).
    std::shared_ptr<Security> panel() const;
    Building* building() const;
    const User* buildingUser(std::int64_t id) const;

protected:
    // The page's controls, hidden while busy: the header card, then the
    // list's scrolling column.
    QWidget* body() const { return body_; }
    SecurityCard* header() const { return header_; }
    QVBoxLayout* list() const { return list_; }
    QWidget* listBody() const { return listBody_; }
    // Empties the list (before it is built again).
    void clearList();

    struct Request {
        Urls url;
        Json parameters;
        QString suffix{};         // an extra path segment, or none
        bool needsOk = true;      // success: "msg" is "ok"; else any JSON object
        bool busyUntilSynced = false;  // the busy state ends when the synchronisation has
    };
    void send(const Request& request);
    void setBusy(bool busy);

    ShellContext& ctx_;
    SecurityPageArgs args_;

private:
    bool busy_ = false;
    QStackedWidget* stack_ = nullptr;
    QWidget* body_ = nullptr;
    SecurityCard* header_ = nullptr;
    QWidget* listBody_ = nullptr;
    QVBoxLayout* list_ = nullptr;
};

}  // namespace mahal
