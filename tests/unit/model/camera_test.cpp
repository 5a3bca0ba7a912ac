// The camera records: their JSON in its key order with nulls kept, a record
// that cannot be read left out of its list (the rest of the building read),
// an address that is not numeric written back as it came, the exact "DVR"
// and "NVR" types, and the cached look-ups of links, regions and types.
#include "core/json.h"
#include "model/building.h"
#include "model/camera.h"
#include "model/user.h"

#include <gtest/gtest.h>

namespace mahal {
namespace {

std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

Json cameraJson(std::int64_t id, const char* ip = "192.168.1.10") {
    return Json{{"port", 554},          {"ip", ip},           {"password", "p@ss"}, {"username", "admin"},
                {"building_id", 5},     {"camera_type_id", 2}, {"name", "Door"},     {"id", id}};
}

TEST(CameraRecords, WriteTheirKeysInOrderAndReadBackTheSame) {
    const auto camera = Camera::fromJson(cameraJson(1));
    EXPECT_EQ(keysOf(camera->toJson()), (std::vector<std::string>{"id", "name", "camera_type_id", "building_id",
                                                                  "username", "password", "ip", "port"}));
    EXPECT_EQ(camera->toJson()["ip"], "192.168.1.10");
    EXPECT_EQ(camera->ip, QHostAddress(QStringLiteral("192.168.1.10")));
    const auto link = CameraRegion::fromJson(Json{{"cam_param_2", "b"}, {"id", 3}});
    EXPECT_EQ(keysOf(link->toJson()),
              (std::vector<std::string>{"id", "camera_id", "region_id", "cam_param_1", "cam_param_2"}));
    EXPECT_EQ(link->camera_id, 0);
    EXPECT_EQ(link->toJson()["cam_param_2"], "b");
    const auto type = CameraType::fromJson(Json{{"type", "NVR"}, {"id", 2}, {"title_param_1", nullptr}});
    EXPECT_EQ(keysOf(type->toJson()), (std::vector<std::string>{"id", "name", "type", "url_pattern_sd",
                                                                "url_pattern_hd", "title_param_1", "title_param_2"}));
    EXPECT_EQ(type->toJson()["title_param_1"], "");
}

TEST(CameraRecords, AnAddressThatIsNotNumericIsKeptAsItCame) {
    struct Case {
        Json ip;
        bool numeric;
        Json written;
    };
    for (const Case& c : {Case{"10.0.0.7", true, "10.0.0.7"}, Case{"fe80::1", true, "fe80::1"},
                          Case{"cam.local", false, "cam.local"}, Case{"", false, ""},
                          Case{nullptr, false, nullptr}}) {
        SCOPED_TRACE(c.ip.dump());
        Json j = cameraJson(1);
        j["ip"] = c.ip;
        const auto camera = Camera::fromJson(j);
        EXPECT_EQ(camera->ip.has_value(), c.numeric);
        EXPECT_EQ(camera->toJson()["ip"], c.written);
    }
    // A new camera with an address given writes its text.
    Camera fresh;
    fresh.ip = QHostAddress(QStringLiteral("172.16.0.2"));
    EXPECT_EQ(fresh.toJson()["ip"], "172.16.0.2");
    EXPECT_EQ(Camera().toJson()["ip"], nullptr);
}

TEST(CameraRecords, OnlyTheExactTypeNamesAreRecorders) {
    for (const auto& [type, dvr, nvr] : std::vector<std::tuple<const char*, bool, bool>>{
             {"DVR", true, false}, {"NVR", false, true}, {"dvr", false, false}, {"Nvr", false, false}, {"", false, false}}) {
        CameraType t;
        t.type = QString::fromLatin1(type);
        EXPECT_EQ(t.isDVR(), dvr) << type;
        EXPECT_EQ(t.isNVR(), nvr) << type;
    }
}

TEST(CameraRecords, ARecordThatCannotBeReadIsLeftOutAndTheBuildingReadsOn) {
    Json noName = cameraJson(2);
    noName.erase("name");
    Json noPassword = cameraJson(3);
    noPassword.erase("password");
    Json building = {{"id", 5},
                     {"name", "Home"},
                     {"cameras", Json::array({cameraJson(1), noName, nullptr, noPassword, "text", cameraJson(4)})},
                     {"cameraRegions", Json::array({Json{{"id", 1}, {"camera_id", 1}}, Json{{"camera_id", 1}}})}};
    const auto b = Building::fromJson(building, test::families());
    ASSERT_EQ(b->cameras.size(), 3u);  // 1, the empty place, 4
    EXPECT_EQ(b->cameras[0]->id, 1);
    EXPECT_EQ(b->cameras[1], nullptr);
    EXPECT_EQ(b->cameras[2]->id, 4);
    EXPECT_EQ(b->toJson()["cameras"][1], nullptr);
    ASSERT_EQ(b->cameraRegions.size(), 1u);
    // A list that is not a list is still an error of the record.
    building["cameras"] = "none";
    EXPECT_THROW(Building::fromJson(building, test::families()), JsonTypeError);
}

// A server's camera whose port no camera can listen on is refused as the
// add-camera dialog refuses it (one rule for both), and the list reads on.
TEST(CameraRecords, APortOutsideTheRangeIsRefusedLikeTheDialogRefusesIt) {
    struct Case {
        std::int64_t port;
        bool kept;
    };
    for (const Case& c : {Case{1, true}, Case{554, true}, Case{65535, true}, Case{0, false}, Case{-1, false},
                          Case{65536, false}, Case{70000, false}, Case{std::int64_t(1) << 40, false}}) {
        SCOPED_TRACE(c.port);
        Json j = cameraJson(7);
        j["port"] = c.port;
        Json building = {{"id", 5}, {"name", "Home"}, {"cameras", Json::array({j, cameraJson(8)})}};
        const auto b = Building::fromJson(building, test::families());
        ASSERT_EQ(b->cameras.size(), c.kept ? 2u : 1u);
        EXPECT_EQ(b->cameras.back()->id, 8);
        EXPECT_EQ(isCameraPort(c.port), c.kept);
        if (c.kept) {
            EXPECT_EQ(b->cameras.front()->port, c.port);
        }
    }
}

class CameraLookups : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [id, allowed] : {std::pair{11, true}, std::pair{12, false}}) {
            auto r = std::make_shared<Region>();
            r->id = id;
            r->allowed = allowed;
            building.regions.push_back(r);
        }
        camera = Camera::fromJson(cameraJson(1));
        building.cameras.push_back(camera);
        for (auto [id, region] : {std::pair{1, 11}, std::pair{2, 12}, std::pair{3, 99}}) {
            auto link = std::make_shared<CameraRegion>();
            link->id = id;
            link->camera_id = 1;
            link->region_id = region;
            building.cameraRegions.push_back(link);
        }
        building.cameraRegions.push_back(nullptr);
    }
    Building building{QStringLiteral("Home"), 5};
    std::shared_ptr<Camera> camera;
};

TEST_F(CameraLookups, TheLinksToRegionsTheUserMaySeeAreFoundOnceAndKept) {
    const auto& links = camera->getCameraRegions(building);
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0]->id, 1);
    EXPECT_EQ(links[0]->getRegion(building)->id, 11);
    // A later change of the rights leaves the kept list as it was...
    building.regions[1]->allowed = true;
    EXPECT_EQ(camera->getCameraRegions(building).size(), 1u);
    // ...until it is forgotten.
    camera->clearCameraRegions();
    EXPECT_EQ(camera->getCameraRegions(building).size(), 2u);
    // A camera with no link finds none on every call.
    Camera lonely;
    lonely.id = 9;
    EXPECT_TRUE(lonely.getCameraRegions(building).empty());
    auto link = std::make_shared<CameraRegion>();
    link->id = 8;
    link->camera_id = 9;
    link->region_id = 11;
    building.cameraRegions.push_back(link);
    EXPECT_EQ(lonely.getCameraRegions(building).size(), 1u);
}

TEST_F(CameraLookups, TheTypeIsTheUsersOfItsIdKeptOnceFound) {
    User user;
    EXPECT_EQ(camera->getCameraType(user), nullptr);
    auto other = std::make_shared<CameraType>();
    other->id = 1;
    auto mine = std::make_shared<CameraType>();
    mine->id = 2;
    mine->type = QStringLiteral("DVR");
    user.cameraTypes = {nullptr, other, mine};
    EXPECT_EQ(camera->getCameraType(user), mine);
    user.cameraTypes.clear();
    EXPECT_EQ(camera->getCameraType(user), mine);
}

}  // namespace
}  // namespace mahal
