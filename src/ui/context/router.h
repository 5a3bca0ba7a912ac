#pragma once
// Named routes with parameters. Every opening builds a new page; offAllNamed
// replaces the whole stack. Pages that leave the stack are deleted later, so
// a page may navigate from inside its own handlers.
#include "services/navigator.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStackedWidget>
#include <QVariantMap>

#include <functional>

namespace mahal {

// A page the router shows holds the dialogs opened for the widgets inside
// it: they last as long as the page, whatever of it is built again beneath
// them (the dialog stack reads the mark).
void markDialogHolder(QWidget* page);
bool isDialogHolder(const QWidget* widget);

class Router : public QStackedWidget, public Navigator {
    Q_OBJECT
public:
    using PageFactory = std::function<QWidget*(const QVariantMap& params)>;

    explicit Router(QWidget* parent = nullptr);

    void addRoute(const QString& name, PageFactory factory);
    QStringList routeNames() const { return order_; }
    bool hasRoute(const QString& name) const { return factories_.contains(name); }

    void offAllNamed(const QString& route, const QVariantMap& params = {}) override;
    void toNamed(const QString& route, const QVariantMap& params = {});
    // Pushes a page its opener built (a page of one opening, outside the
    // table); name is what currentRoute() says while it is on top.
    void push(const QString& name, QWidget* page);
    void back();
    // Builds the top page again (after a language change).
    void rebuildTop();

    QString currentRoute() const override;
    QVariantMap currentParams() const;
    QWidget* currentPage() const;
    int depth() const { return int(stack_.size()); }

Q_SIGNALS:
    void routeChanged(const QString& route);

private:
    struct Entry {
        QString route;
        QVariantMap params;
        QPointer<QWidget> page;
    };
    QWidget* build(const QString& route, const QVariantMap& params);
    QMap<QString, PageFactory> factories_;
    QStringList order_;
    QList<Entry> stack_;
};

}  // namespace mahal
