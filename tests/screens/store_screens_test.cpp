// Renders the messages of the stores in Persian, English and Arabic at two
// window sizes, over the check-phone page: the damaged store at start-up, and
// the remotes' and the display settings' messages.
#include "core/l10n/texts_common.h"
#include "core/l10n/texts_stores.h"
#include "services/user_messages.h"
#include "support/screen_renders.h"
#include "ui/shell/snackbar_host.h"

#include <gtest/gtest.h>

using namespace mahal;

namespace {

class StoreScreens : public test::ScreenRenders {
protected:
    void tell(const Tr& text) {
        const auto& l = AppLocalizations::current();
        mahal::test::engine().messages().display(l.text(texts::warning), l.text(text));
        ASSERT_NE(app->snackbars().current(), nullptr);
        EXPECT_EQ(app->snackbars().current()->message(), l.text(text));
    }
};

TEST_F(StoreScreens, Messages) {
    forEachWindow(QStringLiteral("/checkPhone"), [&] {
        tell(texts::storeDamaged);
        save("stores", "store_damaged");
    });
    const struct {
        const char* what;
        Tr text;
    } remotes[] = {{"remotes_not_known", texts::remotesNotYetKnown},
                   {"remotes_upload_failed", texts::remotesUploadFailed},
                   {"remotes_cache_unreadable", texts::remotesCacheUnreadable},
                   {"settings_cache_unreadable", texts::settingsCacheUnreadable}};
    for (const auto& r : remotes)
        forEachWindow(QStringLiteral("/checkPhone"), [&] {
            tell(r.text);
            save("stores", r.what);
        });
}

}  // namespace
