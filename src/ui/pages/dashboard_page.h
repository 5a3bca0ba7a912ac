#pragma once
// The page of "/dashboard": one card per building of the user, laid out by
// the window's width, with the app bar (menu, title, help) and the side
// menu as a drawer. On arrival it logs in to every building's main board,
// arms the one-shot check for unread server messages and runs a pending
// forced synchronisation.
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace mahal {

struct ShellContext;
class BuildingView;
class SideMenu;
class StaggeredGridLayout;

// The cards' columns for a window width: 1 (a list) below 600, 2 below
// 1000, 3 up to and including 1400, 4 above.
int dashboardColumns(int width);

// The cards, refreshed every 2 s while they are shown (not while another
// page or a hidden window covers them).
class UserDashboard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 2000;
    explicit UserDashboard(ShellContext& ctx, QWidget* parent = nullptr);

    QList<BuildingView*> cards() const { return cards_; }
    int columns() const;
    bool isEmptyNotice() const { return cards_.isEmpty(); }
    QTimer& refreshTimer() { return refresh_; }
    QPushButton* contactButton() const { return contact_; }

    // Builds the cards again from the user's buildings.
    void rebuild();
    // The same once the event in hand is done: the buildings' changes that
    // come together (a synchronisation tells of its new tree twice) cost
    // one build.
    void rebuildSoon();
    bool rebuildPending() const { return rebuildPending_; }
    // The 2 s tick: every card reads its building again.
    void refreshCards();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void applyColumns();

    ShellContext& ctx_;
    QScrollArea* scroll_ = nullptr;
    StaggeredGridLayout* grid_ = nullptr;
    QList<BuildingView*> cards_;
    QPushButton* contact_ = nullptr;
    QTimer refresh_;
    bool rebuildPending_ = false;
};

class DashboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMessageDelayMs = 2000;
    // The router makes the page inside itself (see makePage).
    static constexpr bool kMadeInRouter = true;

    explicit DashboardPage(ShellContext& ctx, QWidget* parent = nullptr);
    ~DashboardPage() override;

    UserDashboard* cards() const { return dashboard_; }
    QWidget* appBar() const { return appBar_; }
    QPushButton* menuButton() const { return menu_; }
    QPushButton* helpButton() const { return help_; }
    QLabel* title() const { return title_; }
    // The one-shot message check (it outlives the page, as it is not
    // cancelled when the page goes).
    QTimer* messageTimer() const { return messageTimer_; }
    // The check itself: the message dialog over whatever page is open, when
    // no message dialog has closed in this run and a message is unread.
    static void checkMessages(ShellContext& ctx);

    void openMenu();
    void closeMenu();
    SideMenu* sideMenu() const;
    bool isMenuOpen() const { return drawer_ != nullptr; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placeDrawer();

    ShellContext& ctx_;
    QWidget* appBar_ = nullptr;
    QPushButton* menu_ = nullptr;
    QPushButton* help_ = nullptr;
    QLabel* title_ = nullptr;
    UserDashboard* dashboard_ = nullptr;
    QPointer<QTimer> messageTimer_;
    QPointer<QWidget> drawer_;
    QPointer<SideMenu> menuPanel_;
};

}  // namespace mahal
