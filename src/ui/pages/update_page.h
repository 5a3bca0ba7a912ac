#pragma once
// The page of "/update": this version is no longer supported; links to the
// download page and the web application. Persian only; no way back.
#include "ui/context/external_links.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace mahal {

struct ShellContext;

class UpdatePage : public QWidget {
    Q_OBJECT
public:
    explicit UpdatePage(ShellContext& ctx, QWidget* parent = nullptr);
    QPushButton* downloadButton() const { return download_; }
    QPushButton* webAppButton() const { return webApp_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    ShellContext& ctx_;
    QLabel* image_ = nullptr;
    QPushButton* download_ = nullptr;
    QPushButton* webApp_ = nullptr;
};

}  // namespace mahal
