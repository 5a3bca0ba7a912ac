#pragma once
// The account servers' endpoints: every request names one, and the value
// carries its path, the server that serves it and its HTTP method.

#include "core/settings.h"

#include <QString>

namespace mahal {

// The two account servers. `corvello` is the main one (a 401 from it logs
// out, touch-panel mode wraps its requests); `crm` serves support tickets,
// the ticket badges and the help entries.
enum class Servers { corvello, crm };

// By index: 0 post, 1 get, 2 delete, 3 patch.
enum class UrlMethod { post, get, delete_, patch };

enum class Urls {
    checkPhone,
    login,
    synchronization,
    loginGuest,
    guestSynchronization,
    getStatus,
    downloadConfig,
    checkVersion,
    information,
    getUsers,
    addUser,
    removeUser,
    changeBuildingAdmin,
    changeBuildingAdminConfirmation,
    editBuilding,
    getQrCode,
    getActiveSessions,
    removeSession,
    clearSessions,
    guestAdminConfirmation,
    editProfile,
    verifyEmail,
    storeFloor,
    displayImage,
    storeRegion,
    destroyRegion,
    renameItem,
    editItem,
    renameGroup,
    editGsm,
    editStair,
    editTouchPanel,
    addCamera,
    removeCamera,
    addCameraToRegion,
    removeCameraFromRegion,
    addSecurityUser,
    setSecurityAdmin,
    deleteSecurityUser,
    addContact,
    deleteContact,
    userCall,
    changeSecurityPassword,
    changeSecurityPasswordVerification,
    enableEmployeeAccess,
    getEmployeeAccessTime,
    cancelEmployeeAccess,
    getIRDevices,
    getIRBrands,
    getIRFrames,
    getIRButtons,
    setIRBrand,
    setIRFrame,
    setIRButtons,
    activeIREditingAccess,
    inactiveIREditingAccess,
    getRemotesVersion,
    downloadRemotes,
    uploadRemotes,
    tickets,
    getConversation,
    ticketAnswer,
    ticketDownload,
    initDataCrm,
    getHelpList,
    saveToApiStorage,
    downloadApiFile,
    deleteApiFile,
    getApiFileInDirectory,
    deviceReservation,
    deviceReservationDetails,
    getVersionDefaultItemTypes,
    shareItemVerifyCode,
    shareItemConfirmation,
    shareItemDestroy,
    getSharedItemDevices,
    getSongs,
    likeSong,
    getPlaylists,
    createPlaylist,
    deletePlaylist,
    addToPlaylist,
    removeFromPlaylist,
    playlistFollowChanged,
    getArtists,
    artistFollowChanged,
    getAlbums
};

struct UrlInfo {
    const char* name;
    const char* path;
    Servers server;
    UrlMethod method;
};

// Host (with an optional ":port") of each server.
inline const Setting<QString> kMainServerHost{"account.mainHost", QStringLiteral("account.corvello.example")};
inline const Setting<QString> kCrmServerHost{"account.crmHost", QStringLiteral("crm.corvello.example")};
// A PEM file of extra certificate authorities to trust besides the system
// ones (a private installation or the tests). Peer verification stays on.
inline const Setting<QString> kExtraCaCertificates{"account.extraCaFile", QString()};

namespace urls {

const UrlInfo& info(Urls url);
inline QString path(Urls url) { return QString::fromLatin1(info(url).path); }
inline Servers server(Urls url) { return info(url).server; }
inline UrlMethod method(Urls url) { return info(url).method; }

// "Urls.login", "Servers.crm", "UrlMethod.get".
QString toString(Urls url);
QString toString(Servers server);
QString toString(UrlMethod method);

QString host(Servers server, const Settings& settings);

// Every endpoint, in table order.
int count();
Urls at(int index);

}  // namespace urls
}  // namespace mahal
