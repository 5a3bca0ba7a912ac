// Writes made on the store's writer thread (writeLater): whatever reads,
// writes, clears or reopens the store afterwards sees them in the order they
// were asked for, and nothing queued is lost when the store goes.
#include "core/storage_manager.h"

#include "support/log_capture.h"
#include "support/temp_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <thread>

using namespace mahal;

namespace {

// A value made slowly on the writer thread, so that what follows the
// request runs while it is still being made.
LaterWrite slowly(const char* key, const QString& value, int ms = 30) {
    return {QString::fromUtf8(key), [value, ms]() -> std::optional<QByteArray> {
                std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                return value.toUtf8();
            }};
}

LaterWrite failing(const char* key) {
    return {QString::fromUtf8(key), []() -> std::optional<QByteArray> { return std::nullopt; }};
}

class StoreWrites : public ::testing::Test {
protected:
    test::TempStore temp;
    KeyValueStore& store = temp.store();
};

// Sealed and plain keys alike: the value is there for the very next read,
// and it is what a restart reads.
TEST_F(StoreWrites, AReadRightAfterTheRequestGetsTheValue) {
    const QString big = QString(200000, QChar(0x0633));  // a record-sized text, not ASCII
    for (const char* key : {store_keys::kUser, store_keys::kMobile, store_keys::kLocale}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(store.writeString(key, QStringLiteral("before")));
        ASSERT_TRUE(store.writeLater({slowly(key, big)}));
        EXPECT_TRUE(store.containsKey(key));
        EXPECT_EQ(store.readString(key), big);
        ASSERT_TRUE(temp.reopen());
        EXPECT_EQ(store.readString(key), big);
    }
    EXPECT_TRUE(store.flush());
}

// One queue: the last value asked for is the one kept, whether the earlier
// ones were slow to make or were written by writeString in between.
TEST_F(StoreWrites, TheLastValueAskedForIsKept) {
    ASSERT_TRUE(store.writeLater({slowly(store_keys::kUser, QStringLiteral("first"), 60)}));
    ASSERT_TRUE(store.writeLater({slowly(store_keys::kUser, QStringLiteral("second"), 1)}));
    ASSERT_TRUE(store.writeLater({slowly(store_keys::kUser, QStringLiteral("third"), 20)}));
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("third"));

    ASSERT_TRUE(store.writeLater({slowly(store_keys::kUser, QStringLiteral("queued"), 60)}));
    ASSERT_TRUE(store.writeString(store_keys::kUser, QStringLiteral("written now")));
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("written now"));

    // The writes of one request are made in their order.
    ASSERT_TRUE(store.writeLater({slowly(store_keys::kMobile, QStringLiteral("0912"), 20),
                                  slowly(store_keys::kUser, QStringLiteral("record"), 1)}));
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("record"));
    EXPECT_EQ(store.readString(store_keys::kMobile), QStringLiteral("0912"));
}

// A clear or a removal that follows a queued write is never undone by it.
TEST_F(StoreWrites, AClearOrARemovalAfterTheRequestStays) {
    for (const bool clear : {true, false}) {
        SCOPED_TRACE(clear ? "clear" : "remove");
        ASSERT_TRUE(store.writeLater({slowly(store_keys::kMobile, QStringLiteral("0912"), 20),
                                      slowly(store_keys::kUser, QStringLiteral("record"), 40)}));
        if (clear)
            ASSERT_TRUE(store.clear());
        else
            ASSERT_TRUE(store.remove(store_keys::kUser));
        EXPECT_TRUE(store.flush());
        EXPECT_FALSE(store.containsKey(store_keys::kUser));
        EXPECT_EQ(store.containsKey(store_keys::kMobile), !clear);
        ASSERT_TRUE(temp.reopen());
        EXPECT_FALSE(store.containsKey(store_keys::kUser));
    }
}

// Quitting (the store's end) and closing both make what was queued first.
TEST(StoreWritesOnQuit, WhatWasQueuedIsWrittenBeforeTheStoreGoes) {
    QTemporaryDir dir;
    const StoreOptions o = test::storeOptions(dir.filePath("store.sqlite"));
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "store destroyed" : "store closed");
        const QString value = destroy ? QStringLiteral("at the end") : QStringLiteral("at the close");
        {
            KeyValueStore store;
            ASSERT_TRUE(store.open(o));
            ASSERT_TRUE(store.writeLater({slowly(store_keys::kMobile, QStringLiteral("0912"), 20),
                                          slowly(store_keys::kUser, value, 60)}));
            if (!destroy) store.close();
        }
        KeyValueStore again;
        ASSERT_TRUE(again.open(o));
        EXPECT_EQ(again.readString(store_keys::kUser), value);
        EXPECT_EQ(again.readString(store_keys::kMobile), QStringLiteral("0912"));
    }
}

// A value that cannot be made stores none of its request, the old values
// stay, and flush says so once; a store that takes no writes refuses at once.
TEST_F(StoreWrites, FailuresAreToldAndLeaveTheOldValues) {
    ASSERT_TRUE(store.writeString(store_keys::kUser, QStringLiteral("old record")));
    ASSERT_TRUE(store.writeString(store_keys::kMobile, QStringLiteral("old number")));
    test::LogCapture log;
    ASSERT_TRUE(store.writeLater({slowly(store_keys::kMobile, QStringLiteral("new number")), failing(store_keys::kUser)}));
    EXPECT_FALSE(store.flush());
    EXPECT_TRUE(log.contains("store write of \"user\" failed")) << log.joined().toStdString();
    EXPECT_EQ(store.readString(store_keys::kUser), QStringLiteral("old record"));
    EXPECT_EQ(store.readString(store_keys::kMobile), QStringLiteral("old number"));
    EXPECT_TRUE(store.flush());  // told once

    store.close();
    EXPECT_FALSE(store.writeLater({slowly(store_keys::kUser, QStringLiteral("lost"))}));
    EXPECT_TRUE(store.flush());
}

// Reads and writes from other threads while the writer thread writes: every
// value read is one that was written whole.
TEST_F(StoreWrites, OtherThreadsReadWholeValuesMeanwhile) {
    const QString a = QString(50000, u'a'), b = QString(50000, u'b');
    std::atomic<bool> stop{false};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!stop) {
            const QString v = store.readString(store_keys::kUser);
            if (!v.isEmpty() && v != a && v != b) ++torn;
            store.writeString(store_keys::kLocale, QStringLiteral("fa"));
        }
    });
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(store.writeLater({slowly(store_keys::kUser, i % 2 ? b : a, 1)}));
    EXPECT_TRUE(store.flush());
    stop = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(store.readString(store_keys::kUser), b);
}

}  // namespace
