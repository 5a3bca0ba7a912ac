/*
 * Maps each Urls value to its fixed record of name, path, server and HTTP method, and turns these
 * values into text. The numeric value of the enumerator is the index into one constant table, so a
 * lookup is a single array access and needs no search. info() is the centre: toString(Urls) here
 * and the inline path(), server() and method() in the header read through it. A request's address
 * is put together from two sources, the path from the table and the host from the settings, so a
 * host can change without touching the table. count() and at() let a caller walk the whole table.
 */
#include "services/urls.h"

#include <array>
#include <iterator>

namespace mahal {
namespace {

// The order must match the Urls enumerators exactly, because info() uses the enumerator as the
// index: Urls::login has the value 1 and so reads the second row, "/api/mobileLogin". A row
// inserted, removed or moved here without the same change in the enum shifts the rows after it,
// and requests would then go to another endpoint. The name column repeats the enumerator and helps
// to compare the two lists. It need not resemble the path: editItem goes to ".../items/moveItem"
// and renameItem to ".../items/update". The array takes its size from the rows, which count() and
// the range check follow.
const UrlInfo kTable[] = {
    {"checkPhone", "/api/newCheckPhone", Servers::corvello, UrlMethod::post},
    {"login", "/api/mobileLogin", Servers::corvello, UrlMethod::post},
    {"synchronization", "/api/synchronization", Servers::corvello, UrlMethod::post},
    {"loginGuest", "/api/guest/login", Servers::corvello, UrlMethod::post},
    {"guestSynchronization", "/api/guest/synchronization", Servers::corvello, UrlMethod::post},
    {"getStatus", "/api/getStatus", Servers::corvello, UrlMethod::post},
    {"downloadConfig", "/api/downloadConfig", Servers::corvello, UrlMethod::post},
    {"checkVersion", "/api/checkVersion", Servers::corvello, UrlMethod::post},
    {"information", "/api/information", Servers::corvello, UrlMethod::post},
    {"getUsers", "/api/building/getUsers", Servers::corvello, UrlMethod::post},
    {"addUser", "/api/building/addUser", Servers::corvello, UrlMethod::post},
    {"removeUser", "/api/building/removeUser", Servers::corvello, UrlMethod::post},
    {"changeBuildingAdmin", "/api/building/changeBuildingAdmin", Servers::corvello, UrlMethod::post},
    {"changeBuildingAdminConfirmation", "/api/building/changeBuildingAdminConfirmation", Servers::corvello, UrlMethod::post},
    {"editBuilding", "/api/building/editBuilding", Servers::corvello, UrlMethod::post},
    {"getQrCode", "/api/building/guest/getQrCode", Servers::corvello, UrlMethod::post},
    {"getActiveSessions", "/api/building/guest/getActiveSession", Servers::corvello, UrlMethod::post},
    {"removeSession", "/api/building/guest/removeSession", Servers::corvello, UrlMethod::post},
    {"clearSessions", "/api/building/guest/clearSessions", Servers::corvello, UrlMethod::post},
    {"guestAdminConfirmation", "/api/building/guest/adminConfirmation", Servers::corvello, UrlMethod::post},
    {"editProfile", "/api/user/editProfile", Servers::corvello, UrlMethod::post},
    {"verifyEmail", "/api/user/verifyEmail", Servers::corvello, UrlMethod::post},
    {"storeFloor", "/api/building/floors/store", Servers::corvello, UrlMethod::post},
    {"displayImage", "api/building/floors/displayImage", Servers::corvello, UrlMethod::get},
    {"storeRegion", "/api/building/regions/store", Servers::corvello, UrlMethod::post},
    {"destroyRegion", "/api/building/regions/destroy", Servers::corvello, UrlMethod::post},
    {"renameItem", "/api/building/items/update", Servers::corvello, UrlMethod::post},
    {"editItem", "/api/building/items/moveItem", Servers::corvello, UrlMethod::post},
    {"renameGroup", "/api/building/items/renameItemGroup", Servers::corvello, UrlMethod::post},
    {"editGsm", "/api/building/items/gsm/update", Servers::corvello, UrlMethod::post},
    {"editStair", "/api/building/items/stair/update", Servers::corvello, UrlMethod::post},
    {"editTouchPanel", "/api/building/items/touchPanel/update", Servers::corvello, UrlMethod::post},
    {"addCamera", "/api/building/cameras/store", Servers::corvello, UrlMethod::post},
    {"removeCamera", "/api/building/cameras/removeCamera", Servers::corvello, UrlMethod::post},
    {"addCameraToRegion", "/api/building/cameras/addCameraToRegion", Servers::corvello, UrlMethod::post},
    {"removeCameraFromRegion", "/api/building/cameras/removeCameraFromRegion", Servers::corvello, UrlMethod::post},
    {"addSecurityUser", "/api/building/security/addUser", Servers::corvello, UrlMethod::post},
    {"setSecurityAdmin", "/api/building/security/makeAdmin", Servers::corvello, UrlMethod::post},
    {"deleteSecurityUser", "/api/building/security/deleteUser", Servers::corvello, UrlMethod::post},
    {"addContact", "/api/building/security/addContact", Servers::corvello, UrlMethod::post},
    {"deleteContact", "/api/building/security/deleteContact", Servers::corvello, UrlMethod::post},
    {"userCall", "/api/building/security/userCall", Servers::corvello, UrlMethod::post},
    {"changeSecurityPassword", "/api/building/security/changePassword", Servers::corvello, UrlMethod::post},
    {"changeSecurityPasswordVerification", "/api/building/security/changePasswordVerification", Servers::corvello, UrlMethod::post},
    {"enableEmployeeAccess", "/api/building/users/activeEmployeeAccess", Servers::corvello, UrlMethod::post},
    {"getEmployeeAccessTime", "/api/building/users/employeeAccessTime", Servers::corvello, UrlMethod::post},
    {"cancelEmployeeAccess", "/api/building/users/cancelEmployeeAccess", Servers::corvello, UrlMethod::post},
    {"getIRDevices", "/api/remotes/getDevices", Servers::corvello, UrlMethod::post},
    {"getIRBrands", "/api/remotes/getBrands", Servers::corvello, UrlMethod::post},
    {"getIRFrames", "/api/remotes/getFrames", Servers::corvello, UrlMethod::post},
    {"getIRButtons", "/api/remotes/getButtons", Servers::corvello, UrlMethod::post},
    {"setIRBrand", "/api/remotes/setBrand", Servers::corvello, UrlMethod::post},
    {"setIRFrame", "/api/remotes/setFrame", Servers::corvello, UrlMethod::post},
    {"setIRButtons", "/api/remotes/setButtons", Servers::corvello, UrlMethod::post},
    {"activeIREditingAccess", "/api/remotes/activeEditingAccess", Servers::corvello, UrlMethod::post},
    {"inactiveIREditingAccess", "/api/remotes/inactiveEditingAccess", Servers::corvello, UrlMethod::post},
    {"getRemotesVersion", "/api/remotes/getRemotesVersion", Servers::corvello, UrlMethod::post},
    {"downloadRemotes", "/api/remotes/downloadRemotes", Servers::corvello, UrlMethod::post},
    {"uploadRemotes", "/api/remotes/uploadRemotes", Servers::corvello, UrlMethod::post},
    {"tickets", "/api/tickets/index", Servers::crm, UrlMethod::post},
    {"getConversation", "/api/tickets/getConversation", Servers::crm, UrlMethod::post},
    {"ticketAnswer", "/api/tickets/answer", Servers::crm, UrlMethod::post},
    {"ticketDownload", "api/tickets/download", Servers::crm, UrlMethod::post},
    {"initDataCrm", "/api/initData", Servers::crm, UrlMethod::post},
    {"getHelpList", "/api/Helps/tagSearch", Servers::crm, UrlMethod::post},
    {"saveToApiStorage", "/api/building/apiStorage/saveFile", Servers::corvello, UrlMethod::post},
    {"downloadApiFile", "/api/building/apiStorage/downloadFile", Servers::corvello, UrlMethod::post},
    {"deleteApiFile", "/api/building/apiStorage/deleteFile", Servers::corvello, UrlMethod::post},
    {"getApiFileInDirectory", "/api/building/apiStorage/getFilesInDirectory", Servers::corvello, UrlMethod::post},
    {"deviceReservation", "/api/device/deviceReservation", Servers::corvello, UrlMethod::post},
    {"deviceReservationDetails", "/api/device/deviceReservationDetails", Servers::corvello, UrlMethod::post},
    {"getVersionDefaultItemTypes", "/api/device/getVersionDefaultItemTypes", Servers::corvello, UrlMethod::post},
    {"shareItemVerifyCode", "/api/building/items/shareItems/shareItemVerifyCode", Servers::corvello, UrlMethod::post},
    {"shareItemConfirmation", "/api/building/items/shareItems/shareItemConfirmation", Servers::corvello, UrlMethod::post},
    {"shareItemDestroy", "/api/building/items/shareItems/destroy", Servers::corvello, UrlMethod::post},
    {"getSharedItemDevices", "/api/building/items/shareItems/getSharedItemDevices", Servers::corvello, UrlMethod::post},
    {"getSongs", "/api/musicManager/songs/getSongs", Servers::corvello, UrlMethod::post},
    {"likeSong", "/api/musicManager/songs/likeSong", Servers::corvello, UrlMethod::post},
    {"getPlaylists", "/api/musicManager/playlists/getPlaylists", Servers::corvello, UrlMethod::post},
    {"createPlaylist", "/api/musicManager/playlists/createPlaylist", Servers::corvello, UrlMethod::post},
    {"deletePlaylist", "/api/musicManager/playlists/deletePlaylist", Servers::corvello, UrlMethod::post},
    {"addToPlaylist", "/api/musicManager/playlists/addToPlaylist", Servers::corvello, UrlMethod::post},
    {"removeFromPlaylist", "/api/musicManager/playlists/removeFromPlaylist", Servers::corvello, UrlMethod::post},
    {"playlistFollowChanged", "/api/musicManager/playlists/followChanged", Servers::corvello, UrlMethod::post},
    {"getArtists", "/api/musicManager/artists/getArtists", Servers::corvello, UrlMethod::post},
    {"artistFollowChanged", "/api/musicManager/artists/artistFollowChanged", Servers::corvello, UrlMethod::post},
    {"getAlbums", "/api/musicManager/albums/getAlbums", Servers::corvello, UrlMethod::post}
};

}  // namespace

namespace urls {

// Returns a reference into the constant table, which exists for the whole run, so callers may keep
// the reference or the name and path pointers without copying them. The value must be one of the
// enumerators, or come from at() with an index below count().
const UrlInfo& info(Urls url) {
    // The conversion to an unsigned type lets one comparison cover both ends of the range: a value
    // of -1 would become a huge index and fail the same test as one past the last row.
    const auto i = static_cast<std::size_t>(url);
    // Q_ASSERT is compiled out when QT_NO_DEBUG is defined, so it helps during development, and
    // keeping the value in range remains the caller's duty.
    Q_ASSERT(i < std::size(kTable));
    return kTable[i];
}

// The text comes from the table's name column, not from the enumerator itself, so a renamed
// enumerator needs its row changed too. The names are plain ASCII, which QLatin1String converts
// without loss.
QString toString(Urls url) { return QStringLiteral("Urls.") + QLatin1String(info(url).name); }

// Tests for crm alone, and any other value reads as the main server. A third enumerator in Servers
// would need its own branch here and in host(), or it would be taken for corvello in both.
QString toString(Servers server) {
    return server == Servers::crm ? QStringLiteral("Servers.crm") : QStringLiteral("Servers.corvello");
}

// The enumerator delete_ carries an underscore because delete is a C++ keyword; the text drops it
// and reads "UrlMethod.delete". The switch has no default, so compilers that warn about unhandled
// enumerators can point here when a method is added.
QString toString(UrlMethod method) {
    switch (method) {
    case UrlMethod::post: return QStringLiteral("UrlMethod.post");
    case UrlMethod::get: return QStringLiteral("UrlMethod.get");
    case UrlMethod::delete_: return QStringLiteral("UrlMethod.delete");
    case UrlMethod::patch: return QStringLiteral("UrlMethod.patch");
    }
    // Reached only by a value cast from outside the four enumerators; the result is then a null
    // QString.
    return {};
}

// Reads the host from the settings object passed in and keeps no copy, so each call asks the
// settings again. The result has no scheme and no path; the caller joins it with path() of an
// endpoint whose server() is the same one.
QString host(Servers server, const Settings& settings) {
    return server == Servers::crm ? kCrmServerHost.get(settings) : kMainServerHost.get(settings);
}

// Follows the table by itself: with the present 87 rows it gives 87, and the valid indexes for
// at() run from 0 to 86.
int count() { return static_cast<int>(std::size(kTable)); }
// A plain cast without a range check. An index of count() or more still makes a Urls value, but
// info() has no row for it, so loops must stop at count() - 1.
Urls at(int index) { return static_cast<Urls>(index); }

}  // namespace urls
}  // namespace mahal
