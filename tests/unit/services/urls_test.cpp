// The endpoint table: names, paths, servers and methods.
#include "services/urls.h"

#include <gtest/gtest.h>

#include <set>

using namespace mahal;

// Walks the endpoint table by index from 0 to count() and checks each entry against rules written
// here, then spot-checks single paths and the text that enum values print as. The two sets catch
// duplicates because insert() reports whether the value was new, so a name or path used twice
// fails on its second appearance.
TEST(UrlsTest, TableHoldsEveryEndpointOnceWithItsServerAndMethod) {
    EXPECT_EQ(urls::count(), 87);
    std::set<std::string> names, paths;
    const std::set<std::string> crm = {"tickets", "getConversation", "ticketAnswer", "ticketDownload",
                                       "initDataCrm", "getHelpList"};
    for (int i = 0; i < urls::count(); ++i) {
        const UrlInfo& u = urls::info(urls::at(i));
        EXPECT_TRUE(names.insert(u.name).second) << u.name;
        EXPECT_TRUE(paths.insert(u.path).second) << u.path;
        // Comparing two booleans checks both directions: a name in the crm set has to be on the
        // crm server, and a name outside it must not be.
        EXPECT_EQ(u.server == Servers::crm, crm.count(u.name) == 1) << u.name;
        EXPECT_EQ(u.method, std::string(u.name) == "displayImage" ? UrlMethod::get : UrlMethod::post) << u.name;
    }
}

TEST(UrlsTest, NamesThatDoNotFollowTheirPaths) {
    const std::pair<Urls, const char*> cases[] = {
        {Urls::renameItem, "/api/building/items/update"},
        {Urls::editItem, "/api/building/items/moveItem"},
        {Urls::getActiveSessions, "/api/building/guest/getActiveSession"},
        {Urls::addCamera, "/api/building/cameras/store"},
        {Urls::checkPhone, "/api/newCheckPhone"},
        {Urls::login, "/api/mobileLogin"},
        {Urls::displayImage, "api/building/floors/displayImage"},
        {Urls::ticketDownload, "api/tickets/download"},
        {Urls::getAlbums, "/api/musicManager/albums/getAlbums"},
    };
    for (const auto& [url, path] : cases) EXPECT_EQ(urls::path(url), QLatin1String(path));
}

TEST(UrlsTest, ValuesPrintWithTheirTypeName) {
    EXPECT_EQ(urls::toString(Urls::login), QStringLiteral("Urls.login"));
    EXPECT_EQ(urls::toString(Urls::getSharedItemDevices), QStringLiteral("Urls.getSharedItemDevices"));
    EXPECT_EQ(urls::toString(Servers::crm), QStringLiteral("Servers.crm"));
    EXPECT_EQ(urls::toString(UrlMethod::get), QStringLiteral("UrlMethod.get"));
    // The enumerator ends in an underscore because delete is a C++ keyword; the printed name drops
    // it.
    EXPECT_EQ(urls::toString(UrlMethod::delete_), QStringLiteral("UrlMethod.delete"));
}
