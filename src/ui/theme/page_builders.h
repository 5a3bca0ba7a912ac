#pragma once
// The pieces pages are built from, styled by the theme. A page sets itself
// up, lays out a column, puts a title row at its top and a scroll body under
// it, and fills the body with labels, fields and buttons:
//
//     page::setUp(this, QStringLiteral("fooPage"), theme);
//     auto* root = page::column(this, 0, QMargins());
//     root->addLayout(page::titleRow(page::backButton(ctx_, this), loc.text(texts::fooTitle)));
//     QWidget* body = page::scrollBody(root, QStringLiteral("fooBody"));
//     auto* col = page::column(body, ThemeManager::metrics.gap);
//     col->addWidget(page::labelled(theme, loc.text(texts::nameLabel), page::lineEdit(theme, body), body));
//
// Rows follow the page's layout direction: the start edge is the right one
// in Persian and Arabic. Object names stay the caller's to give (tests find
// widgets by them), apart from the scroll body's and the two title buttons'.
#include <QColor>
#include <QMargins>
#include <QString>
#include <Qt>

#include <optional>

class QBoxLayout;
class QPainter;
class QRect;
class QHBoxLayout;
class QIcon;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace mahal {

enum class LineIcon;

class Auth;
class ThemeManager;
struct ShellContext;

namespace page {

// The theme of the shell, or the dark set when the context has none.
const ThemeManager& theme(const ShellContext& ctx);

// Names the page and gives it the theme's background and text colour.
void setUp(QWidget* page, const QString& objectName, const ThemeManager& theme);

// A vertical layout on owner; spacing and margins are the style's unless
// given (a spacing below 0 is the style's, as for QLayout).
QVBoxLayout* column(QWidget* owner, int spacing = -1, std::optional<QMargins> margins = std::nullopt);

// How a plain label looks; the defaults leave the inherited font, colour and
// alignment.
struct TextStyle {
    int points = 0;  // 0: the inherited size
    bool bold = false;
    QColor color{};  // invalid: the page's text colour
    Qt::Alignment align = {};
    bool wrap = false;
    QMargins margins{};
};
// A label that never reads its text as markup: texts from the server or a
// board are shown as they are.
QLabel* plainLabel(const QString& text, QWidget* parent, const TextStyle& style = {});

// The row across the top of a page: start (the language or the back button)
// at the start edge, then the title, if any.
QHBoxLayout* titleRow(QWidget* start, const QString& title = {});
// The button that goes back one page ("backButton"); its arrow points to the
// start edge.
QPushButton* backButton(ShellContext& ctx, QWidget* page);

// A field with its caption above it, of the theme's field width.
QWidget* labelled(const ThemeManager& theme, const QString& caption, QWidget* field, QWidget* parent);
// A one-line text field in the theme's outline.
QLineEdit* lineEdit(const ThemeManager& theme, QWidget* parent);

// The theme's ordinary button.
QPushButton* button(const ThemeManager& theme, const QString& text, QWidget* parent);
// The button of a page's main action (filled with the primary colour).
QPushButton* primaryButton(const ThemeManager& theme, const QString& text, QWidget* parent);
// A flat button that reads as a link (accent text, no outline).
QPushButton* textButton(const ThemeManager& theme, const QString& text, QWidget* parent);
// Fills a button with a line icon of iconSide and a text side by side in its
// middle, in the layout's direction, spacing apart; a press on either is the
// button's. Returns the text's label.
QLabel* iconAndText(QPushButton* button, const ThemeManager& theme, LineIcon icon, int iconSide, const QString& text,
                    int spacing);

// A button in the simple style that holds a row of widgets: its layout is a
// QHBoxLayout (in the layout's direction) with the page's inner margins and
// spacing apart; a press anywhere on it is the button's.
QPushButton* rowButton(const ThemeManager& theme, QWidget* parent, const QString& name, int spacing);

// A thin progress bar without text, filled from the start edge.
QProgressBar* progressBar(const ThemeManager& theme, QWidget* parent);

// Adds a frameless scroll area to into (taking the remaining height) and
// returns its body, named bodyName, to lay the page out on.
QWidget* scrollBody(QBoxLayout* into, const QString& bodyName);

// A page's app bar and the row its buttons go in. Its colour follows
// touch-panel mode: the panel's colours while it holds the admin's token,
// and while it does not; the app bar's own colour otherwise.
struct AppBar {
    QWidget* bar;
    QHBoxLayout* row;
};
AppBar appBar(QWidget* parent, const ThemeManager& theme, const Auth& auth);

// A flat icon button of an app bar.
QPushButton* barButton(const QIcon& icon, const QString& tip, const QString& name, QWidget* parent);

// Fills a panel of rounded corners as a style sheet's background-color with
// border-radius fills it (the same outline, smoothed), for the widgets that
// paint their fixed look themselves: square when the corners do not fit.
void fillPanel(QPainter& p, const QRect& r, int radius, const QColor& colour);

}  // namespace page
}  // namespace mahal
