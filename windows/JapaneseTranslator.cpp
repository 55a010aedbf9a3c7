#include "windows/JapaneseTranslator.h"

#include <cstring>

namespace tesserin {

namespace {

struct Entry {
    const char *source;
    const char16_t *japanese;
};

// The texts are matched without their context: each is Qt's, and the
// program's own texts never pass through a translator.
constexpr Entry kEntries[] = {
    // The print dialog: pages, sides, job options.
    {"Pages", u"ページ"},
    {"Pages from", u"ページ指定"},
    {"Double Sided Printing", u"両面印刷"},
    {"Duplex Printing", u"両面印刷"},
    {"Off", u"オフ"},
    {"On", u"オン"},
    {"Long side binding", u"長辺綴じ"},
    {"Short side binding", u"短辺綴じ"},
    {"Long side", u"長辺"},
    {"Short side", u"短辺"},
    {"Advanced", u"詳細設定"},
    {"Job", u"ジョブ"},
    {"Job Options", u"ジョブ オプション"},
    {"Job Control", u"ジョブ制御"},
    {"Scheduled printing:", u"印刷の予定:"},
    {"Print Immediately", u"すぐに印刷"},
    {"Hold Indefinitely", u"無期限に保留"},
    {"Day (06:00 to 17:59)", u"昼間 (06:00 ～ 17:59)"},
    {"Night (18:00 to 05:59)", u"夜間 (18:00 ～ 05:59)"},
    {"Second Shift (16:00 to 23:59)", u"第 2 シフト (16:00 ～ 23:59)"},
    {"Third Shift (00:00 to 07:59)", u"第 3 シフト (00:00 ～ 07:59)"},
    {"Weekend (Saturday to Sunday)", u"週末 (土曜日～日曜日)"},
    {"Specific Time", u"時刻を指定"},
    {"Billing information:", u"課金情報:"},
    {"Job priority:", u"ジョブの優先度:"},
    {"Banner Pages", u"バナー ページ"},
    {"Start:", u"開始:"},
    {"End:", u"終了:"},
    {"None", u"なし"},
    {"Standard", u"標準"},
    {"Unclassified", u"機密扱いなし"},
    {"Confidential", u"社外秘"},
    {"Classified", u"機密"},
    {"Secret", u"極秘"},
    {"Top Secret", u"最高機密"},
    {"Page Set:", u"印刷するページ:"},
    {"All Pages", u"すべてのページ"},
    {"Odd Pages", u"奇数ページ"},
    {"Even Pages", u"偶数ページ"},
    {"Pages per sheet:", u"1 枚あたりのページ数:"},
    {"Page layout:", u"ページの並び:"},
    {"Options", u"オプション"},
    {"Conflicts", u"競合"},
    {"There are conflicts in some options. Do you want to fix them?",
     u"一部のオプションが競合しています。修正しますか?"},
    {"Color Mode", u"カラー モード"},
    {"Color", u"カラー"},
    {"Grayscale", u"グレースケール"},
    // The file dialog's type column and side bar.
    {"Folder", u"フォルダー"},
    {"Drive", u"ドライブ"},
    {"File", u"ファイル"},
    {"Unknown", u"不明"},
    {"Computer", u"コンピューター"},
    {"%1 File", u"%1 ファイル"},
    {"File Folder", u"ファイル フォルダー"},
    // Sizes in the file dialog's size column.
    {"%1 bytes", u"%1 バイト"},
    {"bytes", u"バイト"},
};

} // namespace

QString JapaneseTranslator::japaneseFor(const char *sourceText)
{
    if (!sourceText)
        return {};
    for (const Entry &e : kEntries)
        if (std::strcmp(e.source, sourceText) == 0)
            return QString::fromUtf16(e.japanese);
    return {};
}

QString JapaneseTranslator::translate(const char *context, const char *sourceText, const char *, int) const
{
    // Only Qt's own classes (their contexts start with Q) are translated here.
    if (!context || context[0] != 'Q')
        return {};
    return japaneseFor(sourceText);
}

} // namespace tesserin
