// The demo's peers in one process (scripts/run --demo starts it inside a
// private network namespace, beside the program):
//
//   demo_peers --folder DIR [--data DIR]
//
// Starts the account server, the two brokers and the board peers on
// loopback (demo_peers.h), writes DIR/config/mahal/settings.json, prints what
// runs where and the demo's mobile number and code, then "ready", on its
// standard output. It runs until its standard input closes or it is told to
// stop (SIGTERM, SIGINT, SIGHUP), and stops everything it started. What the
// account server was asked goes to the standard error, a line each.
#include "peers/demo_peers.h"
#include "support/test_paths.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <string>

#include <unistd.h>

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(stopPipe[1], &byte, 1);
}

void say(const std::string& line) {
    std::fprintf(stdout, "demo_peers: %s\n", line.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"folder", "a private folder for certificates, broker files and the settings", "dir"});
    p.addOption({"data", "the folder of user.json and peers.json", "dir", mahal::test::demoDataDir()});
    p.process(app);
    const QString folder = p.value("folder");
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        std::fprintf(stderr, "demo_peers: --folder names a folder to work in\n");
        return 2;
    }

    if (::pipe(stopPipe) != 0) return 1;
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) std::signal(sig, onStopSignal);
    QSocketNotifier stop(stopPipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    // Whatever comes in is read and dropped; the end of the input ends the demo.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });

    mahal::test::DemoPeers peers(folder, p.value("data"));
    peers.onRequest = [](const std::string& line) {
        std::fprintf(stderr, "demo_peers: account server: %s\n", line.c_str());
    };
    QString error;
    if (!peers.start(&error)) {
        std::fprintf(stderr, "demo_peers: %s\n", error.toStdString().c_str());
        return 1;
    }
    for (const std::string& line : peers.describe()) say(line);
    say("log in with the mobile number " + peers.mobile() + " and the code " + peers.code());
    if (const std::string pass = peers.securityPassword(); !pass.empty())
        say("the alarm panel's security password is " + pass);
    say("ready");
    const int rc = app.exec();
    peers.stop();
    say("stopped");
    return rc;
}
