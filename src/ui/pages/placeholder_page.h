#pragma once
// A plain page for routes whose screens are built elsewhere; it names its
// route so that navigation can be followed.
#include <QLabel>
#include <QVariantMap>
#include <QVBoxLayout>
#include <QWidget>

namespace mahal {

class PlaceholderPage : public QWidget {
    Q_OBJECT
public:
    PlaceholderPage(const QString& route, const QVariantMap& params, QWidget* parent = nullptr)
        : QWidget(parent), route_(route), params_(params) {
        setObjectName(QStringLiteral("placeholder:") + route);
        auto* l = new QVBoxLayout(this);
        auto* label = new QLabel(route, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        l->addWidget(label);
    }
    const QString& route() const { return route_; }
    const QVariantMap& params() const { return params_; }

private:
    QString route_;
    QVariantMap params_;
};

}  // namespace mahal
