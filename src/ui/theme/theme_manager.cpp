/*
 * Holds the application's two colour sets and turns them into what Qt takes: style sheets, a
 * palette and fonts. The constructor reads the stored choice and initTheme() fills in the colours;
 * the style sheet and palette functions then read those members. What they return is a copy of the
 * colours at that moment, so after another initTheme() call widgets must be styled again to show
 * the new set. Fonts are kept apart from the colours: loadThemeFonts() registers the embedded
 * faces in stages, and themeFont() builds its family list from those registered so far.
 */
#include "ui/theme/theme_manager.h"

#include "core/log/categories.h"
#include "ui/images/resources.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QLineEdit>
#include <QStringList>

namespace mahal {
namespace {
// Qt style sheets take alpha as a whole number from 0 to 255, so 0x8A000000 becomes
// rgba(0,0,0,138).
QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}
// fromRgba() keeps the alpha byte; QColor's constructor from the same number would drop it and
// make each colour opaque.
QColor argb(quint32 v) { return QColor::fromRgba(v); }

// The family names of the embedded faces, in the order they were registered. loadThemeFonts()
// fills the list and themeFont() reads it; it is empty until a face has loaded.
QStringList& persianFaces() {
    static QStringList f;
    return f;
}
}  // namespace

// Writes a normal and a disabled rule for the selector. The disabled colours are the same for each
// style and both sets: white at 97/255 (38 %) on white at 31/255 (12 %). Radius, padding and
// border are not repeated there, so a disabled button keeps its size and shape.
QString ButtonStyle::styleSheet(const QString& sel) const {
    QString s = QStringLiteral("%1{background-color:%2;color:%3;border-radius:%4px;padding:%5px;%6}"
                               "%1:disabled{color:rgba(255,255,255,97);background-color:rgba(255,255,255,31);}")
                    .arg(sel, rgba(background), rgba(foreground))
                    .arg(radius)
                    .arg(padding)
                    .arg(whiteBorder ? QStringLiteral("border:1px solid white;") : QStringLiteral("border:none;"));
    return s;
}

// The fallback is built on first use and shared by all later callers until the process ends, so
// the reference to it stays valid. A reference to a given theme is good only while that theme
// lives.
const ThemeManager& ThemeManager::orDefault(const ThemeManager* theme) {
    static const ThemeManager dark;
    return theme ? *theme : dark;
}

// name() writes #rrggbb and loses the alpha, so it serves opaque colours only: 0xFF448AFF gives
// #448aff, while 0x61000000 gives rgba(0,0,0,97).
QString ThemeManager::css(const QColor& c) { return c.alpha() == 255 ? c.name() : rgba(c); }

// Both calls assign the same members, so the set chosen by the stored value is the one that
// stands.
ThemeManager::ThemeManager(std::optional<QString> storedIsDark) {
    initTheme(true);
    initTheme(loadTheme(storedIsDark));
}

// Only the exact text "false" selects the light set. No stored value, or any other text such as
// "False" or "0", means dark.
bool ThemeManager::loadTheme(const std::optional<QString>& stored) {
    return !(stored && *stored == QLatin1String("false"));
}

// Assigns each colour for the chosen set; a value without a condition is the same in both. The
// order matters where one member is copied from another: textColor, accent, flowMenuColor,
// captionColor, fieldBorder, dialogBackground and buildingBackground must be set before the lines
// that read them. A line moved above its source would take the colour of the previous set.
void ThemeManager::initTheme(bool dark) {
    isDark = dark;
    dialogBackground = argb(dark ? 0xFF2C2C2C : 0xFFE8E8E8);
    buildingBackground = argb(dark ? 0xFF171717 : 0xFFF4F4F2);
    // The light set's text is translucent (alpha 0xC0, or 192), so wherever it is written into a
    // style sheet the alpha has to go along.
    textColor = argb(dark ? 0xFFF5F5F5 : 0xC0151515);
    textColor36 = argb(dark ? 0x36FFFFFF : 0x36171717);
    appBarColor = argb(dark ? 0xFF202020 : 0xFFE8E8E8);
    flowMenuColor = argb(dark ? 0xFF252525 : 0xFFD3D3D3);
    // The button styles copy textColor by value, so they have to be filled again whenever it
    // changes, as happens here.
    zeroPaddingButtonStyle = {argb(dark ? 0xC1242424 : 0x9AD8D8D8), textColor, 0, 10, false};
    simpleButtonStyle = {argb(dark ? 0xE8212121 : 0xDCE2E2E2), textColor, 10, 10, false};
    groupButtonStyle = {argb(dark ? 0xFF3F51B5 : 0x42000000), textColor, 0, 10, true};
    accentButtonStyle = {argb(0xFFF44336), argb(0xFFFFFFFF), 10, 10, false};
    deleteButtonStyle = {argb(0xFFFF5252), argb(0xFFFFFFFF), 10, 10, false};
    // Set here, ahead of the other shared colours, because infoButtonStyle on the next line
    // already needs it.
    accent = argb(0xFF448AFF);
    infoButtonStyle = {argb(dark ? 0xE8212121 : 0xDCE2E2E2), accent, 10, 10, false};

    baseColor = argb(dark ? 0xFF2A2A2A : 0xFFFFFFFF);
    placeholderColor = argb(dark ? 0xFF9E9E9E : 0xFF757575);
    // lighter(130) multiplies the brightness by 1.3. In the dark set 0x25 (37) becomes 48, a
    // slightly lighter grey; in the light set 0xD3 (211) would become 274, which is capped at 255,
    // so the cell is white.
    codeCell = flowMenuColor.lighter(130);
    // The login page's pieces are drawn dark in both sets.
    errorColor = argb(0xFFEF9A9A);
    // Besides captions, this colours read-only field text and the scroll bars' handles, so a
    // change here shows in all three.
    captionColor = argb(0xFFBDBDBD);
    fieldBackground = argb(0xFF2A2A2A);
    fieldText = argb(0xFFF5F5F5);
    fieldBorder = argb(0xFFE0E0E0);
    fieldReadOnlyText = captionColor;
    progressTrack = argb(0xFF333333);
    progressChunk = accent;
    primaryBackground = argb(0xFF3F51B5);
    primaryDisabledBackground = argb(0xFF5C6BC0);
    primaryText = argb(0xFFFFFFFF);
    busyColor = argb(0xFFFFFFFF);
    codeBorder = fieldBorder;
    codeDigit = argb(0xFFFFFFFF);
    codeDigitDisabled = argb(0xFF9E9E9E);
    // Opaque, so that a snackbar reads the same over any page.
    snackbarBackground = argb(dark ? 0xFF3A3A3A : 0xFF616161);
    snackbarText = argb(0xFFFFFFFF);
    dialogBorder = argb(0xFF5B5B5B);
    // Opaque: a page or a dialog beneath (its texts and icons, however
    // bright) never shows through a dialog's body; the blurred window shows
    // round it only.
    dialogSurface = dialogBackground;
    dialogBarrier = argb(0x8A000000);       // black at 54 %
    dialogPictureShade = argb(0xCC000000);  // black at 80 %
    questionCard = argb(0x61000000);        // black at 38 %
    renameFieldFill = argb(0x1AFFFFFF);     // white at 10 %
    wheelValue = accent;
    sliderTrackStart = argb(0xFF81D4FA);  // light blue
    sliderTrackMiddle = argb(0xFFFFFFFF);
    sliderTrackEnd = argb(0xFFFF9800);  // orange
    keypadDigitBorder = textColor;
    // Replaces the alpha instead of scaling it: the border is at 8 %, about 20 of 255, in both
    // sets, although the light set's text colour is itself translucent.
    keypadDigitBorder.setAlphaF(0.08f);
    keypadActionBorder = textColor;
    keypadActionBorder.setAlphaF(0.12f);
    weekDaySelected = argb(0xFF673AB7);  // deep purple
    weekDaySelectedText = argb(0xFFFFFFFF);
    thumbFace = argb(0xFFFFFFFF);
    thumbShadow = argb(0x10000000);  // black at 16/255
    sharedItem = argb(0xFF2196F3);
    cancelBadge = argb(0xFFFF5252);
    // The same in both sets, since code readers expect dark modules on a light ground.
    qrModule = argb(0xFF000000);
    qrBackground = argb(0xFFFFFFFF);
    pageDot = argb(0xFF9E9E9E);
    buildingCard = argb(0xFF3F51B5);      // indigo
    buildingCardText = argb(0xFFFFFFFF);
    panelBarSynced = argb(0xFF3F51B5);
    panelBarUnsynced = argb(0xFFFF5252);  // red accent
    logoutColor = argb(0xFFF44336);
    statusLocal = argb(0xFF4CAF50);
    statusInternet = argb(0xFF2196F3);
    statusOffline = argb(0xFF9E9E9E);
    regionDefault = argb(0xFF636D61);
    regionDefaultBorder = argb(0xFF2E322D);
    // Follows the page background, the colour pageStyleSheet() paints, and so changes with the
    // set.
    regionPointBacking = buildingBackground;
    modemButton = argb(0xFFFF5252);
    remotePower = argb(0xFFFF5252);
    remoteAlignChosen = argb(0xFFF44336);
    remoteAlignChosenText = argb(0xFFFFFFFF);
    remoteA = argb(0xFFF44336);
    remoteB = argb(0xFF4CAF50);
    remoteC = argb(0xFFFF5722);
    remoteD = argb(0xFF2196F3);
    recorderStart = argb(0xFF3F51B5);
    recorderStop = argb(0xFFF44336);
    // isDark was set from the parameter at the top of the function, so the lines that test it
    // choose the same set as those that test dark.
    recorderCard = isDark ? argb(0x1FFFFFFF) : argb(0x14000000);
    ticketMine = argb(0xFF387C44);
    ticketOther = argb(0xFF37474F);
    ticketBadge = argb(0xFF37474F);
    ticketLink = argb(0xFFF44336);    // red
    ticketSender = argb(0xFF9E9E9E);  // grey
    ticketRemove = argb(0xFFF44336);
    selectorChoice = argb(0x61000000);  // black at 38 %
    selectorChoiceText = argb(0xFFFFFFFF);
    itemPictureOn = argb(0xFFFFC107);   // amber
    itemPictureOff = argb(0xFF9E9E9E);
    scheduleActive = argb(0xFF4CAF50);
    scheduleInactive = argb(0xFFF44336);
    scheduleFirstCard = argb(0xFFE0E0E0);
    scheduleNextCard = argb(0xFF9E9E9E);
    scheduleCardText = argb(0xFF212121);
    // The colour channels' sliders and the touch-key panel.
    channelFloor = argb(0xFF000000);
    channelRed = argb(0xFFFF0000);
    channelGreen = argb(0xFF00FF00);
    channelBlue = argb(0xFF0000FF);
    swatchBorder = argb(0x8AFFFFFF);  // white at 54 %
    keyPanelCard = argb(0x8A000000);  // black at 54 %
    keyPanelBorder = argb(0x4DFFFFFF);  // white at 30 %
    keyLockRing = argb(0xFFFFFFFF);
    swipeText = argb(0xFFFFFFFF);
    swipeThumb = argb(0xFFFFFFFF);
    swipeArrow = argb(0xFF9E9E9E);
    // Black at 77/255, about 30 %, so whatever lies beneath shows through.
    swipeTrack = argb(0x4D000000);
    boardMainMark = argb(0xFF3F51B5);
    boardInStep = argb(0xFF009688);
    boardOutOfStep = argb(0xFFEF5350);
    // Green at 0x66, which is 102 of 255 or 40 %.
    packageSaved = argb(0x664CAF50);
    // Item sharing.
    shareCard = argb(isDark ? 0x33FFFFFF : 0x1F000000);  // white at 20 % (black at 12 % in light)
    sharePending = argb(0x643F51B5);       // indigo, alpha 100
    sharePendingInner = argb(0x783F51B5);  // indigo, alpha 120
    regionMarker = argb(0xFFFFFFFF);
    regionMarkerBorder = argb(0xFFFF5252);  // red accent
    logToggleOn = argb(0xFF00BCD4);         // cyan
    logToggleOff = argb(0xFFFF5252);
    logToggleIdle = argb(0xFF9E9E9E);       // grey
    logToggleText = argb(0xFFFFFFFF);
    // Fan-coils, controllers and thermostats.
    climateCooling = argb(0xFF2196F3);    // blue
    climateHeating = argb(0xFFFFC107);    // amber
    controlIdle = argb(0xFF9E9E9E);       // grey
    controlOnTarget = argb(0xFF4CAF50);   // green
    controlWorking = argb(0xFFFFEB3B);    // yellow
    controlOff = argb(0xFFF44336);        // red
    chartTemperature = argb(0xFFFF9800);  // orange
    chartHumidity = argb(0xFF2196F3);     // blue
    // The meters.
    meterCurrent = argb(0xFFFFC107);  // amber
    meterVoltage = argb(0xFFF44336);  // red
    meterPower = argb(0xFF2196F3);    // blue
    // White on the dark set and near black on the light one, so the needle stands out from the
    // page in both.
    meterNeedle = argb(isDark ? 0xFFFFFFFF : 0xFF212121);
    tankUnknownBorder = argb(0xFFE0E0E0);
    tankUnknownFill = argb(0xFFF5F5F5);
    tankKnownBorder = argb(0xFFBDBDBD);
    tankKnownFill = argb(0xFFEEEEEE);
    tankLevel = argb(0xFF2196F3);     // blue
    tankMark = argb(0xDD212121);      // dark
    tankMarkText = argb(0xFFFFFFFF);
    sourceInUse = argb(0xFF4CAF50);   // green
    sourceIdle = argb(0xFFFFFFFF);
    powerCard = argb(0x8A000000);     // black at 54 %
    powerRollerValue = argb(0xFFFF5252);  // red accent
    meterCard = argb(isDark ? 0x33FFFFFF : 0x1F000000);  // white at 20 % (black at 12 % in light)
    // Temperature/humidity controllers.
    thPickerChosen = argb(0xFFF44336);  // red
    // A copy of accent, so a new accent colour reaches the switch as well.
    thSwitchOn = accent;
    thSwitchOff = argb(isDark ? 0x61FFFFFF : 0x61000000);  // white (black) at 38 %
    musicPlayerFace = argb(0xFF8C0132);
    musicPlayerBars = argb(0xFFFFFFFF);
    musicBarCard = argb(isDark ? 0x33FFFFFF : 0x1F000000);  // white at 20 % (black at 12 % in light)
    musicIndigo = argb(0xFF3F51B5);
    musicDownload = argb(0xFF2196F3);
    musicDownloaded = argb(0xFF4CAF50);
    musicLiked = argb(0xFFF44336);
    musicAddSign = argb(0xFF4CAF50);     // green
    musicRemoveSign = argb(0xFFF44336);  // red
    pixelRowCard = argb(isDark ? 0x1FFFFFFF : 0x14000000);     // white at 12 % (black at 8 % in light)
    pixelEffectCard = argb(isDark ? 0x1FFFFFFF : 0x14000000);
    pixelChangeBorder = argb(0xFF9E9E9E);                       // grey
    pixelChoice = argb(0xFF3F51B5);                             // indigo
    debugOn = argb(0xFF4CAF50);             // green
    clockServerUnknown = argb(0xFFFF5252);  // red accent
    clockServerKnown = argb(0xFF8BC34A);    // light green
    clockDevice = argb(0xFF2196F3);         // blue
    adminBadge = argb(0xFF3F51B5);          // indigo
    acDisplayCard = argb(0xFF717952);       // olive, RGB (113, 121, 82)
    acDisplayRoomCard = argb(0xFF1D1D1D);   // RGB (29, 29, 29)
    acDisplayLit = argb(0x8A000000);        // black at 54 %
    acDisplayDim = argb(0x1F000000);        // black at 12 %
    acDisplayRoomText = argb(0x8AFFFFFF);   // white at 54 %
    backupEntryDone = argb(0xFF4CAF50);     // green
    backupEntryFailed = argb(0xFFFF5252);   // red accent
    irYes = argb(0xFF4CAF50);               // green
    irNo = argb(0xFFFF5252);                // red accent
    irCodeKnown = argb(0xFF4CAF50);         // green
    irCodeMissing = argb(0xFF9E9E9E);       // grey
    programRepeatCard = argb(0xFF673AB7);      // deep purple
    programIfCard = argb(0xFF448AFF);          // blue accent
    programConditionsCard = argb(0xFF009688);  // teal
    programThenCard = argb(0xFF4CAF50);        // green
    programCardText = argb(0xFFFFFFFF);
    programEntriesCard = argb(isDark ? 0xB3000000 : 0xE6FFFFFF);  // black at 70 % (white at 90 % in light)
    mapPin = argb(0xFFFF5252);              // red accent
    mapHouse = argb(0xFF2196F3);            // blue
    mapTileEmpty = argb(0xFFE0E0E0);        // grey 300: a tile not drawn, in either set
    mapTileGrid = argb(0xFF9E9E9E);         // grey
    cameraHdOn = argb(0xFFFF4081);          // pink accent
    announceLive = argb(0xFF00BCD4);     // cyan
    announceOff = argb(0xFFF44336);      // red
    announceRing = argb(0xFFF44336);     // red
    announceRingOff = argb(0xFF9E9E9E);  // grey
    announceSave = argb(0xFF2196F3);     // blue
    announcePlay = argb(0xFF4CAF50);     // green
    announceStop = argb(0xFFF44336);     // red
}

// Does not depend on the set: the border is black at 138/255 (54 %) in both, and the text and
// background are left to the palette or an outer style sheet.
QString ThemeManager::simpleInputTextStyle() {
    return QStringLiteral("QLineEdit{border:1px solid rgba(0,0,0,138);border-radius:15px;padding:8px;}");
}

// The field must not be null. The hint is set on a QLineEdit only; for another widget it is
// dropped, and the rule, which names QLineEdit, then touches only line edits inside that widget.
void ThemeManager::applySimpleInputTextStyle(QWidget* field, const QString& hint) {
    field->setStyleSheet(simpleInputTextStyle());
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->setPlaceholderText(hint);
}

// Replaces the button's whole style sheet, so rules set on it earlier are lost; a caller with
// additions of its own must make them after this call.
void ThemeManager::applyButton(QAbstractButton* b, const ButtonStyle& s) const {
    b->setStyleSheet(s.styleSheet());
}

// Covers widgets that have no style sheet of their own, drawing on the same members as the style
// sheets do so that both kinds match.
QPalette ThemeManager::palette() const {
    QPalette p;
    p.setColor(QPalette::Window, buildingBackground);
    p.setColor(QPalette::WindowText, textColor);
    p.setColor(QPalette::Text, textColor);
    p.setColor(QPalette::ButtonText, textColor);
    // Plain buttons take the background of the simple style; the radius and padding of that style
    // have no place in a palette.
    p.setColor(QPalette::Button, simpleButtonStyle.background);
    p.setColor(QPalette::Base, baseColor);
    p.setColor(QPalette::AlternateBase, flowMenuColor);
    p.setColor(QPalette::PlaceholderText, placeholderColor);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, primaryText);
    p.setColor(QPalette::ToolTipBase, dialogBackground);
    p.setColor(QPalette::ToolTipText, textColor);
    // setColor() without a group sets all groups, so the disabled shades have to come after the
    // general ones or they would be overwritten. darker(160) divides the brightness by 1.6: the
    // dark set's 245 becomes 153.
    p.setColor(QPalette::Disabled, QPalette::Text, textColor.darker(160));
    p.setColor(QPalette::Disabled, QPalette::WindowText, textColor.darker(160));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, textColor.darker(160));
    return p;
}

// Bare declarations without a selector; the caller wraps them in one, as page::setUp() does with
// the page's object name. Both colours are written with their alpha because the light set's text
// is translucent.
QString ThemeManager::pageStyleSheet() const {
    return QStringLiteral("background-color:%1;color:%2;").arg(rgba(buildingBackground), rgba(textColor));
}

// One style sheet for both directions of scroll bar. The arrow buttons are given no size and the
// track no background, which leaves only the handle visible.
QString ThemeManager::scrollBarStyleSheet() const {
    // The width includes a margin of 1 px on each long side, so the handle is w - 2 across and
    // half of that rounds its ends fully. A width of 10 would give a handle of 8 px with radius 4;
    // an odd width rounds the radius down.
    const int w = metrics.scrollBarWidth;
    return QStringLiteral(
               "QScrollBar:vertical{background:transparent;width:%1px;margin:2px 1px;border:none;}"
               "QScrollBar:horizontal{background:transparent;height:%1px;margin:1px 2px;border:none;}"
               "QScrollBar::handle:vertical{background:%2;border-radius:%3px;min-height:%4px;}"
               "QScrollBar::handle:horizontal{background:%2;border-radius:%3px;min-width:%4px;}"
               "QScrollBar::handle:hover,QScrollBar::handle:pressed{background:%5;}"
               "QScrollBar::add-line,QScrollBar::sub-line{width:0px;height:0px;border:none;background:none;}"
               "QScrollBar::add-page,QScrollBar::sub-page{background:none;}")
        .arg(w)
        .arg(rgba(captionColor), QString::number((w - 2) / 2), QString::number(metrics.scrollHandleMin),
             rgba(textColor));
}

// Registers the embedded faces, each tried at most once per process. FirstFrame loads the regular
// face and holds back the bold one; All ends the hold and loads what is left; AsStarted keeps to
// the hold in force, and with none loads both. The result says whether any face has loaded so far,
// not whether this call loaded one. The state is kept in plain statics, so calls should come from
// one thread.
bool loadThemeFonts(ThemeFonts which) {
    static bool resources = false;
    static bool ok = false;
    static bool held = false;  // start-up keeps the bold face for after its first frame
    static int done = 0;       // faces tried, in the order below
    // The order counts: done is an index into this list, and a hold stops after the first entry.
    constexpr const char* kFiles[] = {":/fonts/NotoSansArabicUI-Regular.ttf", ":/fonts/NotoSansArabicUI-Bold.ttf"};
    // Once both faces have been tried there is nothing left to hold back, so a late FirstFrame
    // call changes nothing.
    if (which == ThemeFonts::FirstFrame) held = done < 2;
    if (which == ThemeFonts::All) held = false;
    // After a FirstFrame call this is 1, and an AsStarted call then finds done at 1 and loads
    // nothing. An All call raises it to 2 and the loop goes on with the bold face.
    const int wanted = held ? 1 : 2;
    // The fonts sit in the embedded resources, which have to be registered before a path starting
    // with ":/" can be opened.
    if (!resources) {
        initUiResources();
        resources = true;
    }
    for (; done < wanted; ++done) {
        const char* file = kFiles[done];
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        if (id < 0) {
            qCWarning(lcUiTheme) << "font not embedded:" << file;
            // done still moves on, so a face that failed is logged once and not tried again.
            continue;
        }
        // The regular and bold files may report the same family name, which should stand in the
        // list once.
        for (const QString& fam : QFontDatabase::applicationFontFamilies(id))
            if (!persianFaces().contains(fam)) persianFaces().push_back(fam);
        ok = true;
    }
    return ok;
}

// Returns a name only and loads nothing. themeFont() does not use these names; its families come
// from the faces that were registered.
QString themeFontFamily(Language language) {
    return language == Language::En ? QStringLiteral("IranYekanEnglish") : QStringLiteral("IranYekan");
}

// Qt takes each character from the first family in the list that has it. English puts Noto Sans
// first and the embedded faces after it; the other languages have it the other way round, so that
// shared characters such as digits come from the embedded face when it has them.
QFont themeFont(Language language, qreal pointSize) {
    // AsStarted makes sure the regular face has been tried, yet does not bring in the bold one
    // while start-up holds it back.
    loadThemeFonts(ThemeFonts::AsStarted);
    QFont f;
    QStringList families;
    if (language == Language::En) {
        families << QStringLiteral("Noto Sans") << persianFaces();
    } else {
        families << persianFaces() << QStringLiteral("Noto Sans");
    }
    // The list is copied into the font; if no face could be loaded, Noto Sans is its only entry.
    f.setFamilies(families);
    f.setPointSizeF(pointSize);
    return f;
}

}  // namespace mahal
