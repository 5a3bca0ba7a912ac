/*
 * Runs the page of a building's support ticket: finds the ticket, loads its messages page by page,
 * sends answers with files and downloads attachments. setBuilding() starts it all, and the
 * ticket's id then decides what follows. No ticket_ means the lookup is unanswered, id 0 means
 * there is none, and a positive id allows messages to load. Entries run from newest to oldest,
 * with date badges between them. Replies for an earlier building are told apart by generation_,
 * which grows with each change of building.
 */
#include "services/ticket_conversation.h"

#include "core/files/file_manager.h"
#include "core/json.h"
#include "core/l10n/texts_tickets.h"
#include "core/log/categories.h"
#include "model/building.h"
#include "model/user.h"
#include "services/auth.h"
#include "services/main_service.h"
#include "services/user_messages.h"

#include <QFileInfo>

namespace mahal {

namespace {
QString local(const Tr& t) { return AppLocalizations::current().text(t); }

TicketEntry badge(const QString& text) {
    TicketEntry e;
    e.kind = TicketEntry::Kind::DateBadge;
    e.text = text;
    return e;
}
}  // namespace

TicketConversationPageController::TicketConversationPageController(Auth& auth, MainService& mainService,
                                                                   UserMessages& messages, QObject* parent)
    : QObject(parent), auth_(auth), mainService_(mainService), messages_(messages) {}

TicketConversationPageController::~TicketConversationPageController() = default;

// Gives 0 without a user, which parseConversationData() takes as unknown, so no message is then
// marked as the user's own.
std::int64_t TicketConversationPageController::crmId() const {
    const User* u = auth_.user();
    return u ? u->crmId : 0;
}

// For the building already shown, this only refreshes: page 1 is read again, or the ticket is
// looked up again if there was none. While the first lookup is still unanswered, just the name is
// updated. Another building resets the whole page first.
void TicketConversationPageController::setBuilding(const Building& building) {
    if (haveBuilding_ && buildingId_ == building.id) {
        buildingName_ = building.name;
        if (ticket_ && ticket_->id > 0)
            getTicketConversations(1);
        else if (ticket_)
            initTicket();  // still no ticket: ask again
        return;
    }
    // Makes the callbacks of running ticket and conversation requests return early, so they can't
    // fill the new building's page.
    ++generation_;
    haveBuilding_ = true;
    buildingId_ = building.id;
    buildingName_ = building.name;
    ticket_.reset();
    entries_.clear();
    touch();
    lastDateText_.clear();
    newestDateText_.clear();
    currentPage_ = lastPage_ = 1;
    // Must be reset here: a conversation reply from the old generation returns before it clears
    // isLoading_, and no page could load again.
    isLoading_ = sending_ = false;
    upload_ = download_ = {};
    answerText.clear();
    pickedFiles.clear();
    notify();
    initTicket();
}

void TicketConversationPageController::initTicket() {
    getTicket([this, guard = QPointer<TicketConversationPageController>(this), gen = generation_] {
        if (!guard || gen != generation_) return;
        if (ticket_ && ticket_->id > 0) getTicketConversations();
        notify();
    });
}

// Stores the first ticket of the list and then runs done. A failed request, an unreadable reply
// and an empty list all end in a ticket with id 0, so done runs in these cases too.
void TicketConversationPageController::getTicket(std::function<void()> done) {
    ApiManager api(auth_, messages_, Urls::tickets);
    api.parameters = Json{{"qz_building_id", buildingId_}, {"page", 1}};
    ApiManager::ConnectOptions options;
    options.body = true;
    api.connect(options, [this, guard = QPointer<TicketConversationPageController>(this), gen = generation_, done](const QString& reply) {
        if (!guard || gen != generation_) return;
        Ticket ticket;  // id 0: none
        try {
            const auto j = parseJson(reply);
            if (!j || !j->is_object()) throw std::runtime_error("not a JSON object");
            // Read before the ticket list, so the user's id is kept even when the list is empty
            // and the code below throws. It is what later marks messages as the user's own.
            if (const auto authId = json_read::optionalInteger(*j, "authUserId"))
                if (User* u = auth_.user()) u->crmId = *authId;
            const Json& list = j->at("tickets").at("data");
            if (!list.is_array() || list.empty()) throw std::runtime_error("no ticket");
            ticket = Ticket::fromJson(list.at(0), mainService_.crmInfoList);
        } catch (const std::exception& e) {
            if (!reply.isEmpty()) qCInfo(lcServices) << "no ticket read:" << e.what();
        }
        ticket_ = std::move(ticket);
        done();
    });
}

// Loads one page, by default the current one, and appends it; page 1 replaces what is there. A
// call while another page is loading, or before the ticket lookup has been answered, does nothing.
void TicketConversationPageController::getTicketConversations(std::optional<int> page) {
    if (isLoading_ || !ticket_) return;
    const int requested = page.value_or(currentPage_);
    ticket_->loading = true;
    notify();
    isLoading_ = true;
    ApiManager api(auth_, messages_, Urls::getConversation);
    api.parameters = Json{{"ticket_id", toStd(QString::number(ticket_->id))},
                          {"page", toStd(QString::number(requested))}};
    ApiManager::ConnectOptions options;
    options.urlParam = QString::number(ticket_->id);
    api.connect(options,
                [this, guard = QPointer<TicketConversationPageController>(this), gen = generation_, requested](const QString& reply) {
                    if (!guard || gen != generation_) return;
                    isLoading_ = false;
                    if (ticket_) ticket_->loading = false;
                    notify();
                    clearTicketBadge();
                    try {
                        const auto j = parseJson(reply);
                        if (!j || !j->is_object()) throw std::runtime_error("not a JSON object");
                        const Json& c = j->at("conversations");
                        // All fields are read before anything is stored, so a reply with a missing
                        // field leaves the page numbers and the entries as they were.
                        const int current = int(json_read::requiredInteger(c, "current_page"));
                        const int last = int(json_read::requiredInteger(c, "last_page"));
                        const Json& data = c.at("data");
                        if (!data.is_array()) throw std::runtime_error("\"data\" is not a list");
                        currentPage_ = current;
                        lastPage_ = last;
                        // Page 1 starts the list anew. The date texts go with the entries, or the
                        // first badge would be worked out from messages no longer shown.
                        if (requested == 1) {
                            touch();
                            entries_.clear();
                            lastDateText_.clear();
                            newestDateText_.clear();
                            if (ticket_) ticket_->conversations.clear();
                        }
                        parseConversationData(data, false, current == last);
                    } catch (const std::exception& e) {
                        if (!reply.isEmpty()) qCInfo(lcServices) << "conversation page not read:" << e.what();
                        notify();
                        return;
                    }
                    notify();
                    // The list stands at its newest end until the user scrolls: the
                    // pages load one after another (only while the server moves on).
                    const bool atEnd = listAtEnd ? listAtEnd() : true;
                    // With three pages, the reply for page 1 asks for 2, that one for 3, and there
                    // it stops. If the server answers a request for page 2 with page 1 again, the
                    // numbers differ and the loading ends instead of looping.
                    if (atEnd && currentPage_ == requested && currentPage_ < lastPage_)
                        getTicketConversations(currentPage_ + 1);
                });
}

void TicketConversationPageController::clearTicketBadge() {
    if (const User* u = auth_.user())
        if (Building* b = u->findBuilding(buildingId_)) b->hasNewTicket = false;
}

// Adds messages both to the shown entries and to the ticket's own list. An unreadable message is
// logged and skipped, and the rest still go in. insertFirst is for a message just sent; loaded
// pages are appended.
void TicketConversationPageController::parseConversationData(const Json& messages, bool insertFirst, bool isLast) {
    if (!messages.is_array() || messages.empty() || !ticket_) return;
    const std::int64_t me = crmId();
    for (std::size_t i = 0; i < messages.size(); ++i) {
        TicketConversation c;
        try {
            c = TicketConversation::fromJson(messages[i]);
        } catch (const std::exception& e) {
            qCInfo(lcServices) << "ticket message dropped:" << e.what();
            continue;
        }
        // After the first answer to a ticket with id 0, this takes over the id the server gave, so
        // the next answer goes to that same ticket.
        ticket_->id = c.ticket_id;
        const bool mine = me != 0 && c.user_id == me;
        // Only the last message of the last page closes the list with its date. The call comes
        // before c is moved away below.
        addPageOfConversation(c.message, c.created_at, mine, c.user_name, insertFirst,
                              isLast && i + 1 == messages.size(), c.files);
        if (insertFirst)
            ticket_->conversations.insert(ticket_->conversations.begin(), std::move(c));
        else
            ticket_->conversations.push_back(std::move(c));
    }
}

void TicketConversationPageController::addPageOfConversation(
    const QString& message, const QDateTime& time, bool mine, const QString& userName, bool insertFirst, bool isLast,
    const std::vector<std::shared_ptr<TicketConversationFile>>& files) {
    touch();
    const QString dateText = PublicFunction::jalaliDateHandller(time.isValid() ? time : QDateTime());
    TicketEntry bubble;
    bubble.text = message;
    bubble.mine = mine;
    bubble.timeText = time.isValid() ? time.toLocalTime().toString(QStringLiteral("HH:mm:ss")) : QString();
    bubble.senderName = userName;
    // Copies the pointers, not the files, so the bubble and the ticket's message share each file's
    // downloading flag.
    bubble.files = files;
    if (insertFirst) {
        // A message just sent goes under the newest one; a new day's first
        // gets the "new" badge above it. The oldest run's date is left alone,
        // so older pages still get their own dates.
        if (dateText != newestDateText_) {
            entries_.insert(entries_.begin(), badge(local(texts::ticketNewBadge)));
            newestDateText_ = dateText;
        }
        entries_.insert(entries_.begin(), std::move(bubble));
        return;
    }
    // Remembers the day of the newest message, which the branch above compares with when an answer
    // is sent.
    if (entries_.empty() || newestDateText_.isEmpty()) newestDateText_ = dateText;
    // A day's badge follows its oldest message, so it is added only when an older day begins. Days
    // C, C, B on the last page give bubble, bubble, badge C, bubble, badge B.
    if (dateText != lastDateText_) {
        if (!lastDateText_.isEmpty()) entries_.push_back(badge(lastDateText_));
        lastDateText_ = dateText;
    }
    entries_.push_back(std::move(bubble));
    if (isLast) entries_.push_back(badge(dateText));
}

// Sends the text and the picked files, one answer at a time. Both are cleared only once the server
// returns the stored message.
void TicketConversationPageController::ticketAnswer() {
    if (sending_) return;
    if (answerText.isEmpty()) {
        messages_.display(local(texts::ticketAttention), local(texts::ticketAnswerRequired));
        return;
    }
    sending_ = true;
    upload_ = {};
    // Progress is tracked only when there are files; for a plain text the progress callback below
    // returns at once.
    upload_.active = !pickedFiles.empty();
    notify();
    const std::int64_t id = ticket_ ? ticket_->id : 0;
    Json params = Json::object();
    // A known ticket is named by its id. Otherwise the building is sent with a title: id 7 and
    // name Villa give "7_Villa".
    if (id != 0) {
        params["ticket_id"] = toStd(QString::number(id));
    } else {
        params["qz_building_id"] = toStd(QString::number(buildingId_));
        params["title"] = toStd(QString::number(buildingId_) + u'_' + buildingName_);
    }
    params["message"] = toStd(answerText);
    ApiManager api(auth_, messages_, Urls::ticketAnswer);
    api.parameters = std::move(params);
    api.files = pickedFiles;
    api.fileField = QStringLiteral("files");
    api.onProgress = [guard = QPointer<TicketConversationPageController>(this), gen = generation_](qint64 done, qint64 total) {
        if (!guard || gen != guard->generation_ || !guard->upload_.active) return;
        guard->upload_.done = done;
        guard->upload_.total = total;
        Q_EMIT guard->changed();
    };
    ApiManager::ConnectOptions options;
    if (id != 0) options.urlParam = QString::number(id);
    api.connect(options,
                [this, guard = QPointer<TicketConversationPageController>(this), gen = generation_](const QString& reply) {
                    if (!guard) return;
                    // Whatever came back, the answer may be sent again.
                    sending_ = false;
                    upload_ = {};
                    // The page shows another building by now, so its text and picked files must
                    // not be cleared by this reply.
                    if (gen != generation_) {
                        notify();
                        return;
                    }
                    const auto j = parseJson(reply);
                    if (j && j->is_object() && j->contains("ticketConversation") &&
                        j->at("ticketConversation").is_object()) {
                        answerText.clear();
                        pickedFiles.clear();
                        // The lookup may still be unanswered here, and parseConversationData()
                        // adds nothing without a ticket.
                        if (!ticket_) ticket_ = Ticket{};
                        // The one message is wrapped in a list to take the usual path, and goes in
                        // front as the newest.
                        parseConversationData(Json::array({j->at("ticketConversation")}), true, false);
                    } else {
                        // The text and the files stay for another try.
                        qCWarning(lcServices) << "ticket answer not accepted";
                        messages_.display(local(texts::ticketSendFailedTitle), local(texts::ticketSendFailed));
                    }
                    notify();
                });
}

// Checks each path by itself: a refused file gets its own message and the others are still added.
void TicketConversationPageController::addPickedFiles(const QStringList& paths) {
    bool added = false;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isFile() || !info.isReadable()) {
            messages_.display(info.fileName(), local(texts::ticketFileUnreadable));
            continue;
        }
        // A file of exactly kMaxFileBytes is refused as well.
        if (info.size() >= kMaxFileBytes) {
            messages_.display(info.fileName(), local(texts::ticketFileTooLarge));
            continue;
        }
        pickedFiles.push_back({info.absoluteFilePath(), info.fileName()});
        added = true;
    }
    // Sent once for the whole batch, and not at all when every file was refused.
    if (added) Q_EMIT filesAdded();
    notify();
}

void TicketConversationPageController::removePickedFile(int index) {
    if (index < 0 || index >= int(pickedFiles.size())) return;
    pickedFiles.erase(pickedFiles.begin() + index);
    notify();
}

// Fetches a file, saves it in the downloads folder and opens that folder if openUrl is set. The
// flag on the shared file object keeps a second download of it from starting. The callback checks
// no generation, so a file that arrives after a change of building is still saved.
void TicketConversationPageController::downloadAttachment(const std::shared_ptr<TicketConversationFile>& file) {
    if (!file || file->downloading) return;
    file->downloading = true;
    touchAttachments();
    download_ = {};
    download_.active = true;
    notify();
    ApiManager api(auth_, messages_, Urls::ticketDownload);
    api.onProgress = [guard = QPointer<TicketConversationPageController>(this)](qint64 done, qint64 total) {
        if (!guard || !guard->download_.active) return;
        guard->download_.done = done;
        guard->download_.total = total;
        Q_EMIT guard->changed();
    };
    api.download(QString::number(file->ticket_conversation_id), file->address,
                 [guard = QPointer<TicketConversationPageController>(this), file](const std::optional<QByteArray>& bytes) {
                     // Cleared before the guard is checked: the file object can outlive the page
                     // and would otherwise stay marked as downloading.
                     file->downloading = false;
                     if (!guard) return;
                     guard->download_ = {};
                     guard->touchAttachments();
                     const QString folder =
                         guard->downloadsFolder.isEmpty() ? FileManager::getDownloadsPath() : guard->downloadsFolder;
                     // Stays empty when no bytes came or saving failed, so both cases end in the
                     // same failure message.
                     std::optional<QString> saved;
                     if (bytes) {
                         // The server's name may carry folders: only its last part is
                         // used, and only when it is a plain name; else the title's.
                         auto name = safeBaseName(file->address);
                         if (!name) name = safeBaseName(file->title);
                         saved = FileManager::saveFile(*bytes, name.value_or(QStringLiteral("attachment")), folder,
                                                       false);
                     }
                     if (saved) {
                         guard->messages_.display(local(texts::ticketDownloadTitle), local(texts::ticketDownloaded));
                         if (guard->openUrl) guard->openUrl(QUrl::fromLocalFile(folder));
                     } else {
                         guard->messages_.display(local(texts::ticketDownloadFailedTitle),
                                                  local(texts::ticketDownloadFailed));
                     }
                     Q_EMIT guard->changed();
                 });
}

// Asks for the next older page when the user reaches the end away from the newest message. With
// page 2 of 5 loaded it asks for 3; on the last page it does nothing.
void TicketConversationPageController::listScrolled(bool atEnd, bool awayFromNewest) {
    if (atEnd && awayFromNewest && ticket_ && ticket_->id > 0 && currentPage_ < lastPage_)
        getTicketConversations(currentPage_ + 1);
}

void TicketConversationPageController::onTicketMessage(const QString&, const QString& json) {
    // A new message on the ticket shown: read it again from its first page
    // (not while an answer is on its way: its reply brings the message).
    if (sending_ || !ticket_ || ticket_->id <= 0) return;
    const auto j = parseJson(json);
    if (!j || !j->is_object()) return;
    try {
        // A missing ticket_id reads as 0, which never matches, since the shown ticket's id is
        // above 0 here. A value that can't be read is ignored.
        if (json_read::integer(*j, "ticket_id", 0) == ticket_->id) getTicketConversations(1);
    } catch (const std::exception&) {
    }
}

}  // namespace mahal
