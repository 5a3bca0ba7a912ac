/*
 * Supplies the words for editing a user's access and for guest profiles: their list, their QR code
 * and their settings. Entries are looked up by language and hold no state. guestSettingsTitle is a
 * pattern and not a finished text: %1 is replaced by the profile's name, so "Sara" gives "Sara
 * settings", while Persian and Arabic put the name last. A translation must keep that marker, or
 * the name is lost.
 */
#pragma once
// Texts of the user editor and the guest profiles: the guest list, a
// profile's QR code and its settings.
#include "core/l10n/localization.h"

namespace mahal::texts {

// The user editor.
inline constexpr Tr setUserAccess{"تعیین سطح دسترسی", "Set user access", "تعيين مستوى الوصول"};
inline constexpr Tr addUserTitle{"افزودن کاربر", "Add user", "إضافة مستخدم"};
inline constexpr Tr accessNameHint{"نام سطح دسترسی", "Access name", "اسم مستوى الوصول"};
// A guest profile is refused without a name.
inline constexpr Tr enterAccessName{"نام سطح دسترسی را وارد کنید", "Enter an access name", "أدخل اسم مستوى الوصول"};
inline constexpr Tr userNameHint{"نام کاربری", "User name", "اسم المستخدم"};
// Persian in every language, because both arguments are the same text; accessRegionsSection is
// built the same way.
inline constexpr Tr accessFeaturesSection = tr2("دسترسی امکانات", "دسترسی امکانات");
inline constexpr Tr accessRegionsSection = tr2(" دسترسی ناحیه ها", " دسترسی ناحیه ها");
// English in every language, Persian included, as is deselectAllTip.
inline constexpr Tr selectAllTip = tr2("Select all", "Select all");
inline constexpr Tr deselectAllTip = tr2("Deselect all", "Deselect all");
inline constexpr Tr accessScenarios{"دسترسی به سناریو ها و برنامه ها", "Access to Scenarios and Programs",
                                    "الوصول إلى السيناريوهات والبرامج"};
inline constexpr Tr accessSms{"دسترسی به پیام کوتاه", "Access to SMS", "الوصول إلى الرسائل القصيرة"};
// Has no blank at its end, so the caller must put one before the name of what is accessed.
inline constexpr Tr accessToPrefix{"دسترسی به", "Access to", "الوصول إلى"};
inline constexpr Tr guestAccessRow{"مهمان", "Guest", "ضيف"};
inline constexpr Tr userAddedSuccessfully{"کاربر با موفقیت افزوده شد", "User added successfully",
                                          "تمت إضافة المستخدم بنجاح"};
// The other outcome of adding a user: the system already had this one, so userAddedSuccessfully
// does not apply.
inline constexpr Tr userExists{"کاربر قبلا در سیستم ثبت شده بود", "User exists", "تم تسجيل المستخدم بالفعل في النظام"};

// The guest list.
inline constexpr Tr guestListTitle{"مهمان", "Guest", "ضيف"};
// Asked before a user is deleted and speaks of the user; deleteAllSessions is about the sessions.
inline constexpr Tr deleteUserQuestion{"آیا از حذف کاربر مطمئن هستید؟", "Are you sure you want to delete the user?",
                                       "هل أنت متأكد أنك تريد حذف المستخدم؟"};

// A guest profile's QR code.
inline constexpr Tr scanImageBelow{"عکس زیر را اسکن کنید", "Scan the image below", "امسح الصورة أدناه"};
// For the case where there is no picture to scan, so scanImageBelow would point at nothing.
inline constexpr Tr codeCannotBeShown{"این کد قابل نمایش نیست", "The code cannot be shown", "لا يمكن عرض هذا الرمز"};
inline constexpr Tr activeSessions{"نشست های فعال", "active sessions", "الجلسات النشطة"};
inline constexpr Tr deleteAllSessions{"حذف همه", "delete all", "احذف الكل"};
inline constexpr Tr linkShareTitle{"اشتراک لینک", "link share", "مشاركة الرابط"};
// Tells the user that the text is now in the clipboard, ready to be pasted.
inline constexpr Tr copiedInMemory{"در حافظه کپی شد", "copied in memory", "منسوخ في الذاكرة"};
// Renewing is not harmless: the earlier code stops working, so a guest who holds the old picture
// needs the new one. That is why the text asks before going on.
inline constexpr Tr renewCodeQuestion{"در صورت تایید، کد قبلی غیر فعال می شود. ادامه می دهید؟",
                                      "If confirmed, the previous code will be disabled. Do you continue?",
                                      "إذا تم التأكيد، سيتم تعطيل الرمز السابق. هل ستستمر؟"};

// A guest profile's settings. The title wraps the profile's name.
inline constexpr Tr guestSettingsTitle{"تنظیمات %1", "%1 settings", "إعدادات %1"};
inline constexpr Tr guestStatus{"وضعیت", "Status", "الحالة"};
inline constexpr Tr guestActive{"فعال", "active", "نشط"};
inline constexpr Tr guestDeactive{"غیر فعال", "Deactive", "غير نشط"};
// Names the manager's approval of a guest. The guest's own side of it is guestWaitingText in the
// guest texts, which asks them to wait for that approval.
inline constexpr Tr guestAdminApproval{"تایید مدیر", "Admin Approval", "موافقة المسؤول"};
// The caption for a choice between two values, qrStatic and qrDynamic.
inline constexpr Tr qrType{"نوع QR", "QR type", "نوع QR"};
inline constexpr Tr qrStatic{"ثابت", "Static", "ثابت"};
inline constexpr Tr qrDynamic{"پویا", "Dynamic", "ديناميكي"};
inline constexpr Tr maxActivityTime{"حداکثر زمان فعالیت کاربر", "Maximum User Activity Time",
                                    "الحد الأقصى لوقت نشاط المستخدم"};
// The same three words as unitMinute in the dialog texts, kept as a separate constant, so a change
// to one does not reach the other.
inline constexpr Tr minuteUnit{"دقیقه", "Minute", "دقيقة"};

// Shared with other areas: warning, pleaseWait (common texts) and
// doneSuccessfully (item texts).

}  // namespace mahal::texts
