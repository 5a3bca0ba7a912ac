// An unhandled error writes its details and ends the process with code 1.
#include "support/world.h"
#include "ui/shell/startup.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace mahal;

TEST(UnhandledErrorDeathTest, WritesTheErrorAndExitsWithOne) {
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // threads already running in the parent cannot leave it deadlocked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(Startup::unhandledError("the board list was empty"), ::testing::ExitedWithCode(1),
                "Unhandled error: the board list was empty");
}

TEST(UnhandledErrorDeathTest, AnEscapingExceptionReachesTheHandler) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // This block runs only in the child process. An exception leaving a thread's function ends in
    // std::terminate, never in the joining thread.
    EXPECT_EXIT(
        {
            StartupOptions o;
            o.engine = test::parts();
            o.showWindow = false;
            Startup s;
            s.run(std::move(o));
            std::thread([] { throw std::runtime_error("escaped from a handler"); }).join();
        },
        ::testing::ExitedWithCode(1), "Unhandled error: escaped from a handler");
}
