/*
 * Holds the wording of the support conversation, from the message field and the attachments to the
 * results of sending and downloading. Plain labels use faOnly, while the button tips, the progress
 * words and most failure messages are written out in three languages. Several messages state what
 * the program has done with the user's data, so a change in that behaviour needs a change of
 * wording here.
 */
#pragma once
// Texts of the support ticket: its conversation page, the message bubbles,
// the answer and the attachments.
#include "core/l10n/localization.h"
#include "core/l10n/texts_shell.h"

namespace mahal::texts {

// The page (Persian only where the ticket screens always were).
inline constexpr Tr ticketConversationOf = faOnly("گفتگوی ");
inline constexpr Tr ticketMessageHint = faOnly("پیام ...");
inline constexpr Tr ticketShowWhole{"نمایش کامل پیام", "Show the whole message", "عرض الرسالة كاملة"};
inline constexpr Tr ticketNewBadge = faOnly("جدید");
inline constexpr Tr ticketAttention = faOnly("توجه");
inline constexpr Tr ticketAnswerRequired = faOnly("متن پاسخ به تیکت الزامی است");
// The limit of 8 megabytes is written into the text, so it has to be changed together with the
// size check it describes.
inline constexpr Tr ticketFileTooLarge = faOnly("حداکثر حجم فایل قابل آپلود 8 مگابایت است");
inline constexpr Tr ticketDownloadTitle = faOnly("دانلود");
inline constexpr Tr ticketDownloaded = faOnly("فایل با موفقیت دانلود شد");

// Buttons' tips.
inline constexpr Tr ticketRefresh{"بارگذاری دوباره", "Reload", "إعادة التحميل"};
inline constexpr Tr ticketAttach{"پیوست فایل", "Attach files", "إرفاق ملفات"};
inline constexpr Tr ticketSend{"ارسال", "Send", "إرسال"};
inline constexpr Tr ticketRemoveFile{"حذف فایل", "Remove file", "إزالة الملف"};
inline constexpr Tr ticketBack{"بازگشت", "Back", "رجوع"};
// Tells the user that the first message opens the ticket, so it belongs to the state in which no
// ticket exists yet.
inline constexpr Tr ticketNoTicketYet{"هنوز پیامی ندارید. اولین پیام شما تیکت پشتیبانی را باز می کند.",
                                      "No messages yet. Your first message opens a support ticket.",
                                      "لا توجد رسائل بعد. رسالتك الأولى تفتح تذكرة دعم."};

// What went wrong, in the user's language.
inline constexpr Tr ticketSendFailedTitle{"ارسال نشد", "Not sent", "لم يتم الإرسال"};
// Promises that the text and the files are kept for another try, so the input must not be cleared
// before the send has succeeded. The English text is two adjacent literals joined by the compiler;
// the space after "kept;" separates them.
inline constexpr Tr ticketSendFailed{"پاسخ به سرور پشتیبانی نرسید. متن و فایل ها نگه داشته شدند؛ دوباره بفرستید.",
                                     "The answer did not reach the support server. The text and the files are kept; "
                                     "send again.",
                                     "لم يصل الرد إلى خادم الدعم. تم الاحتفاظ بالنص والملفات؛ أرسل مرة أخرى."};
inline constexpr Tr ticketFileUnreadable{"این فایل خوانده نمی شود", "This file cannot be read",
                                         "لا يمكن قراءة هذا الملف"};
inline constexpr Tr ticketDownloadFailedTitle{"دانلود نشد", "Download failed", "فشل التنزيل"};
// Covers both a failed fetch and a failed write to disk, as the text names the two together.
inline constexpr Tr ticketDownloadFailed{"فایل از سرور پشتیبانی دریافت یا ذخیره نشد.",
                                         "The file could not be fetched from the support server or saved.",
                                         "تعذر جلب الملف من خادم الدعم أو حفظه."};
inline constexpr Tr ticketUploading{"در حال ارسال", "Sending", "جارٍ الإرسال"};
inline constexpr Tr ticketDownloading{"در حال دانلود", "Downloading", "جارٍ التنزيل"};

}  // namespace mahal::texts
