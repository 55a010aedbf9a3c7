<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- Texts of Qt's own print and file dialogs that Qt's Japanese translation
     (qtbase_ja) lacks or words otherwise than the rest of the program. Kept
     by hand: each text under every dialog class that may show it, as Qt's
     versions move texts between classes. -->
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>QAbstractFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>コンピューター</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイル フォルダー</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>バイト</translation>
    </message>
</context>
<context>
    <name>QCupsJobWidget</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>コンピューター</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイル フォルダー</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>バイト</translation>
    </message>
</context>
<context>
    <name>QFileIconProvider</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>コンピューター</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイル フォルダー</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>バイト</translation>
    </message>
</context>
<context>
    <name>QFileSystemModel</name>
    <message>
        <source>Folder</source>
        <translation>フォルダー</translation>
    </message>
    <message>
        <source>Drive</source>
        <translation>ドライブ</translation>
    </message>
    <message>
        <source>File</source>
        <translation>ファイル</translation>
    </message>
    <message>
        <source>Unknown</source>
        <translation>不明</translation>
    </message>
    <message>
        <source>Computer</source>
        <translation>コンピューター</translation>
    </message>
    <message>
        <source>%1 File</source>
        <translation>%1 ファイル</translation>
    </message>
    <message>
        <source>File Folder</source>
        <translation>ファイル フォルダー</translation>
    </message>
    <message>
        <source>%1 bytes</source>
        <translation>%1 バイト</translation>
    </message>
    <message>
        <source>bytes</source>
        <translation>バイト</translation>
    </message>
</context>
<context>
    <name>QPPDOptionsModel</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QPageSetupWidget</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QPrintDialog</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QPrintPropertiesDialog</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QPrintPropertiesWidget</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
<context>
    <name>QUnixPrintWidget</name>
    <message>
        <source>Pages</source>
        <translation>ページ</translation>
    </message>
    <message>
        <source>Pages from</source>
        <translation>ページ指定</translation>
    </message>
    <message>
        <source>Double Sided Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Duplex Printing</source>
        <translation>両面印刷</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>オフ</translation>
    </message>
    <message>
        <source>On</source>
        <translation>オン</translation>
    </message>
    <message>
        <source>Long side binding</source>
        <translation>長辺綴じ</translation>
    </message>
    <message>
        <source>Short side binding</source>
        <translation>短辺綴じ</translation>
    </message>
    <message>
        <source>Long side</source>
        <translation>長辺</translation>
    </message>
    <message>
        <source>Short side</source>
        <translation>短辺</translation>
    </message>
    <message>
        <source>Advanced</source>
        <translation>詳細設定</translation>
    </message>
    <message>
        <source>Job</source>
        <translation>ジョブ</translation>
    </message>
    <message>
        <source>Job Options</source>
        <translation>ジョブ オプション</translation>
    </message>
    <message>
        <source>Job Control</source>
        <translation>ジョブ制御</translation>
    </message>
    <message>
        <source>Scheduled printing:</source>
        <translation>印刷の予定:</translation>
    </message>
    <message>
        <source>Print Immediately</source>
        <translation>すぐに印刷</translation>
    </message>
    <message>
        <source>Hold Indefinitely</source>
        <translation>無期限に保留</translation>
    </message>
    <message>
        <source>Day (06:00 to 17:59)</source>
        <translation>昼間 (06:00 ～ 17:59)</translation>
    </message>
    <message>
        <source>Night (18:00 to 05:59)</source>
        <translation>夜間 (18:00 ～ 05:59)</translation>
    </message>
    <message>
        <source>Second Shift (16:00 to 23:59)</source>
        <translation>第 2 シフト (16:00 ～ 23:59)</translation>
    </message>
    <message>
        <source>Third Shift (00:00 to 07:59)</source>
        <translation>第 3 シフト (00:00 ～ 07:59)</translation>
    </message>
    <message>
        <source>Weekend (Saturday to Sunday)</source>
        <translation>週末 (土曜日～日曜日)</translation>
    </message>
    <message>
        <source>Specific Time</source>
        <translation>時刻を指定</translation>
    </message>
    <message>
        <source>Billing information:</source>
        <translation>課金情報:</translation>
    </message>
    <message>
        <source>Job priority:</source>
        <translation>ジョブの優先度:</translation>
    </message>
    <message>
        <source>Banner Pages</source>
        <translation>バナー ページ</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>開始:</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>終了:</translation>
    </message>
    <message>
        <source>None</source>
        <translation>なし</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>標準</translation>
    </message>
    <message>
        <source>Unclassified</source>
        <translation>機密扱いなし</translation>
    </message>
    <message>
        <source>Confidential</source>
        <translation>社外秘</translation>
    </message>
    <message>
        <source>Classified</source>
        <translation>機密</translation>
    </message>
    <message>
        <source>Secret</source>
        <translation>極秘</translation>
    </message>
    <message>
        <source>Top Secret</source>
        <translation>最高機密</translation>
    </message>
    <message>
        <source>Page Set:</source>
        <translation>印刷するページ:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>すべてのページ</translation>
    </message>
    <message>
        <source>Odd Pages</source>
        <translation>奇数ページ</translation>
    </message>
    <message>
        <source>Even Pages</source>
        <translation>偶数ページ</translation>
    </message>
    <message>
        <source>Pages per sheet:</source>
        <translation>1 枚あたりのページ数:</translation>
    </message>
    <message>
        <source>Page layout:</source>
        <translation>ページの並び:</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>オプション</translation>
    </message>
    <message>
        <source>Conflicts</source>
        <translation>競合</translation>
    </message>
    <message>
        <source>There are conflicts in some options. Do you want to fix them?</source>
        <translation>一部のオプションが競合しています。修正しますか?</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>カラー モード</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>カラー</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>グレースケール</translation>
    </message>
</context>
</TS>
