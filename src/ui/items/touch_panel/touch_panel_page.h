#pragma once
// What one touch panel of the building may show and do, for the building's
// admin: the scenario access and the settings and security areas with its
// regions (Android panels), or its regions, favourite items and scenarios
// (combined thermostat panels). Access and regions are saved on the account
// server and the panel is told to synchronise; favourites and scenarios go
// to a combined panel by telegram. While it is open an Android panel is
// sent a find every 5 s and the bar shows whether it answers.
#include "core/json_fwd.h"

#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QTabWidget;
class QPushButton;
class QLabel;

namespace mahal {

class TouchPanel;
struct ShellContext;

// Opens the page over owner's window when the panel's item says a tap may.
void openTouchPanelPage(ShellContext& ctx, QWidget* owner, const std::shared_ptr<TouchPanel>& item);

class TouchPanelPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString kName = QStringLiteral("/touchPanel");
    static constexpr int kFindMs = 5000;

    TouchPanelPage(ShellContext& ctx, std::shared_ptr<TouchPanel> item, QWidget* parent = nullptr);
    ~TouchPanelPage() override;

    // The save request: the item id, the body; done gets the reply text
    // ("" on failure). None (unless a test sets one): the account server,
    // through the shell's account client.
    using SaveRequest = std::function<void(std::int64_t itemId, const Json& body, std::function<void(QString)> done)>;
    static SaveRequest& saveRequest();

    QTabWidget* tabs() const { return tabs_; }
    int regionsTab() const;
    const std::vector<std::int64_t>& selectedRegions() const { return selectedRegions_; }
    bool changed() const { return changed_; }
    bool saving() const { return saving_; }
    QTimer& findTimer() { return findTimer_; }
    TouchPanel& item() const { return *item_; }

    // Every tab built again from the item and the page's state.
    void rebuild();
    void save();
    void sendToPanel();
    // One step of the find timer: a find to the panel and a liveness step.
    void findStep();

private:
    void updateDialog();
    void onTabChanged(int index);
    QWidget* generalTab();
    QWidget* regionsTabPage();
    QWidget* favoritesTab();
    QWidget* scenariosTab();
    QWidget* statusBar(QWidget* parent, int kind);
    void fill(QWidget* tab, QWidget* content);
    void refreshBarIcon();

    ShellContext& ctx_;
    std::shared_ptr<TouchPanel> item_;
    std::vector<std::int64_t> selectedRegions_;
    bool saving_ = false;
    bool changed_ = false;
    QTimer findTimer_;
    QTabWidget* tabs_ = nullptr;
    QLabel* barIcon_ = nullptr;
    std::vector<QWidget*> tabPages_;
    int viewCallback_ = 0;
    bool guarding_ = false;
};

}  // namespace mahal
