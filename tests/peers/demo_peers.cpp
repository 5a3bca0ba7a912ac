#include "peers/demo_peers.h"

#include "peers/board_card.h"
#include "peers/lame_mp3.h"
#include "peers/board_music.h"

#include "core/cipher.h"
#include "core/json.h"
#include "model/building.h"
#include "peers/board_microphone.h"
#include "peers/board_peer_ftp.h"
#include "peers/board_programs.h"
#include "peers/board_remote.h"
#include "peers/board_security.h"
#include "peers/board_wifi.h"
#include "peers/test_certificates.h"

#include <QDeadlineTimer>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QUdpSocket>

#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>

#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>

namespace mahal::test {

using Json = nlohmann::ordered_json;

namespace {

// The demo's songs ({"file", "title", "artist"}), each a short tone with its
// ID3 title and artist, written once.
void writeDemoSongs(const QString& folder, const nlohmann::ordered_json& songs) {
    QDir().mkpath(folder);
    int n = 0;
    for (const auto& s : songs) {
        const QString path = QDir(folder).filePath(QString::fromStdString(s.value("file", std::string())));
        ++n;
        if (QFile::exists(path) || !s.contains("file")) continue;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) continue;
        f.write(makeMp3(1.0, 220.0 + 55.0 * n));
        f.close();
        TagLib::MPEG::File file(QFile::encodeName(path).constData());
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        tag->setTitle(TagLib::String(s.value("title", std::string()), TagLib::String::UTF8));
        tag->setArtist(TagLib::String(s.value("artist", std::string()), TagLib::String::UTF8));
        file.save();
    }
}


// The help tags the screens' help buttons ask for.
constexpr const char* kHelpTags[] = {"dashboard", "general",     "pixel",       "security", "simTab",
                                     "scenario",  "program",     "music",       "generalTab", "clockTab",
                                     "locationTab", "userTab",   "wifiTab",     "cameraTab"};

constexpr int kPingMs = 3000;
constexpr int kKeepMs = 1000;                          // how soon a board's change is written
constexpr qint64 kSavedBoardLimit = 64 * 1024 * 1024;  // a saved board file larger is not read
constexpr int kBrokerPingEvery = 5;  // broker pings every fifth local one
constexpr std::int64_t kMusicStep = 5;  // thousandths of a song a second: a song of 3 min 20 s
constexpr std::size_t kAccessPointIndex = 1;  // in boardAddresses()

Json readJson(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    const QByteArray text = f.readAll();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (j.is_discarded()) throw std::runtime_error(path.toStdString() + " is not JSON");
    return j;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return f.write(bytes) == bytes.size();
}

int freeTcpPort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
    return probe.serverPort();
}

quint16 freeUdpPort(const QHostAddress& at) {
    QUdpSocket probe;
    if (!probe.bind(at, 0)) return 0;
    return probe.localPort();
}

QString currentUserName() {
    if (const passwd* pw = getpwuid(geteuid())) return QString::fromLocal8Bit(pw->pw_name);
    return QStringLiteral("root");
}

// The board record of uid in the demo user's buildings, with its building.
struct BoardRecord {
    Json board;
    Json building;
};

std::optional<BoardRecord> findBoard(const Json& user, const std::string& uid) {
    for (const Json& b : user.value("buildings", Json::array()))
        for (const Json& d : b.value("devices", Json::array()))
            if (d.value("uid", std::string()) == uid) return BoardRecord{d, b};
    return std::nullopt;
}

// Each device family adds its demo items in a file of its own under
// "families/": {"buildings": {"<building id>": {"regions": [...], "items": [...]}},
//               "states": {"<board uid>": {"<item id>": {...}}},
//               "logs": {"<board uid>": [{"id", "ago" or "t", ...}, ...]},
//               "panelFaults": {"<board uid>": [{"panel", "zone", "output"}, ...]},
//               "panelRemotes": {"<board uid>": [{"panel", "code", "name", "enableKey", "disableKey"}, ...]},
//               "user": {"itemTypes": [...], "touchKeyTypes": [...]},
//               "remotes": {"<building id>": [<stored remote>, ...]}}.
// They are appended to the user's buildings and to the boards' states.
// The account server's answers beyond the user record, from account.json.
void takeAccountExtras(const Json& extras, AccountServer& account) {
    // Held here, as value()'s temporaries would be gone inside the loops.
    const Json links = extras.value("guestLinks", Json::object());
    const Json packages = extras.value("packages", Json::object());
    const Json types = extras.value("versionDefaultItemTypes", Json::array());
    const Json badges = extras.value("ticketBadges", Json::object());
    const Json messages = extras.value("ticketMessages", Json::array());
    for (const auto& [uuid, link] : links.items())
        account.guestLinks[uuid] = {link.value("building_id", std::int64_t(0)), link.value("token", std::string()),
                                    link.value("waiting", std::string())};
    for (const auto& [uid, package] : packages.items()) account.packages[uid] = package;
    for (const Json& t : types) account.versionDefaultItemTypes.push_back(t);
    for (const auto& [building, count] : badges.items()) account.ticketBadges[std::stoll(building)] = count.get<int>();
    if (extras.contains("tickets")) account.tickets = extras["tickets"];
    for (const Json& m : messages) account.ticketMessages.push_back(m);
}

void mergeFamilyFiles(const QString& dataFolder, Json& user, Json& peers) {
    const QDir dir(QDir(dataFolder).filePath(QStringLiteral("families")));
    const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const Json extra = readJson(dir.filePath(name));
        // Held here: a loop over the items of value()'s temporary would read a
        // value already gone.
        const Json buildings = extra.value("buildings", Json::object());
        const Json userLists = extra.value("user", Json::object());
        const Json boardStates = extra.value("states", Json::object());
        const Json boardLogs = extra.value("logs", Json::object());
        const Json boardFaults = extra.value("panelFaults", Json::object());
        // The buildings' universal remotes, served by the account server.
        const Json remotes = extra.value("remotes", Json::object());
        for (const auto& [buildingId, list] : remotes.items())
            for (const Json& r : list) peers["remotes"][buildingId].push_back(r);
        const Json boardRemotes = extra.value("panelRemotes", Json::object());
        for (const auto& [buildingId, parts] : buildings.items()) {
            bool found = false;
            for (Json& b : user["buildings"]) {
                if (std::to_string(b.value("id", std::int64_t{0})) != buildingId) continue;
                found = true;
                for (const auto& [key, list] : parts.items())
                    for (const Json& entry : list) b[key].push_back(entry);
            }
            if (!found) throw std::runtime_error(name.toStdString() + ": no demo building " + buildingId);
        }
        // "user": {"<list>": [...]}: entries appended to the user's own lists
        // (the item types and touch-key types a family's items need); an entry
        // whose id the list holds already is not added twice.
        for (const auto& [key, list] : userLists.items())
            for (const Json& entry : list) {
                bool listed = false;
                if (entry.is_object() && entry.contains("id"))
                    for (const Json& e : user[key]) listed = listed || (e.is_object() && e.value("id", Json()) == entry["id"]);
                if (!listed) user[key].push_back(entry);
            }
        for (const auto& [uid, states] : boardStates.items()) {
            bool found = false;
            for (Json& board : peers["boards"]) {
                if (board.value("uid", std::string()) != uid) continue;
                found = true;
                for (const auto& [itemId, state] : states.items()) board["states"][itemId] = state;
            }
            if (!found) throw std::runtime_error(name.toStdString() + ": no demo board " + uid);
        }
        // The alarm panels' faulted zones and learned remotes.
        for (const auto& [key, perBoard] : {std::pair{"panelFaults", &boardFaults}, std::pair{"panelRemotes", &boardRemotes}})
            for (const auto& [uid, entries] : perBoard->items()) {
                bool found = false;
                for (Json& board : peers["boards"]) {
                    if (board.value("uid", std::string()) != uid) continue;
                    found = true;
                    for (const Json& e : entries) board[key].push_back(e);
                }
                if (!found) throw std::runtime_error(name.toStdString() + ": no demo board " + uid);
            }
        // The item state logs a board answers its log request with.
        for (const auto& [uid, records] : boardLogs.items()) {
            bool found = false;
            for (Json& board : peers["boards"]) {
                if (board.value("uid", std::string()) != uid) continue;
                found = true;
                for (const Json& r : records) board["logs"].push_back(r);
            }
            if (!found) throw std::runtime_error(name.toStdString() + ": no demo board " + uid);
        }
    }
}

// The transmitters of the demo's decoded remotes (isRaw false).
std::set<std::int64_t> decodedTransmitters(const Json& peers) {
    std::set<std::int64_t> out;
    const Json remotes = peers.value("remotes", Json::object());  // held: items() of a temporary dangles
    for (const auto& [buildingId, list] : remotes.items())
        for (const Json& r : list)
            if (r.is_object() && !r.value("isRaw", false) && r.contains("itemId") && r["itemId"].is_number_integer())
                out.insert(r["itemId"].get<std::int64_t>());
    return out;
}

}  // namespace

std::string DemoPeers::securityPassword() const {
    for (const Json& b : record_.value("buildings", Json::array()))
        for (const Json& item : b.value("items", Json::array())) {
            if (!item.is_object() || !item.contains("options") || !item["options"].is_object()) continue;
            for (const Json& u : item["options"].value("users", Json::array()))
                if (u.is_object() && u.value("user_id", Json()) == record_.value("id", Json()) && u.contains("plainPassword"))
                    return u["plainPassword"].get<std::string>();
        }
    return {};
}

const std::vector<QHostAddress>& DemoPeers::boardAddresses() {
    static const std::vector<QHostAddress> addresses = {QHostAddress("127.0.0.2"), QHostAddress("127.0.0.3"),
                                                        QHostAddress("127.0.0.4"), QHostAddress("127.0.0.5")};
    return addresses;
}

DemoPeers::Board::Board() = default;
DemoPeers::Board::~Board() = default;
DemoPeers::Board::Board(Board&&) noexcept = default;
DemoPeers::Board& DemoPeers::Board::operator=(Board&&) noexcept = default;

DemoPeers::DemoPeers(QString folder, QString dataFolder)
    : folder_(std::move(folder)), dataFolder_(std::move(dataFolder)) {}

DemoPeers::~DemoPeers() { stop(); }

QString DemoPeers::configFolder() const { return QDir(folder_).filePath(QStringLiteral("config")); }

QString DemoPeers::settingsFile() const { return QDir(configFolder()).filePath(QStringLiteral("mahal/settings.json")); }

int DemoPeers::keptPort(const std::string& name, const std::function<int()>& fresh) {
    if (!ports_.is_object()) ports_ = Json::object();
    if (const auto it = ports_.find(name); it != ports_.end() && it->is_number_integer()) return it->get<int>();
    const int port = fresh();
    ports_[name] = port;
    writeFile(QDir(folder_).filePath(QStringLiteral("ports.json")), QByteArray::fromStdString(ports_.dump(2)));
    return port;
}

// The account server's record as its requests have left it, for the next run.
void DemoPeers::saveUserRecord() {
    QSaveFile f(QDir(folder_).filePath(QStringLiteral("account/user.json")));
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QByteArray::fromStdString(account_->userRecord().dump(1)));
    f.commit();
}

bool DemoPeers::start(QString* error) {
    try {
        // What an earlier run in this folder left: its ports and the account
        // server's record.
        const QString portsFile = QDir(folder_).filePath(QStringLiteral("ports.json"));
        ports_ = QFile::exists(portsFile) ? readJson(portsFile) : Json::object();
        record_ = readJson(QDir(dataFolder_).filePath(QStringLiteral("user.json")));
        Json peers = readJson(QDir(dataFolder_).filePath(QStringLiteral("peers.json")));
        mergeFamilyFiles(dataFolder_, record_, peers);
        const Json& account = peers.at("account");
        mobile_ = account.at("mobile").get<std::string>();
        code_ = account.at("code").get<std::string>();
        keySuffix_ = peers.at("keySuffix").get<std::string>();

        QDir dir(folder_);
        for (const char* sub : {"account", "broker", "broker-main", "broker-backup", "config/mahal"})
            if (!dir.mkpath(QString::fromLatin1(sub)))
                throw std::runtime_error("cannot make folders in " + folder_.toStdString());

        // This computer's songs for the music page: tagged MP3 files in the
        // demo's music folder, the program's music folder by its user dirs.
        writeDemoSongs(dir.filePath(QStringLiteral("music")), peers.value("songs", Json::array()));
        writeFile(dir.filePath(QStringLiteral("config/user-dirs.dirs")),
                  "XDG_MUSIC_DIR=\"" + dir.filePath(QStringLiteral("music")).toUtf8() + "\"\n");

        // The brokers: one certificate authority and server certificate for both.
        const TestCertificates certs = TestCertificates::make(dir.filePath(QStringLiteral("broker")));
        brokerCa_ = certs.caFile;
        brokerCert_ = certs.serverCert;
        brokerKey_ = certs.serverKey;
        brokers_.resize(2);
        brokers_[0].name = QStringLiteral("main");
        brokers_[1].name = QStringLiteral("backup");
        for (Broker& b : brokers_)
            if (!startBroker(b, error)) return false;

        // The account server, serving the demo user and the broker settings.
        account_ = std::make_unique<AccountServer>(dir.filePath(QStringLiteral("account")).toStdString());
        account_->account.mobile = mobile_;
        account_->account.code = code_;
        account_->account.email = account.value("email", account_->account.email);
        const QString keptRecord = dir.filePath(QStringLiteral("account/user.json"));
        account_->syncUser = QFile::exists(keptRecord) ? readJson(keptRecord) : record_;
        // Another role to look at the program with: "admin" keeps the IR brand
        // database, "agent" fills its air-conditioner frames.
        if (const QByteArray role = qgetenv("MAHAL_DEMO_ROLE"); !role.isEmpty())
            account_->syncUser["role"] = role.toStdString();
        // The air-conditioner frame of the brand database is open to editing
        // for a day from the start, so that an agent can fill it.
        account_->irFrames[21][0]["edit_access_exp_at"] =
            QDateTime::currentDateTime().addDays(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
        // The remotes lists, enciphered with their building's key as the
        // program uploads them.
        const Json remotes = peers.value("remotes", Json::object());
        for (const auto& [buildingId, list] : remotes.items()) {
            const Building b(QString(), std::stoll(buildingId));
            account_->setRemotes(b.id, 1, b.cipher().encrypt(QByteArray::fromStdString(list.dump())).toStdString());
        }
        // A wall panel of the demo asks through the device wrapper, under
        // the pk its own board holds.
        for (const Json& b : record_.value("buildings", Json::array()))
            for (const Json& d : b.value("devices", Json::array())) {
                const std::string uid = d.value("uid", std::string());
                if (account_->panelUid.empty() && uid.rfind("QZ-TPA01", 0) == 0) {
                    account_->panelUid = uid;
                    account_->panelPk = d.value("pk", std::string());
                }
            }
        // The floors' plans, from "plans/" beside the user, under the
        // floor's id and its picture's name as the program asks for them.
        const QDir plans(QDir(dataFolder_).filePath(QStringLiteral("plans")));
        for (const Json& b : record_.value("buildings", Json::array()))
            for (const Json& f : b.value("floors", Json::array())) {
                const std::string image = f.value("image", std::string());
                if (image.empty()) continue;
                QFile file(plans.filePath(QString::fromStdString(image)));
                if (!file.open(QIODevice::ReadOnly))
                    throw std::runtime_error("no plan " + image + " in " + plans.path().toStdString());
                const QByteArray bytes = file.readAll();
                account_->floorPlans[std::to_string(f.value("id", std::int64_t(0))) + "/" + image] =
                    bytes.toStdString();
            }
        // The account's other answers: guest links, packages, default item
        // types, and the support ticket with its unread count.
        if (const QString extras = QDir(dataFolder_).filePath(QStringLiteral("account.json")); QFile::exists(extras))
            takeAccountExtras(readJson(extras), *account_);
        auto brokerEntry = [](int port) {
            return Json{{"url", "127.0.0.1"}, {"port", port}, {"username", ""}, {"password", ""}};
        };
        // The web-socket entries must be there, but the program does not use them.
        const Json unusedWss = {{"url", "127.0.0.1"}, {"port", 1}};
        account_->serverSettings = Json{{"version", 1},
                                        {"mqtt", brokerEntry(brokers_[0].port)},
                                        {"wss", unusedWss},
                                        {"mqtt_backup", brokerEntry(brokers_[1].port)},
                                        {"wss_backup", unusedWss}};
        // The help entries of every help button the screens have.
        for (const char* tag : kHelpTags)
            account_->helpEntries[tag] = Json::array({{{"title", "شروع به کار"}, {"uuid", std::string(tag) + "-start"}},
                                                      {{"title", "پرسش های رایج"}, {"uuid", std::string(tag) + "-faq"}}});
        const std::string bearer = "Bearer " + account_->account.token;
        account_->onServed = [this, bearer](const RecordedRequest& r, int status) {
            if (r.method == "POST" && status == 200) saveUserRecord();
            if (!onRequest) return;
            const auto auth = r.header("Authorization");
            std::string line = r.method + " " + r.path + " " + std::to_string(status);
            if (auth) line += *auth == bearer ? ", with the user's token" : ", with another token";
            onRequest(line);
        };
        const int accountPort = ports_.value("account", 0);
        if (!account_->start(accountPort)) throw std::runtime_error("the account server cannot listen");
        if (accountPort == 0) keptPort("account", [this] { return account_->port(); });
        tiles_ = std::make_unique<TileServer>(account_->certificates());
        const int tilesPort = ports_.value("tiles", 0);
        if (!tiles_->start(tilesPort)) throw std::runtime_error("the tile server cannot listen");
        if (tilesPort == 0) keptPort("tiles", [this] { return tiles_->port(); });

        if (!startBoards(peers, error)) return false;
        return writeSettings(error);
    } catch (const std::exception& e) {
        *error = QString::fromStdString(e.what());
        return false;
    }
}

bool DemoPeers::startBroker(Broker& broker, QString* error) {
    broker.port = keptPort("broker-" + broker.name.toStdString(), freeTcpPort);
    const QDir dir(QDir(folder_).filePath(QStringLiteral("broker-") + broker.name));
    QString conf;
    conf += QStringLiteral("per_listener_settings false\npersistence false\n");
    conf += QStringLiteral("log_dest stderr\nlog_type error\n");
    conf += QStringLiteral("user %1\n").arg(currentUserName());
    conf += QStringLiteral("listener %1 127.0.0.1\n").arg(broker.port);
    conf += QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n").arg(brokerCa_, brokerCert_, brokerKey_);
    conf += QStringLiteral("require_certificate false\nallow_anonymous true\n");
    const QString confFile = dir.filePath(QStringLiteral("mosquitto.conf"));
    if (broker.port == 0 || !writeFile(confFile, conf.toUtf8())) {
        *error = QStringLiteral("cannot set up the %1 broker").arg(broker.name);
        return false;
    }
    broker.process = std::make_unique<QProcess>();
    broker.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The broker goes with this process, however this process ends.
    broker.process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    broker.process->start(QStringLiteral("/usr/sbin/mosquitto"), {QStringLiteral("-c"), confFile});
    if (!broker.process->waitForStarted(5000)) {
        *error = QStringLiteral("mosquitto did not start: ") + broker.process->errorString();
        return false;
    }
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (broker.process->state() != QProcess::Running) {
            *error = QStringLiteral("the %1 broker exited early").arg(broker.name);
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(broker.port));
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        QThread::msleep(20);
    }
    *error = QStringLiteral("the %1 broker did not listen on its port").arg(broker.name);
    return false;
}

bool DemoPeers::startBoards(const Json& peers, QString* error) {
    // Kept from run to run, as the other ports: a program still running
    // meets the boards again where it left them.
    appPort_ = quint16(keptPort("app", [] { return int(freeUdpPort(QHostAddress::AnyIPv4)); }));
    boardPort_ = quint16(keptPort("board", [] { return int(freeUdpPort(boardAddresses().front())); }));
    if (appPort_ == 0 || boardPort_ == 0) {
        *error = QStringLiteral("no free UDP port");
        return false;
    }
    // The one port every board hears the announcements' streams on.
    microphonePort_ = quint16(keptPort("microphone", [] { return int(freeUdpPort(boardAddresses().front())); }));
    std::size_t local = 0;
    // Each building's boards, as its boards list them on their network.
    std::map<std::int64_t, Json> network;
    std::map<std::int64_t, std::vector<std::shared_ptr<BoardLogic>>> buildingBoards;
    for (const Json& p : peers.at("boards")) {
        Board b;
        b.uid = p.at("uid").get<std::string>();
        b.name = p.value("name", b.uid);
        // A free board is in no building: it answers the board search and
        // its Wi-Fi module only, at the boards' access-point address.
        const bool free = p.value("free", false);
        const auto rec = findBoard(record_, b.uid);
        if (!rec && !free) throw std::runtime_error("board " + b.uid + " is in no demo building");
        // The key the program derives: a 16-character pk, else uid + suffix.
        const std::string pk = rec ? rec->board.value("pk", std::string()) : std::string();
        const QString key = QString::fromStdString(pk.size() == 16 ? pk : b.uid + keySuffix_);
        BoardIdentity id;
        id.uid = b.uid;
        id.dv = rec ? rec->board.value("dv", std::int64_t{1}) : 1;
        id.uv = rec ? rec->building.value("users_version", std::int64_t{1}) : 1;
        id.deviceName = b.name;
        b.logic = std::make_shared<BoardLogic>(id);
        // A board of a building answers the search with its building.
        const std::int64_t buildingId = rec ? rec->building.value("id", std::int64_t{0}) : 0;
        b.logic->withWifi([buildingId](BoardWifi& w) {
            w.buildingId = buildingId;
            w.answersSearch = true;
        });
        // A transmitter that learns hears a made-up remote every few seconds,
        // decoded for a transmitter of a decoded remote (the television), so
        // that its empty keys learn in its format.
        b.logic->remoteReports([&peers](BoardRemote& r) {
            r.captureAfterLearnMs = std::chrono::milliseconds(3000);
            r.decodedCaptures = decodedTransmitters(peers);
            return std::vector<Json>{};
        });
        const Json states = p.value("states", Json::object());
        for (const auto& [itemId, state] : states.items()) b.logic->setItemState(std::stoll(itemId), state);
        b.logic->setLogs(p.value("logs", Json::array()));
        // What the board's music players play when the demo starts, by output.
        const Json music = p.value("music", Json::object());
        b.logic->withMusic([&music](BoardMusic& m) {
            for (const auto& [port, o] : music.items()) {
                BoardMusic::Output& out = m.output(std::stoll(port));
                out.name = o.value("name", std::string());
                out.path = o.value("path", std::string());
                out.playState = o.value("playState", std::int64_t{0});
                out.playingId = o.value("id", std::int64_t{1});
                out.syncSupportItems = o.value("syncSupportItems", std::vector<std::int64_t>{});
            }
            return 0;
        });
        // The folders and songs its music players' card holds.
        const Json card = p.value("card", Json::object());
        b.logic->withCard([&card](BoardCard& c) {
            for (const Json& f : card.value("folders", Json::array()))
                if (f.is_string()) c.addFolder(f.get<std::string>());
            const Json files = card.value("files", Json::object());
            for (const auto& [path, size] : files.items())
                c.addFile(path, size.is_number_integer() ? size.get<std::int64_t>() : 0);
        });
        for (const Json& f : p.value("panelFaults", Json::array()))
            b.logic->setPanelFault(f.at("panel").get<std::int64_t>(), f.at("zone").get<std::int64_t>(),
                                   f.at("output").get<std::int64_t>());
        std::map<std::int64_t, std::vector<BoardSecurity::Remote>> remotes;
        for (const Json& r : p.value("panelRemotes", Json::array()))
            remotes[r.at("panel").get<std::int64_t>()].push_back(
                {r.at("code").get<std::int64_t>(), r.at("enableKey").get<std::int64_t>(),
                 r.at("disableKey").get<std::int64_t>(), r.value("name", std::string())});
        b.logic->withSecurity([&remotes](BoardSecurity& s) {
            for (auto& [panel, list] : remotes) s.setRemotes(panel, std::move(list));
        });

        if (p.value("local", false)) {
            // The access point's address is the free board's.
            if (local == kAccessPointIndex) ++local;
            if (local >= boardAddresses().size()) throw std::runtime_error("more local boards than loopback addresses");
            BoardPeerConfig c;
            c.uid = QString::fromStdString(b.uid);
            c.keyText = key;
            c.bindAddress = boardAddresses()[free ? kAccessPointIndex : local++];
            c.freeBoard = free;
            c.port = boardPort_;
            c.appAddress = QHostAddress::LocalHost;
            c.appPort = appPort_;
            c.sv = id.sv;
            c.dv = id.dv;
            c.uv = id.uv;
            b.udp = std::make_unique<BoardPeer>(c, b.logic);
            if (!b.udp->start()) {
                *error = QStringLiteral("board %1 cannot listen on %2").arg(c.uid, c.bindAddress.toString());
                return false;
            }
            if (!free) {
                // What the program streams to the board while live, as a
                // WAV file a person can play.
                b.microphone = std::make_unique<MicrophoneListener>(*b.logic, c.bindAddress, microphonePort_);
                b.microphone->keepDatagrams = false;
                b.wave = std::make_unique<MicrophoneWave>(
                    QDir(folder_).filePath(QStringLiteral("announcement_%1.wav").arg(c.uid)));
                b.microphone->onDatagram = [wave = b.wave.get()](const MicrophoneListener::Datagram& d) {
                    wave->add(d);
                };
                if (!b.microphone->bound())
                    qWarning("demo: board %s cannot hear the microphone on port %d", b.uid.c_str(), microphonePort_);
            }
            b.ftp = new BoardPeerFtp(*b.udp);  // stores the database the program sends
            b.ftp->setParent(b.udp.get());
            // Pixel strips' programs saved to the board show in its lists;
            // songs written to the card join it, and its deletes and moves
            // are carried out.
            keepCardFiles(b.ftp->board(), b.logic);
            syncCardFiles(b.ftp->board(), *b.logic);
        }
        // What the board kept in an earlier run in this folder: then its
        // files and state are those, not the demo's own.
        b.savedFile = QDir(folder_).filePath(QStringLiteral("boards/%1.json").arg(QString::fromStdString(b.uid)));
        const std::optional<Json> saved = readSavedBoard(b.savedFile, b.uid);
        // A board off the local road takes no files; its own are the demo's.
        if (saved && b.ftp) {
            restoreBoardFiles(b, *saved);
        } else {
        // The scenes the board keeps, as files written by the program (one
        // zero byte after the text).
        for (const Json& scene : p.value("scenes", Json::array())) {
            const std::string path = "/0:/Scenes/" + scene.value("id", std::string());
            const QByteArray bytes = QByteArray::fromStdString(dumpCompact(scene)) + QByteArray(1, '\0');
            if (b.ftp) holdFile(b.ftp->board(), *b.logic, path, bytes);
            else b.logic->storeSceneFile(path, bytes);
        }
        // The programs its main board keeps, each with its run state (not in
        // the file).
        for (Json program : p.value("programs", Json::array())) {
            const std::string programId = program.value("id", std::string());
            const std::int64_t active = program.value("active", std::int64_t(1));
            program.erase("active");
            const std::string path = "/0:/SmartScenes/" + programId;
            const QByteArray bytes = QByteArray::fromStdString(dumpCompact(program)) + QByteArray(1, '\0');
            if (b.ftp) holdFile(b.ftp->board(), *b.logic, path, bytes);
            else b.logic->storeFile(path, bytes);
            b.logic->programs().setActive(programId, active);
        }
        }
        if (saved) {
            b.logic->restoreState(saved->value("logic", Json::object()));
            if (b.ftp) syncCardFiles(b.ftp->board(), *b.logic);
        }
        if (p.value("broker", false)) {
            BrokerBoardPeer::Options o;
            o.port = brokers_[0].port;
            o.caFile = brokerCa_;
            o.uid = QString::fromStdString(b.uid);
            o.keyText = key;
            o.logic = b.logic;
            b.broker = std::make_unique<BrokerBoardPeer>(o);
            QString why;
            if (!b.broker->start(&why)) {
                *error = QStringLiteral("board %1 on the broker: %2").arg(o.uid, why);
                return false;
            }
        }
        if (rec) {
            const QString ip = b.udp ? b.udp->config().bindAddress.toString() : QStringLiteral("0.0.0.0");
            network[buildingId].push_back(Json{{"id", rec->board.value("id", std::int64_t{0})},
                                               {"ip", ip.toStdString()},
                                               {"connected", b.udp != nullptr}});
            buildingBoards[buildingId].push_back(b.logic);
        }
        boards_.push_back(std::move(b));
    }
    for (const auto& [buildingId, logics] : buildingBoards)
        for (const auto& logic : logics) logic->setNetDevices(network[buildingId]);
    // A board makes itself known with pings; the program logs in to it then.
    int tick = 0;
    pings_.setInterval(kPingMs);
    QObject::connect(&pings_, &QTimer::timeout, [this, tick]() mutable {
        const bool brokerToo = tick++ % kBrokerPingEvery == 0;
        for (Board& b : boards_) {
            const Json captured = b.logic->remoteReports([](BoardRemote& r) { return r.dueReports(); });
            if (!captured.empty()) {
                if (b.udp) b.udp->sendItemReport(captured);
                else if (b.broker) b.broker->sendItemReport(captured);
            }
            if (b.udp && !b.udp->config().freeBoard) b.udp->sendPing();
            if (b.broker && brokerToo) b.broker->sendBrokerPing();
            // A learning panel hears made-up presses of a new remote's two keys.
            if (const auto press = b.logic->withSecurity([](BoardSecurity& s) { return s.demoPress(); })) {
                if (b.udp) b.udp->sendFrame(press->group, press->command, press->body);
                else if (b.broker) b.broker->sendFrame(press->group, press->command, press->body);
            }
        }
    });
    pings_.start();
    // The players move on each second: their PROGRESS, and at a song's end
    // its NEXT.
    playing_.setInterval(1000);
    QObject::connect(&playing_, &QTimer::timeout, [this] {
        for (Board& b : boards_) {
            // A stream that has ended closes its file; the next begins anew.
            bool live = false;
            if (b.wave) b.logic->withMicrophone([&live](BoardMicrophone& m) { live = m.live; });
            if (b.wave && !live) b.wave->streamEnded();
            for (const BoardReply& r : b.logic->musicTick(kMusicStep)) {
                if (b.udp)
                    b.udp->sendFrame(r.group, r.command, r.body);
                else if (b.broker)
                    b.broker->sendReply(r);
            }
        }
    });
    playing_.start();
    // What the boards keep goes to their files a second after it changes.
    QDir(folder_).mkpath(QStringLiteral("boards"));
    keeping_.setInterval(kKeepMs);
    QObject::connect(&keeping_, &QTimer::timeout, [this] { saveBoards(); });
    keeping_.start();
    return true;
}

// A board's saved state: {"logic": BoardLogic::savedState(), "files":
// {"<path>": "<base64>"}}; none, with a line in the log, when the file is
// there but unreadable (cut short, not JSON, not of this shape).
std::optional<Json> DemoPeers::readSavedBoard(const QString& path, const std::string& uid) {
    if (!QFile::exists(path)) return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kSavedBoardLimit) {
        qWarning("demo: board %s: its saved state %s cannot be read; it starts from the demo's data", uid.c_str(),
                 qPrintable(path));
        return std::nullopt;
    }
    const QByteArray text = f.readAll();
    Json j = Json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("logic") || !j["logic"].is_object() || !j.contains("files") ||
        !j["files"].is_object()) {
        qWarning("demo: board %s: its saved state %s is damaged; it starts from the demo's data", uid.c_str(),
                 qPrintable(path));
        return std::nullopt;
    }
    return j;
}

// The files a board kept, stored again: its scenes and programs first, in
// the order the board listed them, then the rest.
void DemoPeers::restoreBoardFiles(Board& b, const Json& saved) {
    const Json& files = saved["files"];
    const Json logic = saved.value("logic", Json::object());
    std::set<std::string> done;
    auto hold = [&](const std::string& path) {
        if (done.count(path)) return;
        const auto it = files.find(path);
        if (it == files.end() || !it->is_string()) return;
        done.insert(path);
        holdFile(b.ftp->board(), *b.logic, path, QByteArray::fromBase64(QByteArray::fromStdString(it->get<std::string>())));
    };
    for (const Json& id : logic.value("scenes", Json::array()))
        if (id.is_string()) hold("/0:/Scenes/" + id.get<std::string>());
    for (const Json& p : logic.value("programs", Json::array()))
        if (p.is_object() && p.contains("id") && p["id"].is_string()) hold("/0:/SmartScenes/" + p["id"].get<std::string>());
    for (const auto& [path, bytes] : files.items())
        if (path.rfind("/1:/", 0) != 0) hold(path);
}

// Each board's state, written where it changed since the last write: to a
// file beside the saved one, then put in its place, so a write cut short
// leaves the last whole state.
void DemoPeers::saveBoards() {
    for (Board& b : boards_) {
        if (b.savedFile.isEmpty()) continue;
        Json saved = Json::object();
        saved["logic"] = b.logic->savedState();
        const std::vector<std::string> scenes = b.logic->sceneIds();
        const std::vector<std::string> programs = b.logic->programs().ids();
        const std::set<std::string> sceneSet(scenes.begin(), scenes.end()), programSet(programs.begin(), programs.end());
        Json files = Json::object();
        for (const auto& [path, bytes] : b.ftp ? b.ftp->board().files : std::map<std::string, QByteArray>{}) {
            // The card's files are its tree (in the state); a pulled song is
            // the program's.
            if (path.rfind("/1:/", 0) == 0 || path.rfind("song/", 0) == 0) continue;
            if (path.rfind("/0:/Scenes/", 0) == 0 && !sceneSet.count(path.substr(11))) continue;
            if (path.rfind("/0:/SmartScenes/", 0) == 0 && !programSet.count(path.substr(16))) continue;
            files[path] = bytes.toBase64().toStdString();
        }
        saved["files"] = files;
        const std::string text = saved.dump(1);
        if (text == b.lastSaved) continue;
        QSaveFile f(b.savedFile);
        if (f.open(QIODevice::WriteOnly) && f.write(QByteArray::fromStdString(text)) == qint64(text.size()) &&
            f.commit()) {
            b.lastSaved = text;
        } else if (b.saveFailed++ == 0) {
            qWarning("demo: board %s: its state cannot be written to %s", b.uid.c_str(), qPrintable(b.savedFile));
        }
    }
}

bool DemoPeers::writeSettings(QString* error) {
    const auto& a = boardAddresses();
    const std::string accountHost = account_->hostSetting().toStdString();
    settings_ = Json::object();
    settings_["account.mainHost"] = accountHost;
    settings_["account.crmHost"] = accountHost;
    settings_["music.mediaHost"] = accountHost;  // the music library's media
    settings_["account.extraCaFile"] = account_->caFile().toStdString();
    settings_["help.siteAddress"] = "https://" + accountHost;
    settings_["mqtt.caFile"] = brokerCa_.toStdString();
    settings_["mqtt.defaultHost"] = "127.0.0.1";
    settings_["board.keySuffix"] = keySuffix_;
    settings_["udp.localPort"] = appPort_;
    settings_["udp.boardPort"] = boardPort_;
    settings_["udp.microphonePort"] = microphonePort_;
    settings_["udp.multicastGroup"] = "";
    settings_["udp.fallbackFirstAddress"] = a[0].toString().toStdString();
    settings_["udp.accessPointAddress"] = a[1].toString().toStdString();
    settings_["udp.broadcastAddress"] = a[2].toString().toStdString();
    settings_["udp.fallbackLastAddress"] = a[3].toString().toStdString();
    settings_["touchpanel.findAddress"] = a[2].toString().toStdString();
    settings_["update.internetCheckHost"] = "127.0.0.1";
    // The location tab's map and the computer's position (a recorded NMEA log).
    if (tiles_) settings_["map.tileServer"] = tiles_->baseUrl().toStdString();
    settings_["settings.cameraTab"] = true;  // the camera tab's button, for the demo
    settings_["location.nmeaFile"] = QDir(dataFolder_).filePath(QStringLiteral("position.nmea")).toStdString();
    if (!writeFile(settingsFile(), QByteArray::fromStdString(settings_.dump(2) + "\n"))) {
        *error = QStringLiteral("cannot write ") + settingsFile();
        return false;
    }
    return true;
}

std::vector<std::string> DemoPeers::describe() const {
    std::vector<std::string> out;
    if (account_) out.push_back("account server on https://" + account_->hostSetting().toStdString());
    if (tiles_) out.push_back("map tiles on " + tiles_->baseUrl().toStdString());
    if (brokers_.size() == 2)
        out.push_back("brokers (TLS) on 127.0.0.1:" + std::to_string(brokers_[0].port) +
                      " (main) and 127.0.0.1:" + std::to_string(brokers_[1].port) + " (backup)");
    for (const Board& b : boards_) {
        std::string roads;
        if (b.udp)
            roads = "UDP " + b.udp->config().bindAddress.toString().toStdString() + ":" + std::to_string(boardPort_);
        if (b.broker) roads += std::string(roads.empty() ? "" : " and ") + "the main broker";
        out.push_back("board " + b.uid + " (" + b.name + ") on " + roads);
    }
    if (!boards_.empty()) {
        std::string networks;
        boards_.front().logic->withWifi([&networks](BoardWifi& w) {
            for (const BoardWifi::Network& n : w.networks)
                networks += std::string(networks.empty() ? "" : ", ") + "\"" + n.ssid + "\"" +
                            (n.secure ? " (password " + n.password + ")" : " (open)");
        });
        out.push_back("the boards' Wi-Fi modules see " + networks);
    }
    out.push_back("a live announcement a board hears is written to " +
                  QDir(folder_).filePath(QStringLiteral("announcement_<board uid>.wav")).toStdString());
    out.push_back("settings written to " + settingsFile().toStdString());
    return out;
}

void DemoPeers::stop() {
    pings_.stop();
    playing_.stop();
    if (keeping_.isActive()) saveBoards();
    keeping_.stop();
    for (Board& b : boards_) {
        if (b.broker) b.broker->stop();
        b.microphone.reset();
        b.wave.reset();
        b.udp.reset();
    }
    boards_.clear();
    if (account_) account_->stop();
    if (tiles_) tiles_->stop();
    for (Broker& b : brokers_) {
        if (!b.process || b.process->state() == QProcess::NotRunning) continue;
        b.process->terminate();
        if (!b.process->waitForFinished(5000)) {
            b.process->kill();
            b.process->waitForFinished(2000);
        }
    }
    brokers_.clear();
}

}  // namespace mahal::test
