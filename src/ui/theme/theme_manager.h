#pragma once
// Colours and button styles of every screen, in a dark and a light set, the
// sizes shared by both (spacing, radii, font sizes), and the font of each
// language. The application always runs its dark set unless the store says
// "isDark" = "false". Pages, dialogs and widgets take every colour and size
// from here; the builders of ui/theme/page_builders.h put them together.

#include "core/l10n/localization.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QPalette>
#include <QString>

#include <optional>

class QAbstractButton;
class QWidget;

namespace mahal {

struct ButtonStyle {
    QColor background;
    QColor foreground;
    int padding = 10;       // 0 = none
    int radius = 10;
    bool whiteBorder = false;

    QString styleSheet(const QString& selector = QStringLiteral("QPushButton")) const;
    bool operator==(const ButtonStyle&) const = default;
};

// Sizes in pixels (fonts in points), the same in both sets.
struct ThemeMetrics {
    struct Busy {
        int size;
        int stroke;
    };

    // Spacing, from the tightest.
    int tight = 4;          // a caption and its field; a title and its message
    int rowGap = 5;         // rows of a list; under a busy indicator
    int fieldInset = 6;     // a button inside a field, from the field's end
    int cardPadding = 8;    // inside a card (a log row)
    int gap = 10;           // page edges, between buttons, around a text
    int panelPadding = 16;  // inside a snackbar
    int blockGap = 20;      // between blocks of a page; dialog edges
    int sectionGap = 30;    // between a form and what follows it
    int pageTop = 50;       // above a page's picture

    // Corner radii.
    int barRadius = 4;
    int buttonRadius = 10;
    int cardRadius = 10;
    int fieldRadius = 12;  // also the code field's cells
    int panelRadius = 15;
    int dialogRadius = 25;  // a dialog's frame
    int dialogBorder = 2;   // the width of a dialog's outline

    // Paddings inside fields and the smaller buttons.
    int fieldPaddingY = 10;
    int fieldPaddingX = 12;
    int buttonPaddingY = 6;
    int buttonPaddingX = 12;

    // Fixed sizes.
    int fieldWidth = 320;  // a labelled field with its caption
    int fieldHeight = 44;
    int fieldWithButtonHeight = 48;  // a field with a button inside
    int barHeight = 8;               // a progress bar
    int choiceWidth = 200;           // the least width of a dialog's choice button
    int iconButton = 32;             // a square button with a sign (close)
    int smallIcon = 18;
    Busy busyInline{15, 2};  // inside a button
    Busy busyBlock{25, 3};   // under a form
    Busy busyPage{36, 4};    // alone on a page

    // Font sizes in points.
    int captionPt = 9;
    // The smallest text the theme draws (captionPt at 96 dpi): a text fitted
    // to its box shrinks no further, then is elided.
    int smallestTextPx = 12;
    int scrollBarWidth = 8;   // a scroll bar's breadth; its handle is rounded to half of it
    int scrollHandleMin = 32; // the shortest a scroll bar's handle gets
    int notePt = 10;
    int bodyPt = 11;  // the application's font
    int titlePt = 14;
    int messagePt = 14;
    int subtitlePt = 16;
    int headlinePt = 18;
    int dialogTitlePt = 20;
    int codePt = 20;
    int displayPt = 25;
    int displayLargePt = 30;

    // Dialogs. Their fixed heights are pixels, so the fonts laid out in them
    // are pixel sizes too.
    int dialogInsetX = 16;       // a dialog from the window's left and right edges
    int dialogInsetY = 24;       // and from its top and bottom
    int dialogTitleMargin = 15;  // around a dialog's title
    int dialogTitlePx = 20;      // a dialog's title, scaled down to fit
    int dialogCloseIcon = 30;    // the close sign
    int dialogCloseBox = 46;     // the close button round its sign
    int compactRadius = 12;      // a narrow dialog, a wheel dialog, the question card, the units' card
    int dialogBlur = 5;          // the backdrop's blur (Gaussian sigma, pixels)
    int questionBlur = 10;       // the two-answer question's backdrop
    int choicePx = 20;           // a picker's choices, scaled down to fit
    int choiceAspect = 5;        // a picker's choice: its width over its height
    int wheelRow = 50;           // a wheel's row; three rows show
    int wheelWidth = 100;        // a lone number wheel
    int wheelValuePx = 22;       // a wheel's chosen value (the others are smaller)
    int wheelOtherPx = 16;
    int sliderHeight = 56;   // a step slider with its value bubble
    int sliderThumb = 10;    // the thumb's radius
    int sliderTrack = 4;     // the track's thickness
    int renameFieldPx = 26;  // the rename field's text
    int renameFieldBorder = 5;

    // The digit pad, the week view, the colour picker.
    int keypadButton = 72;      // a pad button's side
    int keypadDigitPx = 28;     // a digit on its button
    int keypadIcon = 34;        // the submit and delete signs
    int keypadTextPx = 20;      // the text typed so far, scaled down to fit
    int weekDayRadius = 10;     // a day's button
    int colorRingStroke = 4;    // half the hue ring's width
    int colorHueThumb = 36;
    int colorLightThumb = 26;
    int colorLightBar = 12;     // the lightness bar's height
    // Item views and the device dialog.
    int itemViewPadding = 5;    // round a family's view inside its frame
    int sharedDot = 10;         // a shared item's dot on its tile
    int cancelBadgeIcon = 40;   // the badge that takes an item out of a recording
    int statusIcon = 30;        // a connection status icon
    int signalBars = 20;        // the signal-strength bars
    int dialogButtonIcon = 35;  // an entry's picture in a device dialog page
    int pageDotSize = 16;       // a page indicator's dot, and the gap between two is half of it
    int lightValuePt = 24;      // the value under a light dialog's picture
    int lightFaceBox = 250;     // the on/off light dialog's picture box
    // The dashboard and its side menu.
    int buildingCardRadius = 12;  // a building's card
    int cardTitleHeight = 50;     // a building card's title row
    int statusDot = 12;           // a board's connection mark
    int drawerWidth = 304;        // the side menu (at most 85 % of the window)
    int menuIcon = 24;            // a side-menu row's icon
    int menuIconGap = 20;         // between a side-menu row's icon and its label
    int emptyLogo = 80;           // the logo of an empty dashboard
    int messageImage = 300;       // a server message's picture
    // The building page, its region tiles and the flow menu.
    int flowMenuBar = 70;         // the flow menu's strip across (its margin and padding are 2)
    int flowMenuBox = 45;         // a flow-menu button
    int flowMenuPicture = 35;     // a flow-menu button's picture
    int regionColumnWidth = 250;  // the region grid has one column per 250 of the window's width
    int regionGridPadding = 20;   // around the region grid
    int regionTileRadius = 25;    // a region tile's corners
    int rippleRadius = 12;        // the motion marker's corners
    int noBoardStatus = 30;       // the space of a building without a main board in the app bar
    // The ticket conversation.
    int bubbleRadius = 10;        // a message bubble's corners
    int bubbleTail = 10;          // the width of its tail
    int bubbleTailSide = 17;      // the bubble's inset on its tail side (7 on the other)
    int bubbleInset = 7;
    int bubbleWidthPercent = 80;  // of the page's width, at most
    int ticketBadgeRadius = 12;   // a date badge's corners
    int chipRadius = 15;          // a picked file's chip
    int chipRemove = 20;          // its remove button
    int ticketSendBusy = 20;      // the send button's busy circle
    int ticketWholeHeight = 320;  // a whole long message's scrolling view
};

class ThemeManager {
public:
    static constexpr ThemeMetrics metrics{};

    // The theme given, or the dark set when there is none.
    static const ThemeManager& orDefault(const ThemeManager* theme);
    // A colour as a style sheet value: #rrggbb, or rgba() when not opaque.
    static QString css(const QColor& c);

    // Made dark; then the stored choice (the text under "isDark") is applied.
    explicit ThemeManager(std::optional<QString> storedIsDark = std::nullopt);

    // false only when the stored text is exactly "false".
    static bool loadTheme(const std::optional<QString>& storedIsDark);
    void initTheme(bool isDark = true);

    bool isDark = true;
    QColor dialogBackground, buildingBackground, textColor, textColor36, appBarColor, flowMenuColor;
    ButtonStyle zeroPaddingButtonStyle, simpleButtonStyle, groupButtonStyle, accentButtonStyle,
        deleteButtonStyle, infoButtonStyle;

    // Named colours of the pages' pieces.
    QColor accent;        // links, the focused code cell, the selection
    QColor errorColor;    // an error line under a field
    QColor captionColor;  // a field's caption, secondary texts
    QColor fieldBackground, fieldText, fieldBorder, fieldReadOnlyText;
    QColor baseColor, placeholderColor;  // the palette's fields and hints
    QColor progressTrack, progressChunk;
    QColor primaryBackground, primaryDisabledBackground, primaryText;
    QColor busyColor;
    QColor snackbarBackground, snackbarText;
    QColor dialogBorder;  // a dialog's outline
    QColor dialogSurface;       // a dialog's surface: dialogBackground, opaque
    QColor dialogBarrier;       // over the blurred window behind a dialog
    QColor dialogPictureShade;  // the dark layers over and under a dialog's picture
    QColor questionCard;        // the two-answer question's card
    QColor renameFieldFill;     // the rename field's fill
    QColor wheelValue;          // a wheel's chosen value
    QColor codeCell, codeBorder, codeDigit, codeDigitDisabled;
    QColor sliderTrackStart, sliderTrackMiddle, sliderTrackEnd;  // the slider's gradient, start to end
    // The digit pad's outlines (the text colour, faint), the week view's
    // chosen days, the colour picker's thumbs.
    QColor keypadDigitBorder, keypadActionBorder;
    QColor weekDaySelected, weekDaySelectedText;
    QColor thumbFace, thumbShadow;
    QColor sharedItem;                                           // a shared item's background and dot (blue 500)
    QColor qrModule, qrBackground;  // a QR code's dark modules and its light quiet zone (always dark on light)
    QColor cancelBadge;  // the cancel badge over an item held by a recording (red accent 200)
    QColor pageDot;      // a page indicator's outlined dots
    QColor buildingCard, buildingCardText;  // a building's card on the dashboard (indigo, white)
    // The app bar in touch-panel mode: while the panel holds the admin's
    // token, and while it does not.
    QColor panelBarSynced, panelBarUnsynced;
    QColor logoutColor;  // the side menu's logout row
    QColor statusLocal, statusInternet, statusOffline;  // a board's connection mark
    // A region tile without a colour of its own: fill and motion marker, border.
    QColor regionDefault, regionDefaultBorder;
    // Beneath a region's point on the floor plan: the page's own background,
    // so that its entries (the theme's light texts and readouts) read on a
    // plan picture of any brightness as they do on the grid's tiles.
    QColor regionPointBacking;
    QColor modemButton;  // the building page's connect-to-modem button (red accent)
    // A remote's Power key (red accent) and its A, B, C and D keys (red,
    // green, deep orange, blue).
    QColor remotePower, remoteA, remoteB, remoteC, remoteD;
    // A row's chosen arrangement in the remote editor (red, white text).
    QColor remoteAlignChosen, remoteAlignChosenText;
    // The voice recorder's start button (indigo) and its stop button and
    // counter (red); a card of its list.
    QColor recorderStart, recorderStop, recorderCard;
    // The ticket conversation: the user's own bubbles and everyone else's,
    // the date badges, the links in a message, the writer's name under a
    // bubble and a picked file's remove button.
    QColor ticketMine, ticketOther, ticketBadge, ticketLink, ticketSender, ticketRemove;
    QColor selectorChoice, selectorChoiceText;  // an item selector's choice (black at 38 %, white)
    QColor itemPictureOn, itemPictureOff;       // an item picture drawn without its artwork
    // A schedule's active and inactive switch (green, red), the cards of its
    // first (light grey) and second (darker) switching point and their text.
    QColor scheduleActive, scheduleInactive, scheduleFirstCard, scheduleNextCard, scheduleCardText;
    // A colour channel's slider: its track from the floor (black) to the
    // channel's full colour; the outline of a colour swatch.
    QColor channelFloor, channelRed, channelGreen, channelBlue, swatchBorder;
    // The touch-key panel's card (black at 54 %) and its outline (white at
    // 30 %); the ring of a key in the lock dialog.
    QColor keyPanelCard, keyPanelBorder, keyLockRing;
    // The door lock's swipe control: its text and progress mark (white), its
    // thumb (white), the thumb's arrow (grey) and its track (black at 30 %).
    QColor swipeText, swipeThumb, swipeArrow, swipeTrack;
    // The board screens: the main board's mark (indigo), a board's address
    // card in step with the server's database (teal) and out of step (red),
    // a package card the server has saved (green, faint).
    QColor boardMainMark, boardInStep, boardOutOfStep, packageSaved;
    // Item sharing: a share's card, the open offer's card and the card of
    // its code inside it.
    QColor shareCard, sharePending, sharePendingInner;
    // The building management pages: a region's marker on its plan (white,
    // a red-accent outline) and the log toggle's positions (on: cyan, off:
    // red accent, not chosen: grey, their text white).
    QColor regionMarker, regionMarkerBorder, logToggleOn, logToggleOff, logToggleIdle, logToggleText;
    // Fan-coils, controllers and thermostats: the cooling (blue) and heating
    // (yellow) marks, a controller's value (idle grey, on target green,
    // working yellow, off red), the chart's temperature (orange) and
    // humidity (blue) series, and the read-outs' faint text alpha.
    QColor climateCooling, climateHeating, controlIdle, controlOnTarget, controlWorking, controlOff;
    QColor chartTemperature, chartHumidity;
    int readoutAlpha = 190;
    // The meters: the multi-meter's bands (current amber, voltage and an
    // unknown quantity red, power blue) and its needle; the level meter's
    // tank before a reading and with one (outline, inside), its fill and its
    // sensor marks; the power manager's source in use, its other source and
    // the readings' card; a reading's chosen roller value (red accent).
    QColor meterCurrent, meterVoltage, meterPower, meterNeedle;
    QColor tankUnknownBorder, tankUnknownFill, tankKnownBorder, tankKnownFill, tankLevel, tankMark, tankMarkText;
    QColor sourceInUse, sourceIdle, powerCard, powerRollerValue, meterCard;
    // Temperature/humidity controllers: the limit picker's chosen numbers
    // (red), and a card switch's track when on and when off.
    QColor thPickerChosen, thSwitchOn, thSwitchOff;
    // The pixel program editor: a row's and an effect's card, the outline
    // of an effect's state change (grey) and a chosen position of its
    // two-position switches.
    QColor pixelRowCard, pixelEffectCard, pixelChangeBorder, pixelChoice;
    // A music player's face and the bars of its playing animation.
    QColor musicPlayerFace, musicPlayerBars;
    // The music page: the translucent cards of the play bar and the tab bar,
    // the storage button and the synchronised-play card (indigo), the
    // download sign (blue) and its done mark (green), a liked song's heart.
    QColor musicBarCard, musicIndigo, musicDownload, musicDownloaded, musicLiked;
    // The playlists' add and edit signs (green) and their remove and delete
    // signs (red).
    QColor musicAddSign, musicRemoveSign;
    // The building settings: the name-debug switch while on (green), the
    // clocks' read-outs (the server's unknown: red accent, known: light
    // green; the board's: blue) and a user's admin badge (indigo).
    QColor debugOn, clockServerUnknown, clockServerKnown, clockDevice, adminBadge;
    // The air-conditioner display: its card, the room-temperature card on it
    // and that card's text, and its lit and dim marks.
    QColor acDisplayCard, acDisplayRoomCard, acDisplayRoomText, acDisplayLit, acDisplayDim;
    // A backup entry read from the board or written back (green), and one
    // that failed (red accent).
    QColor backupEntryDone, backupEntryFailed;
    // The brand database's tester and editor: a yes (green) and a no (red
    // accent), a combination with its codes (green) and one without (grey).
    QColor irYes, irNo, irCodeKnown, irCodeMissing;
    // The program editor's sections (repeat: deep purple, triggers: blue
    // accent, conditions: teal, actions: green), their captions, and the
    // inner card the entries stand on.
    QColor programRepeatCard, programIfCard, programConditionsCard, programThenCard, programCardText,
        programEntriesCard;
    // The location map: the chosen point's pin (red accent), the board's
    // house (blue), a tile not (yet) loaded and its grid; a camera view's HD
    // switch when on (pink accent).
    QColor mapPin, mapHouse, mapTileEmpty, mapTileGrid, cameraHdOn;
    // The announcement dialog: the live segment while on (cyan) and its off
    // segment (red), the record button's ring (red; grey while disabled),
    // the save action (blue), local play (green) and its stop (red).
    QColor announceLive, announceOff, announceRing, announceRingOff, announceSave, announcePlay, announceStop;

    // Style sheet of an outlined input field with its hint (radius 15,
    // outline black at 54 %).
    static QString simpleInputTextStyle();
    static void applySimpleInputTextStyle(QWidget* field, const QString& hint);

    void applyButton(QAbstractButton* b, const ButtonStyle& s) const;
    // The palette of the theme's screens (window, text, fields, buttons).
    QPalette palette() const;
    // The page background and text colours of the theme as a style sheet.
    QString pageStyleSheet() const;
    // Scroll bars in the theme: a slim rounded handle over a clear track.
    // The program's window carries it, so every scroll bar in it follows.
    QString scrollBarStyleSheet() const;
};

// The theme's font: "IranYekanEnglish" for English, "IranYekan" otherwise
// (logical family names; the embedded faces stand behind them).
QString themeFontFamily(Language language);
QFont themeFont(Language language, qreal pointSize = 10);
// Registers the embedded fonts once (QFontDatabase). True when the Persian
// face is available.
// The embedded faces, each registered once. All: every face (the default).
// FirstFrame: the regular face alone, what the first page shows; the others
// wait for a later call with All (start-up makes it after its first frame).
// AsStarted: All, unless start-up is holding the others back.
enum class ThemeFonts { FirstFrame, All, AsStarted };
bool loadThemeFonts(ThemeFonts which = ThemeFonts::All);

// The metrics under the short name the screens' files lay out with; a file
// takes it with `namespace { using theme_metrics::m; }`. One definition for
// all, so files compiled together in one batch never define it twice.
namespace theme_metrics {
inline constexpr const ThemeMetrics& m = ThemeManager::metrics;
}

}  // namespace mahal
