#pragma once
// The support ticket of one building as a conversation: the controller
// behind the ticket page. It loads the building's ticket and its messages
// page by page (newest first), lays them out as bubbles with date badges,
// sends answers with attachments and downloads attachments. The engine makes
// one; every opening of the page shows it, and the broker's ticket notices
// reach it.
//
//     controller.setBuilding(building);   // loads, or reloads page 1
//     controller.answerText = text;
//     controller.addPickedFiles(paths);   // files of 8 MiB or more refused
//     controller.ticketAnswer();
//
// Every change is announced by changed(); screens rebuild from the state.
#include "model/ticket.h"
#include "services/api_manager.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace mahal {

class Auth;
class Building;
class MainService;
class UserMessages;

// One entry of the message list: a date badge or a message.
struct TicketEntry {
    enum class Kind { DateBadge, Bubble };
    Kind kind = Kind::Bubble;
    QString text;  // the badge's date text, or the message
    bool mine = false;
    QString timeText;  // local "HH:mm:ss"
    QString senderName;
    // Shared with the ticket's messages, so a download's state shows at once;
    // a null entry gets no button.
    std::vector<std::shared_ptr<TicketConversationFile>> files;
};

class TicketConversationPageController : public QObject {
    Q_OBJECT
public:
    // A picked file of this size or more is refused.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // auth: the user (its support id) and the login the requests go with;
    // mainService: the support field names; messages: what the user is told.
    TicketConversationPageController(Auth& auth, MainService& mainService, UserMessages& messages,
                                     QObject* parent = nullptr);
    ~TicketConversationPageController() override;

    // The same building again reloads page 1; another one starts afresh.
    void setBuilding(const Building& building);
    std::int64_t buildingId() const { return buildingId_; }
    const QString& buildingName() const { return buildingName_; }

    // None until the building's ticket has been asked for; id 0: the
    // building has no ticket yet (the first answer opens one).
    const std::optional<Ticket>& ticket() const { return ticket_; }
    // Newest first: entry 0 is shown at the bottom.
    const std::vector<TicketEntry>& messageWidgets() const { return entries_; }
    int currentPage() const { return currentPage_; }
    int lastPage() const { return lastPage_; }
    bool isLoading() const { return isLoading_; }
    bool sending() const { return sending_; }
    // Counts the changes of messageWidgets(), so a screen rebuilds the list
    // only when it changed; attachmentsRevision() counts the changes of their
    // attachments' download state alone, which a screen shows in place.
    int revision() const { return revision_; }
    int attachmentsRevision() const { return attachmentsRevision_; }

    QString answerText;
    std::vector<PickedFile> pickedFiles;

    void initTicket();
    // page: the one to ask for; none: the current one.
    void getTicketConversations(std::optional<int> page = std::nullopt);
    void addPageOfConversation(const QString& message, const QDateTime& time, bool mine, const QString& userName,
                               bool insertFirst = false, bool isLast = false,
                               const std::vector<std::shared_ptr<TicketConversationFile>>& files = {});
    void ticketAnswer();

    // Appends the files (a path each), refusing with a message each one of
    // kMaxFileBytes or more and each one that cannot be read.
    void addPickedFiles(const QStringList& paths);
    void removePickedFile(int index);

    void downloadAttachment(const std::shared_ptr<TicketConversationFile>& file);
    // Where attachments are saved (empty: the user's downloads folder) and
    // what opens that folder afterwards.
    QString downloadsFolder;
    std::function<void(const QUrl&)> openUrl;

    // The list's position as the page sees it: at one of its ends, and away
    // from its newest end (the oldest messages are reached).
    void listScrolled(bool atEnd, bool awayFromNewest);
    // Whether the list stands at one of its ends now (none: it does).
    std::function<bool()> listAtEnd;

    // Bytes of the running answer's files sent, or of the running download
    // received (total 0: not known yet).
    struct Progress {
        bool active = false;
        qint64 done = 0;
        qint64 total = 0;
    };
    const Progress& uploadProgress() const { return upload_; }
    const Progress& downloadProgress() const { return download_; }

    // A Tickets server command (its topic and value as JSON text): a new
    // message on the ticket shown reads it again.
    void onTicketMessage(const QString& topic, const QString& json);

Q_SIGNALS:
    void changed();
    // A file was added to the strip: it scrolls to its end.
    void filesAdded();

private:
    void getTicket(std::function<void()> done);
    void parseConversationData(const Json& messages, bool insertFirst, bool isLast);
    void notify() { Q_EMIT changed(); }
    void touch() { ++revision_; }
    void touchAttachments() { ++attachmentsRevision_; }
    void clearTicketBadge();
    std::int64_t crmId() const;

    Auth& auth_;
    MainService& mainService_;
    UserMessages& messages_;
    std::int64_t buildingId_ = 0;
    QString buildingName_;
    bool haveBuilding_ = false;
    std::uint64_t generation_ = 0;  // a new building drops the old one's replies
    std::optional<Ticket> ticket_;
    std::vector<TicketEntry> entries_;
    QString lastDateText_;    // the date of the oldest run shown
    QString newestDateText_;  // the date of the newest message shown
    int currentPage_ = 1;
    int lastPage_ = 1;
    bool isLoading_ = false;
    bool sending_ = false;
    Progress upload_, download_;
    int revision_ = 0;
    int attachmentsRevision_ = 0;
};

}  // namespace mahal
