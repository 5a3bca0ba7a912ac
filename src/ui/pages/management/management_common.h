#pragma once
// What the three tabs of the building management page share: the cards
// they list their tiles on, the square tile itself and its width rules, the
// plan with a region's marker, the account-server request every edit makes
// and the building an edit applies to.
//
// Every edit goes to the account server first; the model changes only on
// its "ok", and then also when the dialog or page that asked has gone in
// the meantime (the server has made the change either way).
#include "core/json.h"
#include "services/account_client.h"
#include "services/urls.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;

namespace mahal {

class Auth;
class Building;
class BuildingBackgroundIO;
class FitLabel;

namespace management {

// The floor and region tiles: the full width up to a 300 window, 270 below
// 700, 310 from there. The item tiles: the full width up to a 200 window,
// 100 beyond. available: the width a card gives its tiles.
enum class TileKind { Place, Item };
int tileWidth(TileKind kind, int windowWidth, int available);

// The building of the logged-in user with that id, or null.
Building* findBuilding(const Auth& auth, std::int64_t id);

// Where plans come from: the building page's source (made with account on
// first use).
std::shared_ptr<BuildingBackgroundIO> planSource(const AccountClient& account);

// A position as the server takes it: the shortest decimal that reads back
// the same, whole values with ".0"; none: "null".
std::string decimalText(std::optional<double> value);

// One account-server request with its parameters in the query; done gets
// the decoded reply, or none when it failed or was not JSON.
// With files, they go as a multipart form, progress reporting their bytes.
void request(const AccountClient& account, Urls url, Json parameters, std::function<void(std::optional<Json>)> done,
             std::vector<PickedFile> files = {}, std::function<void(qint64 done, qint64 total)> progress = {});
// The reply's "msg" text ("" when it has none).
QString replyMessage(const std::optional<Json>& reply);

// A card: a raised header bar with its row (title first) and, under it, the
// tiles in rows, centred.
class Card : public QWidget {
    Q_OBJECT
public:
    Card(const QString& title, QWidget* parent);
    QHBoxLayout* headerRow() const { return header_; }
    QLabel* title() const { return title_; }
    // Lays the tiles out columns to a row.
    void setTiles(const QList<QWidget*>& tiles, int columns);
    const QList<QWidget*>& tiles() const { return tiles_; }

private:
    QHBoxLayout* header_;
    QLabel* title_;
    QGridLayout* grid_;
    QList<QWidget*> tiles_;
};

// The plan fitted into the widget (whole, its aspect kept) and centred,
// with the marker of a position on it: a white square a tenth of the
// widget's width, outlined in red accent, its corner at x and y of the plan
// as drawn. No marker without a position or before the plan's size is
// known. When tappable, a press places the position at its fractions of the
// widget (clamped to 0..1) and reports it.
class PlanArea : public QWidget {
    Q_OBJECT
public:
    explicit PlanArea(QWidget* parent = nullptr);
    void setPlan(QImage plan);
    const QImage& plan() const { return plan_; }
    void setSpot(std::optional<double> x, std::optional<double> y);
    std::optional<double> spotX() const { return x_; }
    std::optional<double> spotY() const { return y_; }
    std::optional<QRect> markerRect() const;
    void setTappable(bool on) { tappable_ = on; }

Q_SIGNALS:
    void placed(double x, double y);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QImage plan_;
    std::optional<double> x_, y_;
    bool tappable_ = false;
};

// A square tile: its picture over a row with its name (scaled down to fit)
// and, where given, a button at the row's end. A press reports clicked().
class Tile : public QPushButton {
    Q_OBJECT
public:
    Tile(QWidget* picture, const QString& name, int side, QWidget* parent);
    QWidget* picture() const { return picture_; }
    FitLabel* nameLabel() const { return name_; }
    QHBoxLayout* nameRow() const { return row_; }

private:
    QWidget* picture_;
    FitLabel* name_;
    QHBoxLayout* row_;
};

// A dialog's text field with its caption and the error line under it.
struct NameField {
    QWidget* box;
    QLineEdit* edit;
    QLabel* error;
};
NameField nameField(const QString& caption, const QString& text, QWidget* parent);

}  // namespace management
}  // namespace mahal
