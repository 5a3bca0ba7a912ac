#pragma once
// The shell's two small controllers: the selected building (views listening
// to it are rebuilt when it notifies) and the region controller, which holds
// no state.
#include <QObject>

namespace mahal {

class BuildingController : public QObject {
    Q_OBJECT
public:
    explicit BuildingController(QObject* parent = nullptr) : QObject(parent) {}
    int selectedBuildingId() const { return selected_; }
    void setSelectedBuildingId(int id) { selected_ = id; }
    void notify() { Q_EMIT changed(); }

Q_SIGNALS:
    void changed();

private:
    int selected_ = 0;
};

class RegionController : public QObject {
    Q_OBJECT
public:
    explicit RegionController(QObject* parent = nullptr) : QObject(parent) {}
};

}  // namespace mahal
