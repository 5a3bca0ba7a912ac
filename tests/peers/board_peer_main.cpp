// A gateway board on loopback, to run by hand beside the program (inside the
// same private network namespace):
//
//   board_peer --uid 0123456789abcdef01234567 --key <key text>
//              --bind 127.0.0.2 --port 50123 --app-port 50123 --ping-ms 5000
//              [--broker-port 8883 --broker-ca ca.pem [--broker-host 127.0.0.1]]
//
// It answers logins, extend requests, item-state requests, telegrams and file
// transfers (keeping the files it is sent in memory), and
// reads commands from its standard input, one a line:
//   ping | extend | reconnect | report <packets JSON list> | quit
// With --broker-port the same board is also on the broker road (a TLS MQTT
// client on the board's topic), with one set of item states for both roads;
// ping, reconnect and report then go out on both.
#include "peers/board_peer.h"
#include "core/json.h"
#include "peers/board_peer_ftp.h"
#include "peers/broker_board_peer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

using namespace mahal::test;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.addHelpOption();
    p.addOption({"uid", "the board's uid", "uid"});
    p.addOption({"key", "the board's key text (16 characters, or uid + suffix)", "key"});
    p.addOption({"bind", "loopback address to listen on", "address", "127.0.0.2"});
    p.addOption({"port", "port to listen on", "port", "50123"});
    p.addOption({"app-address", "where unsolicited frames go first", "address", "127.0.0.1"});
    p.addOption({"app-port", "the program's port", "port", "50123"});
    p.addOption({"ping-ms", "send a ping this often (0: never)", "ms", "5000"});
    p.addOption({"dv", "database version the board reports", "n", "5"});
    p.addOption({"broker-host", "the broker (loopback only)", "address", "127.0.0.1"});
    p.addOption({"broker-port", "also speak the broker road through this TLS port", "port"});
    p.addOption({"broker-ca", "the authority the broker's certificate ends in", "file"});
    p.process(app);

    BoardPeerConfig c;
    c.uid = p.value("uid");
    c.keyText = p.value("key");
    c.bindAddress = QHostAddress(p.value("bind"));
    if (!c.bindAddress.isLoopback()) {
        std::cerr << "board_peer listens on loopback addresses only\n";
        return 2;
    }
    c.appAddress = QHostAddress(p.value("app-address"));
    if (!c.appAddress.isLoopback()) {
        std::cerr << "board_peer talks to loopback addresses only\n";
        return 2;
    }
    c.port = static_cast<quint16>(p.value("port").toUInt());
    c.appPort = static_cast<quint16>(p.value("app-port").toUInt());
    c.dv = p.value("dv").toLongLong();
    if (c.uid.isEmpty() || c.keyText.isEmpty()) {
        std::cerr << "--uid and --key are required\n";
        return 2;
    }
    BoardPeer peer(c);
    if (!peer.start()) return 1;
    // File transfers: stores what it is sent, serves it back.
    new BoardPeerFtp(peer);

    std::unique_ptr<BrokerBoardPeer> broker;
    if (p.isSet("broker-port")) {
        BrokerBoardPeer::Options o;
        o.host = p.value("broker-host");
        if (!QHostAddress(o.host).isLoopback()) {
            std::cerr << "board_peer talks to a broker on loopback only\n";
            return 2;
        }
        o.port = p.value("broker-port").toInt();
        o.caFile = p.value("broker-ca");
        o.uid = c.uid;
        o.keyText = c.keyText;
        o.logic = peer.logic();
        broker = std::make_unique<BrokerBoardPeer>(o);
        QString error;
        if (!broker->start(&error)) {
            std::cerr << "broker road: " << error.toStdString() << "\n";
            return 1;
        }
        std::cerr << "board " << c.uid.toStdString() << " on the broker road too\n";
    }

    QTimer ping;
    const int pingMs = p.value("ping-ms").toInt();
    if (pingMs > 0) {
        QObject::connect(&ping, &QTimer::timeout, &peer, &BoardPeer::sendPing);
        ping.start(pingMs);
    }

    QSocketNotifier input(fileno(stdin), QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::string line;
        if (!std::getline(std::cin, line)) {
            input.setEnabled(false);
            return;
        }
        if (line == "ping") {
            peer.sendPing();
            if (broker) broker->sendPing();
        } else if (line == "extend") peer.sendExtendConnection();
        else if (line == "reconnect") {
            peer.sendReconnect();
            if (broker) broker->sendReconnect();
        } else if (line.rfind("report ", 0) == 0) {
            auto packets = nlohmann::ordered_json::parse(line.substr(7), nullptr, false);
            if (packets.is_array()) {
                peer.sendItemReport(packets);
                if (broker) broker->sendItemReport(packets);
            } else std::cerr << "report needs a JSON list of packets\n";
        } else if (line == "quit") QCoreApplication::quit();
        else if (!line.empty()) std::cerr << "unknown command: " << line << "\n";
    });
    return app.exec();
}
