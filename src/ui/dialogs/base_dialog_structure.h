#pragma once
// The frame of a dialog: the blurred window behind it, an opaque
// surface with a rounded 2-pixel outline, and a header row above the
// dialog's own content. From the start edge (the right one in Persian and
// Arabic) the header holds the close button, the right bar, the title
// (scaled down to fit) and the left bar.
//
// A dialog derives from it, names its options and fills content():
//
//     FooDialog::FooDialog(std::function<void(int)> result)
//         : BaseDialogStructure({.title = loc.text(texts::fooTitle),
//                                .portraitSize = dialogSize, .landscapeSize = dialogSize}) {
//         auto* col = page::column(content(), m.gap, QMargins(m.gap, m.gap, m.gap, m.gap));
//         ...  // a button that answers: closeThen([=] { result(value); });
//     }
//
// Sizes are rules from the window's size: most dialogs take the smaller of a
// fraction of the window and a cap (capped()), the same in both
// orientations. A size is kept as given, cut only to the window; a height of
// 0 leaves the height open (the window less its inset). Without rules the
// frame is 0.95 × 0.85 of a portrait window, and at most 1000 × 800 of 0.9 ×
// 0.85 of a landscape one.
//
// A bottom sheet (bottomSheet) stands on the window's foot, centred across
// it, with only its top corners rounded: a panel of settings that belongs
// to what is behind it (a player's volume sheet).
#include "ui/widgets/dialog_stack.h"

#include <QColor>
#include <QPixmap>
#include <QRegion>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLabel;
class QPainter;
class QPushButton;

namespace mahal {

class FitLabel;

class BaseDialogStructure : public DialogOverlay {
    Q_OBJECT
public:
    using SizeRule = std::function<QSize(QSize window)>;
    // Every frame blurs its backdrop at the theme's dialogBlur: openDialog
    // grabs and starts the blur before the frame is made.
    static constexpr bool kFrameBackdrop = true;

    struct Options {
        std::optional<QString> title{};  // none: a single blank
        bool closeButton = true;
        bool fullScreen = false;  // covers the window: no inset, square corners, no size
        bool bottomSheet = false;                            // on the window's foot, its top corners rounded
        std::function<bool(QSize window)> fullScreenWhen{};  // full screen in the windows it accepts
        SizeRule portraitSize{};    // the window taller than wide (or square)
        SizeRule landscapeSize{};
        QPixmap background{};                 // a picture behind the content, shown faintly
        std::optional<QColor> borderColor{};  // none: the theme's dialog outline
        std::function<void()> onClose{};      // after the close button has closed the dialog
    };

    explicit BaseDialogStructure(Options options);

    // The box under the header that the dialog's content goes in.
    QWidget* content() const { return content_; }
    // Views between the close button and the title, and after the title.
    QHBoxLayout* rightBar() const { return rightBar_; }
    QHBoxLayout* leftBar() const { return leftBar_; }

    QWidget* surface() const { return surface_; }
    FitLabel* titleLabel() const { return title_; }
    QPushButton* closeButton() const { return close_; }
    const Options& options() const { return options_; }
    // A new outline colour (the dialog's subject changed its colour).
    void setBorderColor(const QColor& colour);

    // Whether the surface is one colour (the theme's dialogSurface) inside
    // surfaceEdges(): false for a frame with a picture of its own.
    bool flatSurface() const { return options_.background.isNull(); }
    // The parts of the surface, in its coordinates, that are not its one
    // colour: the outline and the rounded corners' arcs with the window
    // round them (a pixel more each way).
    QRegion surfaceEdges() const;
    // Paints on p, in w's coordinates, what the frame paints beneath w (a
    // widget on the surface with nothing painted between) within region:
    // the surface's colour, and at its edges the backdrop and the surface.
    void paintBeneath(QPainter& p, const QWidget* w, const QRegion& region) const;

    // min(fraction × length, cap), rounded to a pixel.
    static int capped(int length, double fraction, int cap);
    // The size the options ask for in a window of that size (height 0: open).
    static QSize dialogSize(const Options& options, QSize window);
    // Whether the frame covers a window of that size.
    static bool isFullScreen(const Options& options, QSize window);
    // Where the frame sits in a window of that size.
    static QRect frameRect(const Options& options, QSize window);

protected:
    // A frame whose height follows its content (AutoHeightDialog).
    BaseDialogStructure(Options options, int cornerRadius, bool heightFromContent);

    QRect dialogArea() const override;
    void resizeEvent(QResizeEvent* e) override;
    bool event(QEvent* e) override;

private:
    void build();
    void place();

    Options options_;
    int radius_;
    bool heightFromContent_ = false;
    QWidget* surface_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* rightBar_ = nullptr;
    QHBoxLayout* leftBar_ = nullptr;
    FitLabel* title_ = nullptr;
    QPushButton* close_ = nullptr;
    // surfaceEdges() for a surface of that size and corner.
    mutable QRegion edges_;
    mutable QSize edgesOf_;
    mutable int edgesRadius_ = -1;
};

}  // namespace mahal
