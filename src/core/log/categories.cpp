/*
 * Defines the logging categories that the header declares, each as a function returning one shared
 * QLoggingCategory object. The string is what Qt's filter rules match, while the lc name is what
 * the code passes to macros such as qCWarning. A category that is used but has no definition fails
 * at link time, and a second definition elsewhere fails there too. The definitions stand outside
 * any namespace, as the declarations do.
 */
#include "core/log/categories.h"

// No severity is given, so the category starts with debug lines enabled. They go silent once
// applyDefaultLogRules() installs "mahal.*.debug=false", which matches "mahal.app" by its prefix;
// a name without "mahal." would escape that rule.
Q_LOGGING_CATEGORY(lcApp, "mahal.app")

Q_LOGGING_CATEGORY(lcComm, "mahal.comm")
Q_LOGGING_CATEGORY(lcCommFtp, "mahal.comm.ftp")
Q_LOGGING_CATEGORY(lcCommMqtt, "mahal.comm.mqtt")

Q_LOGGING_CATEGORY(lcCore, "mahal.core")
Q_LOGGING_CATEGORY(lcCoreFiles, "mahal.core.files")
Q_LOGGING_CATEGORY(lcCoreL10n, "mahal.core.l10n")
Q_LOGGING_CATEGORY(lcCoreLog, "mahal.core.log")

Q_LOGGING_CATEGORY(lcModel, "mahal.model")
Q_LOGGING_CATEGORY(lcModelBoardDb, "mahal.model.board_db")
Q_LOGGING_CATEGORY(lcModelItems, "mahal.model.items")
Q_LOGGING_CATEGORY(lcModelItemsClimate, "mahal.model.items.climate")
Q_LOGGING_CATEGORY(lcModelItemsLighting, "mahal.model.items.lighting")
Q_LOGGING_CATEGORY(lcModelItemsMusicPlayer, "mahal.model.items.music_player")
Q_LOGGING_CATEGORY(lcModelItemsPixel, "mahal.model.items.pixel")
Q_LOGGING_CATEGORY(lcModelItemsSecurity, "mahal.model.items.security")
Q_LOGGING_CATEGORY(lcModelItemsTouchPanel, "mahal.model.items.touch_panel")
Q_LOGGING_CATEGORY(lcModelItemsUniversalRemote, "mahal.model.items.universal_remote")

Q_LOGGING_CATEGORY(lcProtocol, "mahal.protocol")
Q_LOGGING_CATEGORY(lcProtocolCommands, "mahal.protocol.commands")
Q_LOGGING_CATEGORY(lcProtocolCommandsAudio, "mahal.protocol.commands.audio")
Q_LOGGING_CATEGORY(lcProtocolCommandsBr, "mahal.protocol.commands.br")
Q_LOGGING_CATEGORY(lcProtocolCommandsFtp, "mahal.protocol.commands.ftp")
Q_LOGGING_CATEGORY(lcProtocolCommandsMqtt, "mahal.protocol.commands.mqtt")
Q_LOGGING_CATEGORY(lcProtocolCommandsSys, "mahal.protocol.commands.sys")
Q_LOGGING_CATEGORY(lcProtocolTelegrams, "mahal.protocol.telegrams")

Q_LOGGING_CATEGORY(lcServices, "mahal.services")
Q_LOGGING_CATEGORY(lcServicesManagers, "mahal.services.managers")

Q_LOGGING_CATEGORY(lcUiDialogs, "mahal.ui.dialogs")
Q_LOGGING_CATEGORY(lcUiFiles, "mahal.ui.files")
Q_LOGGING_CATEGORY(lcUiImages, "mahal.ui.images")
Q_LOGGING_CATEGORY(lcUiPages, "mahal.ui.pages")
Q_LOGGING_CATEGORY(lcUiShell, "mahal.ui.shell")
Q_LOGGING_CATEGORY(lcUiTheme, "mahal.ui.theme")
Q_LOGGING_CATEGORY(lcUiWidgets, "mahal.ui.widgets")
