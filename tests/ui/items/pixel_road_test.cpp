// The pixel strip's dialog against a board peer on loopback over UDP, with
// the real file transfer: a program saved to the board shows in the
// dialog's list when the board lists it, opens again from the board's
// file, plays with the board's acknowledgement and leaves the list when
// it is deleted.
#include "ui/dialogs/dialog_host.h"

#include "model/items/pixel/pixel.h"
#include "model/items/pixel/pixel_files.h"
#include "peers/board_logic.h"
#include "services/user_messages.h"
#include "ui/dialogs/confirmation_dialog.h"
#include "ui/items/pixel/pixel_dialog.h"
#include "unit/comm/ftp/ftp_udp_fixture.h"
#include "support/world.h"

#include <gtest/gtest.h>

#include <QPushButton>

using namespace mahal;
using namespace mahal::test;

namespace {

class PixelRoad : public FtpOverUdp {
protected:
    void SetUp() override {
        FtpOverUdp::SetUp();
        if (HasFatalFailure()) return;
        // The board keeps the strip's programs and lists what it is sent.
        peerMain->logic()->setItemState(2701, Json{{"id", 2701}, {"st", 0}, {"programs", Json::array()}});
        std::shared_ptr<BoardLogic> logic = peerMain->logic();
        ftpMain->board().onStored = [logic](const std::string& path, const QByteArray& bytes) {
            logic->storePixelProgramFile(path, bytes);
        };
        Item base;
        base.id = 2701;
        base.building_id = home->id;
        base.device_id = main->id;
        base.storedName = QStringLiteral("Stairs");
        base.session = home->session;
        base.options = std::make_shared<Json>(Json::parse(
            R"({"type":"rgb","devices":[{"id":1,"device_id":2,"pixel_start":0,"pixel_count":90,"is_backward":0}]})"));
        strip = std::make_shared<Pixel>(base);
        home->items.push_back(strip);
        mahal::test::engine().messages().setSnackbarSink([this](const QString&, const QString& text) {
            shown.push_back(text);
            return true;
        });
        saved = pixelFileTransfer(mahal::test::engine().session()).message;
        pixelFileTransfer(mahal::test::engine().session()).message = [this](const QString&, const QString& text) { shown.push_back(text); };
    }
    void TearDown() override {
        pixelFileTransfer(mahal::test::engine().session()).message = saved;
        mahal::test::engine().messages().setSnackbarSink({});
        FtpOverUdp::TearDown();
    }

    std::shared_ptr<Pixel> strip;
    std::vector<PixelProgram> edited;
    std::vector<QString> shown;
    std::function<void(const QString&, const QString&)> saved;
};

TEST_F(PixelRoad, AProgramSavedOnTheBoardShowsInTheDialogAndOpensPlaysAndGoes) {
    DialogHost host({1024, 700}, Language::En);
    host.app->context().openers.pixelEditor = [this](QWidget*, Pixel&, PixelProgram program, std::function<void()>) {
        edited.push_back(std::move(program));
    };
    auto* dialog = dynamic_cast<PixelDialog*>(openPixelDialog(host.app->context(), host.page(), strip));
    ASSERT_NE(dialog, nullptr);
    dialog->showPage(1);
    EXPECT_TRUE(dialog->programRows().empty());

    PixelProgram program(2701, QStringLiteral("Evening"), QStringLiteral("71"));
    PixelRowProgram row;
    row.deviceId = 2;
    row.rowId = 1;
    row.max = 90;
    program.rows.push_back(row);
    int done = 0;
    ASSERT_TRUE(strip->saveProgram(program, [&] { ++done; }));
    ASSERT_TRUE(runUntil([&] { return dialog->programRows().size() == 1; }));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(dialog->programRows()[0].id, QStringLiteral("71"));
    EXPECT_EQ(dialog->programRows()[0].open->text(), QStringLiteral("Evening"));
    EXPECT_EQ(ftpMain->board().files["/0:/Pixel_2701/71"], program.fileText() + QByteArray(1, '\0'));

    // Opened from the list: read back from the board's file.
    QTest::mouseClick(dialog->programRows()[0].open, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return !edited.empty(); }));
    EXPECT_EQ(edited[0].fileText(), program.fileText());

    // Played: the board's acknowledgement names it.
    QTest::mouseClick(dialog->programRows()[0].play, Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] {
        return !shown.empty() && shown.back() == QStringLiteral("Program Evening run Successfully");
    }));

    // Deleted after the question: the board's new list empties the page.
    QTest::mouseClick(dialog->programRows()[0].remove, Qt::LeftButton);
    DialogHost::settle();
    auto* ask = dynamic_cast<ConfirmationDialog*>(host.stack().top());
    ASSERT_NE(ask, nullptr);
    QTest::mouseClick(ask->confirmButton(), Qt::LeftButton);
    ASSERT_TRUE(runUntil([&] { return dialog->programRows().empty(); }));
    EXPECT_TRUE(strip->programs.empty());
}

}  // namespace
