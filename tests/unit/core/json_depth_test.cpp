// Nesting depth: every JSON text from outside is measured before it is
// parsed, and one nested past kMaxJsonDepth is refused with a log line, so
// that no copy, dump or free of it can run out of stack.
#include "core/drop_log.h"
#include "core/json.h"
#include "core/settings.h"
#include "model/item.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace mahal;

namespace {

std::string arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string objects(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) s += "{\"k\":";
    return s + "0" + std::string(depth, '}');
}

struct DepthCase {
    const char* what;
    std::string text;
    bool within;
};
void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.what; }

class JsonDepth : public ::testing::TestWithParam<DepthCase> {};

TEST_P(JsonDepth, IsMeasuredOutsideStringsOnly) {
    EXPECT_EQ(jsonDepthWithin(GetParam().text), GetParam().within);
    EXPECT_EQ(parseJson(GetParam().text).has_value(), GetParam().within);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, JsonDepth,
    ::testing::Values(DepthCase{"flat", R"({"a":[1,2,{"b":null}]})", true},
                      DepthCase{"at the limit", arrays(kMaxJsonDepth), true},
                      DepthCase{"one past the limit", arrays(kMaxJsonDepth + 1), false},
                      DepthCase{"objects at the limit", objects(kMaxJsonDepth), true},
                      DepthCase{"objects past the limit", objects(kMaxJsonDepth + 1), false},
                      DepthCase{"brackets in a string", "[\"" + std::string(5000, '[') + "\"]", true},
                      DepthCase{"escaped quote keeps the string open",
                                "[\"\\\"" + std::string(5000, '{') + "\"]", true},
                      DepthCase{"escaped backslash ends before the quote",
                                "[\"\\\\\"," + arrays(kMaxJsonDepth) + "]", false},
                      DepthCase{"an escaped backslash then an escaped quote keep it open",
                                "[\"\\\\\\\"" + std::string(5000, '{') + "\"]", true},
                      DepthCase{"brackets after a string closed by its second quote",
                                "[\"a\\\"b\"," + arrays(kMaxJsonDepth) + "]", false},
                      DepthCase{"a hundred thousand deep", arrays(100'000), false},
                      DepthCase{"unclosed", std::string(100'000, '['), false}),
    [](const auto& info) {
        std::string n = info.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST(JsonDepthRefusal, IsLoggedThroughTheRateCap) {
    drop_log::resetWindow();
    test::LogCapture log;
    const quint64 before = drop_log::total();
    for (int i = 0; i < 500; ++i) EXPECT_FALSE(parseJson(arrays(10'000)));
    EXPECT_EQ(drop_log::total() - before, 500u);
    EXPECT_TRUE(log.contains(QStringLiteral("nests deeper than 256 levels; refused")));
    EXPECT_LE(log.lines().size(), 60);
    EXPECT_FALSE(parsePlainJson(arrays(10'000)));
    EXPECT_TRUE(parsePlainJson(R"({"a":1})").has_value());
}

// The settings file and an item's "options" text are outside texts too.
TEST(JsonDepthRefusal, SettingsFileAndItemOptionsNestedTooDeepAreRefused) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 40,000 levels: within the size a settings file may have (a deeper
    // one is refused for its size before it is parsed).
    f.write(QByteArray::fromStdString("{\"udp.localPort\":" + objects(40'000) + "}"));
    f.close();
    drop_log::resetWindow();
    test::LogCapture log;
    Settings settings;
    EXPECT_FALSE(settings.loadFile(path));
    EXPECT_FALSE(settings.override("udp.localPort").has_value());
    EXPECT_TRUE(log.contains(QStringLiteral("nests deeper than")));

    Json record = Json{{"id", 5}, {"options", objects(10'000)}};
    const auto item = Item::fromJson(record);
    ASSERT_TRUE(item);
    EXPECT_FALSE(item->options);  // refused: a default item, nothing copied
    EXPECT_TRUE(log.contains(QStringLiteral("unreadable item record")));
}

}  // namespace
