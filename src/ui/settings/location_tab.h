#pragma once
// The Location tab: the map (TileMapView) with two markers, the pin at the
// position being chosen (the map's centre) and the house at the position the
// main board holds. Opening asks the computer's position (the map goes
// there) and the main board's time (its location block, when valid, moves
// the map there); the confirm button sends the chosen position to the main
// board, and once the board has taken it, the building record and the
// account server get that same position.
//
// Each position sent is remembered, so that the board's acceptance stores
// and sends on the one it accepted, not whatever is chosen when it answers.
// Replies count only from the building's main board and only while the tab
// is the one shown.
#include "model/building.h"
#include "ui/settings/settings_tab.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

#include <deque>
#include <optional>

namespace mahal {

class LocationTabMain;
class TileMapView;
class TileSource;
struct GeoPosition;

class LocationTab : public SettingsTab {
    Q_OBJECT
public:
    static constexpr int kCloseZoom = 13;

    LocationTab(std::int64_t buildingId, SettingsTabHost& dialog);
    ~LocationTab() override;

    SettingPages page() const override { return SettingPages::Location; }
    QString title() const override;
    QString helpTag() const override { return QStringLiteral("locationTab"); }
    QList<QWidget*> barControls(QWidget* parent) override;
    QWidget* mainPage(QWidget* parent) override;
    void refreshPage() override;

    // The confirm button: the chosen position to the main board.
    void setLocation();
    std::optional<GeoPoint> selectedPosition() const { return selected_; }
    std::optional<GeoPoint> boardPosition() const { return board_; }
    LocationTabMain* mainView() const { return page_; }

    // The server's text of a coordinate: the shortest decimal text that
    // reads back as the same number, a whole number with ".0" (35 -> "35.0").
    static QString coordinateText(double value);

private:
    void onBoardTime(const QString& uid, const Json& reply);
    void onBoardLocation(const QString& uid, const Json& reply);
    void onMapPositionChanged(const GeoPosition& centre);
    void setLocationToServer(const GeoPoint& position);
    bool fromMainBoard(const QString& uid) const;
    void moveMap(const GeoPoint& p);
    void stopListening();

    std::optional<GeoPoint> selected_, board_;
    std::deque<GeoPoint> sent_;  // the positions sent, the oldest first
    QMetaObject::Connection times_, locations_;
    QPointer<LocationTabMain> page_;
};

class LocationTabMain : public QWidget {
    Q_OBJECT
public:
    LocationTabMain(TileSource& tiles, QWidget* parent);
    TileMapView* map() const { return map_; }

private:
    TileMapView* map_;
};

}  // namespace mahal
