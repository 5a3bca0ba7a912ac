/*
 * Keeps a list of entries in step with the pages of the QStackedWidget: the last entry is the page
 * on show. A new page is built before anything else is touched, so an unknown route or a factory
 * that returns null leaves the stack and the screen as they were. Navigation ends with
 * routeChanged, emitted once the list and the current page agree.
 */
#include "ui/context/router.h"

#include "core/log/categories.h"

namespace mahal {

namespace {
constexpr const char* kHoldsDialogs = "mahalHoldsDialogs";
}  // namespace

void markDialogHolder(QWidget* page) {
    if (page) page->setProperty(kHoldsDialogs, true);
}

bool isDialogHolder(const QWidget* widget) { return widget && widget->property(kHoldsDialogs).toBool(); }

Router::Router(QWidget* parent) : QStackedWidget(parent) {}

void Router::addRoute(const QString& name, PageFactory factory) {
    // A name added again replaces its factory but keeps its first place, so routeNames() has no
    // duplicates.
    if (!factories_.contains(name)) order_.push_back(name);
    factories_[name] = std::move(factory);
}

QWidget* Router::build(const QString& route, const QVariantMap& params) {
    auto it = factories_.find(route);
    if (it == factories_.end()) {
        qCWarning(lcUiShell) << "no route" << route;
        return nullptr;
    }
    QWidget* page = (*it)(params);
    // A name the factory gave the page is kept; the route fills in only for an empty one.
    if (page) page->setObjectName(page->objectName().isEmpty() ? route : page->objectName());
    // The dialogs opened on a page last as long as it does, whatever of it
    // is built again beneath them.
    markDialogHolder(page);
    return page;
}

void Router::offAllNamed(const QString& route, const QVariantMap& params) {
    QWidget* page = build(route, params);
    if (!page) return;
    const QList<Entry> old = stack_;
    stack_.clear();
    // The new page is made current before the old ones go: removing the current page would make
    // the QStackedWidget switch to another old one in between.
    addWidget(page);
    setCurrentWidget(page);
    stack_.push_back({route, params, page});
    for (const Entry& e : old) {
        if (e.page) {
            removeWidget(e.page);
            e.page->hide();
            // removeWidget leaves the page a child of this widget, so it still has to be deleted.
            e.page->deleteLater();
        }
    }
    Q_EMIT routeChanged(route);
}

void Router::toNamed(const QString& route, const QVariantMap& params) {
    QWidget* page = build(route, params);
    if (!page) return;
    addWidget(page);
    setCurrentWidget(page);
    stack_.push_back({route, params, page});
    Q_EMIT routeChanged(route);
}

void Router::push(const QString& name, QWidget* page) {
    if (!page) return;
    if (page->objectName().isEmpty()) page->setObjectName(name);
    markDialogHolder(page);
    addWidget(page);
    setCurrentWidget(page);
    stack_.push_back({name, {}, page});
    Q_EMIT routeChanged(name);
}

void Router::back() {
    // The bottom page stays: at depth 1 nothing happens and no signal is sent.
    if (stack_.size() < 2) return;
    Entry top = stack_.takeLast();
    if (top.page) {
        removeWidget(top.page);
        top.page->hide();
        top.page->deleteLater();
    }
    if (stack_.last().page) setCurrentWidget(stack_.last().page);
    Q_EMIT routeChanged(stack_.last().route);
}

void Router::rebuildTop() {
    if (stack_.isEmpty()) return;
    Entry& top = stack_.last();
    if (!factories_.contains(top.route)) return;  // a pushed page stays as it is
    QWidget* page = build(top.route, top.params);
    if (!page) return;
    // Only the page of the entry changes; its route, its parameters and the depth stay, so
    // routeChanged is not emitted.
    QPointer<QWidget> old = top.page;
    top.page = page;
    addWidget(page);
    setCurrentWidget(page);
    if (old) {
        removeWidget(old);
        old->hide();
        old->deleteLater();
    }
}

QString Router::currentRoute() const { return stack_.isEmpty() ? QString() : stack_.last().route; }
QVariantMap Router::currentParams() const { return stack_.isEmpty() ? QVariantMap() : stack_.last().params; }
QWidget* Router::currentPage() const { return stack_.isEmpty() ? nullptr : stack_.last().page.data(); }

}  // namespace mahal
