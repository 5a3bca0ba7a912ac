#pragma once
// The viewer of one camera link: a 16:9 surface that zooms (the wheel; Ctrl
// and the wheel in a list that scrolls, where the wheel scrolls it) and
// pans (a drag), the HD switch with its text at the bottom corner where lines
// start, the fit button (back to no zoom) at the bottom left and, unless
// hidden, the full-screen button at the top left. It shows an empty card:
// nothing here builds a stream address or contacts a camera. Switching HD
// prepares the link again and resets the zoom; preparing records the link's
// id and does nothing else.
//
// CameraFullScreenDialog: the same surface over the blurred window with its
// own HD switch and zoom (the view under it keeps its own), the fit button
// and an exit button that closes it.
#include "ui/dialogs/base_dialog_structure.h"

#include <QPointF>
#include <QTransform>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;

namespace mahal {

class Building;
struct CameraRegion;
class ToggleSwitch;

// The zoomable, pannable empty card.
class CameraSurface : public QWidget {
    Q_OBJECT
public:
    static constexpr double kMaxScale = 8.0;
    explicit CameraSurface(QWidget* parent = nullptr);
    const QTransform& transform() const { return transform_; }
    void resetTransform();

protected:
    void paintEvent(QPaintEvent*) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    QTransform transform_;
    std::optional<QPointF> dragFrom_;
};

// The 16:9 frame the view and the dialog share: the surface, the HD row, the
// fit button and one corner button (full screen, or exit).
class CameraFrame : public QWidget {
    Q_OBJECT
public:
    CameraFrame(bool hd, std::optional<int> cornerIcon, QWidget* parent);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w * 9 / 16; }

    CameraSurface* surface() const { return surface_; }
    ToggleSwitch* hdSwitch() const { return hd_; }
    QPushButton* fitButton() const { return fit_; }
    QPushButton* cornerButton() const { return corner_; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    CameraSurface* surface_;
    QWidget* hdRow_;
    ToggleSwitch* hd_;
    QPushButton* fit_;
    QPushButton* corner_ = nullptr;
};

class CameraView : public CameraFrame {
    Q_OBJECT
public:
    CameraView(Building& building, std::shared_ptr<CameraRegion> link, bool hd, bool hideFullScreen,
               QWidget* parent = nullptr);

    bool hd() const { return hd_; }
    std::int64_t preparedId() const { return prepared_; }
    const std::shared_ptr<CameraRegion>& link() const { return link_; }

    // Prepares the link when it is not the one last prepared.
    void videoPlayer(const std::shared_ptr<CameraRegion>& link);
    void prepareCamera(const std::shared_ptr<CameraRegion>& link);
    // Prepares the link, makes it the view's and resets the zoom.
    void changeCamera(const std::shared_ptr<CameraRegion>& link);
    void fullscreenCamera();

private:
    std::shared_ptr<CameraRegion> link_;
    bool hd_;
    std::int64_t prepared_ = 0;
};

class CameraFullScreenDialog : public BaseDialogStructure {
    Q_OBJECT
public:
    CameraFullScreenDialog(std::shared_ptr<CameraRegion> link, bool hd);
    bool hd() const { return hd_; }
    CameraFrame* frame() const { return frame_; }

private:
    std::shared_ptr<CameraRegion> link_;
    bool hd_;
    CameraFrame* frame_;
};

}  // namespace mahal
