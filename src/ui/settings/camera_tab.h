#pragma once
// The camera tab: the building's cameras, one panel each (its name and a
// menu: link to a region, remove), whose body lists its links to regions
// (a picture, the region's name, the type's parameter titles with the
// link's values, and a delete button, or a busy sign while the removal is
// on its way; a swipe of the entry asks the same removal). Every change goes
// to the account server; its answer replaces the building's list, which is
// then saved; the page is always built from those lists. Shown only to those
// who may manage the building's cameras. The tab has a button in the tab bar
// only where the setting settings.cameraTab is on.
#include "services/account_client.h"
#include "ui/settings/settings_tab.h"

#include "core/settings.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QPushButton;
class QVBoxLayout;

namespace mahal {

inline const Setting<bool> kCameraTabButton{"settings.cameraTab", false};

struct Camera;
struct CameraRegion;
class CameraTabMain;

class CameraTab : public SettingsTab {
    Q_OBJECT
public:
    CameraTab(std::int64_t buildingId, SettingsTabHost& dialog);

    SettingPages page() const override { return SettingPages::Camera; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("cameraTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;
    CameraTabMain* mainView() const { return page_; }

private:
    QPointer<CameraTabMain> page_;
};

class CameraTabMain : public QWidget {
    Q_OBJECT
public:
    CameraTabMain(AccountClient account, std::int64_t buildingId, QWidget* parent);
    void rebuild();

    // The panels' headers and the link entries, as shown.
    QList<QPushButton*> headers() const;
    QList<QWidget*> entries() const;
    bool expanded(std::int64_t cameraId) const { return expanded_.contains(cameraId); }
    void toggle(std::int64_t cameraId);

    void removeCamera(const std::shared_ptr<Camera>& camera);
    void removeCameraRegion(const std::shared_ptr<CameraRegion>& link);
    void openLinkDialog(const std::shared_ptr<Camera>& camera);

private:
    QWidget* panel(const std::shared_ptr<Camera>& camera, QWidget* parent);
    QWidget* entry(const std::shared_ptr<Camera>& camera, const std::shared_ptr<CameraRegion>& link, QWidget* parent);
    AccountClient account_;
    Auth& auth_;
    std::int64_t buildingId_;
    QSet<std::int64_t> expanded_;
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace mahal
