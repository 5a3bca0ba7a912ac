/*
 * Offers the painted cells of a grid to assistive technology as children of a list, although no
 * cell has a widget. The grid's interface makes a cell's interface when it is first asked for,
 * registers it with QAccessible and keeps its id. A cell's interface copies nothing of the cell:
 * it holds the grid and an index and reads the rest from the grid at each question. When the grid
 * sets its cells anew, or the grid's interface goes, the kept ids are deleted. Without painted
 * cells the questions go to QAccessibleWidget.
 */
#include "ui/items/universal_remote/remote_grid_accessible.h"

#include "ui/items/universal_remote/remote_grid.h"

#include <QAccessibleWidget>
#include <QPointer>
#include <QWindow>

#include <map>

namespace mahal {
namespace {

class CellAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CellAccessible(RemoteGrid* grid, int index) : grid_(grid), index_(index) {}

    // The grid pointer clears itself when the grid is destroyed, and the grid may hold fewer cells
    // than before, so the methods that use the index ask this first.
    bool isValid() const override { return grid_ && grid_->cells() && index_ < grid_->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(grid_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return isValid() && t == QAccessible::Name ? grid_->cells()->name(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect cell = grid_->cellRect(index_);
        // Accessibility works in screen coordinates: the corner is mapped from the grid's, the
        // size stays.
        return {grid_->mapToGlobal(cell.topLeft()), cell.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        s.focusable = true;
        // The real keyboard focus is the grid's; a cell has it only as the current cell of a
        // focused grid.
        s.focused = grid_->hasFocus() && grid_->currentCell() == index_;
        s.invisible = !grid_->isVisible();
        s.offscreen = !grid_->visibleRegion().intersects(grid_->cellRect(index_));
        return s;
    }
    // The cast picks the address of the second base class; a plain this turned into void* would
    // point at the first.
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return {pressAction(), showMenuAction()}; }
    void doAction(const QString& name) override {
        if (!isValid()) return;
        if (name == pressAction())
            grid_->tapCell(index_);
        else if (name == showMenuAction())
            grid_->longPressCell(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<RemoteGrid> grid_;
    int index_;
};

class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(RemoteGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {
        // The cells' interfaces go with the cells they stood for.
        changed_ = QObject::connect(grid, &RemoteGrid::cellsChanged, grid, [this] { forget(); });
    }
    ~GridAccessible() override {
        // The connection's lambda holds this, and the grid may outlive this interface, so it is
        // cut before anything is torn down.
        QObject::disconnect(changed_);
        forget();
    }

    int childCount() const override { return painted() ? grid()->count() : QAccessibleWidget::childCount(); }
    // Asking twice for cell 5 gives the same interface, found by its id. Registering hands the new
    // interface to QAccessible, so it is deleted through its id and not here. An index of -1, as
    // cellAt() and currentCell() give for no cell, yields null.
    QAccessibleInterface* child(int index) const override {
        if (!painted()) return QAccessibleWidget::child(index);
        if (index < 0 || index >= grid()->count()) return nullptr;
        auto it = cells_.find(index);
        if (it == cells_.end())
            it = cells_.emplace(index, QAccessible::registerAccessibleInterface(new CellAccessible(grid(), index)))
                     .first;
        return QAccessible::accessibleInterface(it->second);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (!painted()) return QAccessibleWidget::indexOfChild(child);
        // Searches just the interfaces child() has made; one it did not make gives -1.
        for (const auto& [index, id] : cells_)
            if (QAccessible::accessibleInterface(id) == child) return index;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        if (!painted()) return QAccessibleWidget::childAt(x, y);
        return child(grid()->cellAt(grid()->mapFromGlobal(QPoint(x, y))));
    }
    QAccessibleInterface* focusChild() const override {
        if (!painted()) return QAccessibleWidget::focusChild();
        return grid()->hasFocus() ? child(grid()->currentCell()) : nullptr;
    }

private:
    RemoteGrid* grid() const { return static_cast<RemoteGrid*>(widget()); }
    bool painted() const { return widget() && grid()->cells(); }
    void forget() {
        for (const auto& [index, id] : cells_) QAccessible::deleteAccessibleInterface(id);
        cells_.clear();
    }

    // Mutable because child() is const and still fills it on demand.
    mutable std::map<int, QAccessible::Id> cells_;
    QMetaObject::Connection changed_;
};

}  // namespace

void giveCellsAccessibility(RemoteGrid* grid) {
    if (grid) QAccessible::registerAccessibleInterface(new GridAccessible(grid));
}

}  // namespace mahal
