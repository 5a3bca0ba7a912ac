// Writes asked for now and made later on the asking thread (writeSoon): the
// value is made when its owner says, or as soon as anything needs the key,
// the store's end included; a clear drops it, and a second ask replaces the
// first.
#include "core/storage_manager.h"

#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <thread>

using namespace mahal;

namespace {

const QString kUser = QString::fromUtf8(store_keys::kUser);
const QString kMobile = QString::fromUtf8(store_keys::kMobile);

// What the maker reads when it runs, and how often it ran.
struct Model {
    QString record = QStringLiteral("record 1");
    int made = 0;
    std::function<std::vector<LaterWrite>()> maker() {
        return [this] {
            ++made;
            const QByteArray value = record.toUtf8();
            return std::vector<LaterWrite>{
                {kMobile, [] { return std::optional<QByteArray>(QByteArrayLiteral("0912")); }},
                {kUser, [value] { return std::optional<QByteArray>(value); }},
            };
        };
    }
};

class StoreSoonWrites : public ::testing::Test {
protected:
    test::TempStore temp;
    KeyValueStore& store = temp.store();
    Model model;
};

// Made at the owner's word, with the model as it is then; a second ask
// before it only replaces the first.
TEST_F(StoreSoonWrites, MadeWhenItsOwnerSaysFromTheModelAsItIsThen) {
    store.writeSoon({kMobile, kUser}, model.maker());
    store.writeSoon({kMobile, kUser}, model.maker());
    model.record = QStringLiteral("record 2");
    EXPECT_EQ(model.made, 0);
    store.makeSoonWrites();
    EXPECT_EQ(model.made, 1);
    store.makeSoonWrites();
    EXPECT_EQ(model.made, 1) << "made once";
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("record 2"));
    EXPECT_EQ(store.readString(store_keys::kMobile), QStringLiteral("0912"));
}

// Whatever needs one of its keys first makes it; another key does not.
TEST_F(StoreSoonWrites, WhatNeedsItsKeysMakesItFirst) {
    const std::vector<std::pair<const char*, std::function<void()>>> needs = {
        {"read", [&] { EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("record 1")); }},
        {"contains", [&] { EXPECT_TRUE(store.containsKey(store_keys::kMobile)); }},
        {"write", [&] { ASSERT_TRUE(store.writeString(store_keys::kUser, QStringLiteral("written"))); }},
        {"remove", [&] { ASSERT_TRUE(store.remove(store_keys::kUser)); }},
        {"flush", [&] { EXPECT_TRUE(store.flush()); }},
        {"reopen", [&] { ASSERT_TRUE(temp.reopen()); }},
    };
    for (const auto& [what, need] : needs) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(store.clear());
        model.made = 0;
        store.writeSoon({kMobile, kUser}, model.maker());
        EXPECT_EQ(store.readString(store_keys::kLocale), QString());
        EXPECT_EQ(model.made, 0) << "another key";
        need();
        EXPECT_EQ(model.made, 1);
        EXPECT_TRUE(store.flush());
    }
    // What the write and the removal did after it is what stays.
    store.writeSoon({kMobile, kUser}, model.maker());
    ASSERT_TRUE(store.writeString(store_keys::kUser, QStringLiteral("written")));
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("written"));
    store.writeSoon({kMobile, kUser}, model.maker());
    ASSERT_TRUE(store.remove(store_keys::kUser));
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.containsKey(store_keys::kUser));
}

// A logout's clear drops it: nothing of the user comes back.
TEST_F(StoreSoonWrites, AClearDropsIt) {
    store.writeSoon({kMobile, kUser}, model.maker());
    ASSERT_TRUE(store.clear());
    store.makeSoonWrites();
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(model.made, 0);
    EXPECT_FALSE(store.containsKey(store_keys::kUser));
    EXPECT_FALSE(store.containsKey(store_keys::kMobile));
}

// Quitting makes it before the store goes.
TEST(StoreSoonWritesOnQuit, MadeBeforeTheStoreGoes) {
    QTemporaryDir dir;
    const StoreOptions o = test::storeOptions(dir.filePath("store.sqlite"));
    Model model;
    {
        KeyValueStore store;
        ASSERT_TRUE(store.open(o));
        store.writeSoon({kMobile, kUser}, model.maker());
    }
    EXPECT_EQ(model.made, 1);
    KeyValueStore again;
    ASSERT_TRUE(again.open(o));
    EXPECT_EQ(again.readString(store_keys::kUser), QStringLiteral("record 1"));
}

// Another thread never runs the maker (it reads what the asking thread
// owns): it reads the value last written.
TEST_F(StoreSoonWrites, AnotherThreadReadsTheLastWrittenValue) {
    ASSERT_TRUE(store.writeString(store_keys::kUser, QStringLiteral("old")));
    store.writeSoon({kMobile, kUser}, model.maker());
    QString read;
    std::thread other([&] { read = store.readString(store_keys::kUser); });
    other.join();
    EXPECT_EQ(read, QStringLiteral("old"));
    EXPECT_EQ(model.made, 0);
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("record 1"));
}

}  // namespace
