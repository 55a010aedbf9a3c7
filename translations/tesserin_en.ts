<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US" sourcelanguage="ja_JP">
<context>
    <name>AdjustmentsWindow</name>
    <message>
        <source>色調補正</source>
        <translation>Adjustments</translation>
    </message>
    <message>
        <source>明るさ</source>
        <translation>Brightness</translation>
    </message>
    <message>
        <source>コントラスト</source>
        <translation>Contrast</translation>
    </message>
    <message>
        <source>彩度</source>
        <translation>Saturation</translation>
    </message>
    <message>
        <source>ガンマ</source>
        <translation>Gamma</translation>
    </message>
    <message>
        <source>適用</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>CellsWindow</name>
    <message>
        <source>セル数</source>
        <translation>Size in Cells</translation>
    </message>
    <message>
        <source>全体を収める（余白あり）</source>
        <translation>Contain (padded)</translation>
    </message>
    <message>
        <source>全面を埋める（はみ出しを切る）</source>
        <translation>Cover (cut the overhang)</translation>
    </message>
    <message>
        <source>引き伸ばす（縦横比を変える）</source>
        <translation>Stretch (change the proportions)</translation>
    </message>
    <message>
        <source>余白を付ける&#x3000;色 (R, G, B):</source>
        <translation>Pad with color (R, G, B):</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> mm</translation>
    </message>
    <message>
        <source> cm</source>
        <translation> cm</translation>
    </message>
    <message>
        <source>縦を画像の縦横比に合わせる</source>
        <translation>Rows in the picture&apos;s proportions</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Apply</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>今の画像:</source>
        <translation>Picture now:</translation>
    </message>
    <message>
        <source>横のセル数:</source>
        <translation>Cells across:</translation>
    </message>
    <message>
        <source>縦のセル数:</source>
        <translation>Cells down:</translation>
    </message>
    <message>
        <source>合わせ方:</source>
        <translation>Fit:</translation>
    </message>
    <message>
        <source>セルの間隔:</source>
        <translation>Cell pitch:</translation>
    </message>
    <message>
        <source>仕上がりの幅:</source>
        <translation>Finished width:</translation>
    </message>
    <message>
        <source>仕上がりの高さ:</source>
        <translation>Finished height:</translation>
    </message>
</context>
<context>
    <name>ColorTextSettingsWindow</name>
    <message>
        <source>色変換設定</source>
        <translation>Color Text Setting</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>CSV変換設定</source>
        <translation>CSV Conversion</translation>
    </message>
    <message>
        <source>漢字［白黒、８色のみ］</source>
        <translation>Names [b/w, 8 colors]</translation>
    </message>
    <message>
        <source>漢字（座標あり）［白黒、８色のみ］</source>
        <translation>Names+position [b/w, 8]</translation>
    </message>
    <message>
        <source>RGB(赤-緑-青)値</source>
        <translation>RGB values</translation>
    </message>
    <message>
        <source>RGB(赤-緑-青)値（座標あり）</source>
        <translation>RGB values, position</translation>
    </message>
</context>
<context>
    <name>ColorTextViewer</name>
    <message>
        <source>色テキスト縦横確認・印刷(漢字のみ)</source>
        <translation>Color Text View and Print (color names only)</translation>
    </message>
    <message>
        <source>赤=</source>
        <translation>Red=</translation>
    </message>
    <message>
        <source>青=</source>
        <translation>Blu=</translation>
    </message>
    <message>
        <source>黄=</source>
        <translation>Yel=</translation>
    </message>
    <message>
        <source>水=</source>
        <translation>Aqu=</translation>
    </message>
    <message>
        <source>緑=</source>
        <translation>Grn=</translation>
    </message>
    <message>
        <source>白=</source>
        <translation>Wht=</translation>
    </message>
    <message>
        <source>黒=</source>
        <translation>Blk=</translation>
    </message>
    <message>
        <source>紫=</source>
        <translation>Pur=</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>印刷設定(A4)</source>
        <translation>Print (A4)</translation>
    </message>
    <message>
        <source>印刷範囲</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>全体</source>
        <translation>All</translation>
    </message>
    <message>
        <source>部分</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>列分割数</source>
        <translation>Cols</translation>
    </message>
    <message>
        <source>color: #008080;</source>
        <translation>color: #008080;</translation>
    </message>
    <message>
        <source>縦の列に何分割するかの設定</source>
        <translation>Into how many column bands to divide</translation>
    </message>
    <message>
        <source>分割列</source>
        <translation>Col</translation>
    </message>
    <message>
        <source>番目</source>
        <translation>no.</translation>
    </message>
    <message>
        <source>列数=</source>
        <translation>Cols=</translation>
    </message>
    <message>
        <source>行分割数</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>横の行に何分割するかの設定</source>
        <translation>Into how many row bands to divide</translation>
    </message>
    <message>
        <source>分割行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>行数=</source>
        <translation>Rows=</translation>
    </message>
    <message>
        <source>黒を■、白を空白で印刷</source>
        <translation>■ for black</translation>
    </message>
    <message>
        <source>左右余白</source>
        <translation>L/R</translation>
    </message>
    <message>
        <source>color: #800080;</source>
        <translation>color: #800080;</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>上下余白</source>
        <translation>T/B</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>印刷は漢字のみの場合に限ります</source>
        <translation>Only color names can be printed</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>プレビューを印刷します</source>
        <translation>Prints the previewed page</translation>
    </message>
    <message>
        <source>連続</source>
        <translation>All</translation>
    </message>
    <message>
        <source>分割した頁を連続印刷をします</source>
        <translation>Prints every divided page in turn</translation>
    </message>
    <message>
        <source>罫線</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>1マスごとの罫線、10マスごとの太線と列・行番号、頁の位置図を印刷します</source>
        <translation>Prints a line around every cell, a heavier line every 10 cells with column and row numbers, and a map of where the page lies</translation>
    </message>
    <message>
        <source>マス目</source>
        <translation>Cell size</translation>
    </message>
    <message>
        <source>分割</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>マス目の大きさ(2～20mm)。指定すると分割数の代わりに最少の頁数で印刷します</source>
        <translation>Size of a cell (2 to 20 mm). When given, prints on the fewest pages instead of by the divisions</translation>
    </message>
    <message>
        <source>行数=%1</source>
        <translation>Rows=%1</translation>
    </message>
    <message>
        <source>列数=%1</source>
        <translation>Cols=%1</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>Cells</translation>
    </message>
    <message>
        <source>マスを文字で、色で塗って記号を重ねて、または白黒の記号で印刷します</source>
        <translation>Print the cells as text, filled with their color under a symbol, or as black and white symbols</translation>
    </message>
    <message>
        <source>文字</source>
        <translation>Text</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>記号</source>
        <translation>Symbols</translation>
    </message>
    <message>
        <source>ボード</source>
        <translation>Board</translation>
    </message>
    <message>
        <source>頁をボードの境で切り、各頁にボード名を付けます</source>
        <translation>Cut the pages at board edges and title each page with its board</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>ペグボード 29×29</source>
        <translation>Pegboard 29×29</translation>
    </message>
    <message>
        <source>小さいペグボード 14×14</source>
        <translation>Small pegboard 14×14</translation>
    </message>
    <message>
        <source>基礎板 16×16</source>
        <translation>Base plate 16×16</translation>
    </message>
    <message>
        <source>基礎板 32×32</source>
        <translation>Base plate 32×32</translation>
    </message>
    <message>
        <source>タイルシート 30×30cm</source>
        <translation>Tile sheet 30×30 cm</translation>
    </message>
    <message>
        <source>全体図</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>最初の頁に画像の全体とボードの割り付けを印刷します</source>
        <translation>Print the whole picture and its boards on a first page</translation>
    </message>
    <message>
        <source>◀</source>
        <translation>◀</translation>
    </message>
    <message>
        <source>前の頁をプレビューします</source>
        <translation>Preview the page before</translation>
    </message>
    <message>
        <source>▶</source>
        <translation>▶</translation>
    </message>
    <message>
        <source>次の頁をプレビューします</source>
        <translation>Preview the next page</translation>
    </message>
    <message>
        <source>PDF書き出し</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>全頁を 1 つの PDF ファイルに書き出します</source>
        <translation>Write every page into one PDF file</translation>
    </message>
    <message>
        <source>%1/%2頁</source>
        <translation>Page %1/%2</translation>
    </message>
    <message>
        <source>PDF ファイル (*.pdf)|*.pdf</source>
        <translation>PDF files (*.pdf)|*.pdf</translation>
    </message>
    <message>
        <source>ページの数</source>
        <translation>This page</translation>
    </message>
    <message>
        <source>全体の数</source>
        <translation>All cells</translation>
    </message>
    <message>
        <source>プレビューしたページの色だけを数えています</source>
        <translation>Counts the colors of the previewed page only</translation>
    </message>
    <message>
        <source>色テキスト全体の色を数えています</source>
        <translation>Counts the colors of the whole color text</translation>
    </message>
    <message>
        <source>買い物</source>
        <translation>To buy</translation>
    </message>
    <message>
        <source>印刷と PDF の最後に材料の計画の買い物リストを付けます</source>
        <translation>End the print and the PDF with the material plan&apos;s shopping list</translation>
    </message>
</context>
<context>
    <name>CommandProgress</name>
    <message>
        <source>キャンセル</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>CompareWindow</name>
    <message>
        <source>減色の比較</source>
        <translation>Compare Reductions</translation>
    </message>
    <message>
        <source>単純近似</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>誤差拡散</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>これを使う</source>
        <translation>Use this</translation>
    </message>
    <message>
        <source>比較する</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>白黒</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>８色</source>
        <translation>8 colors</translation>
    </message>
    <message>
        <source>%1（%2色）</source>
        <translation>%1 (%2 colors)</translation>
    </message>
    <message>
        <source>パレット</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>使用色数 %1&#x3000;平均色差 %2</source>
        <translation>Colors used %1, mean difference %2</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>組織的ディザ (8×8)</source>
        <translation>Ordered (8×8)</translation>
    </message>
    <message>
        <source>蛇行走査</source>
        <translation>Serpentine</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
    <message>
        <source>全色</source>
        <translation>All</translation>
    </message>
    <message>
        <source>色数</source>
        <translation>Colors</translation>
    </message>
</context>
<context>
    <name>CropWindow</name>
    <message>
        <source>切り抜き</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>縦横比を固定</source>
        <translation>Fixed proportion</translation>
    </message>
    <message>
        <source>切り抜く</source>
        <translation>Crop</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>画像の上をドラッグして範囲を選ぶか、数値で指定します（ピクセル）。</source>
        <translation>Drag on the picture to select the area, or type it in pixels.</translation>
    </message>
    <message>
        <source>画像の大きさ:</source>
        <translation>Picture size:</translation>
    </message>
    <message>
        <source>左 (X):</source>
        <translation>Left (X):</translation>
    </message>
    <message>
        <source>上 (Y):</source>
        <translation>Top (Y):</translation>
    </message>
    <message>
        <source>幅:</source>
        <translation>Width:</translation>
    </message>
    <message>
        <source>高さ:</source>
        <translation>Height:</translation>
    </message>
</context>
<context>
    <name>DitherSettingsWidget</name>
    <message>
        <source>誤差拡散の方式</source>
        <translation>Dithering</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>組織的ディザ (8×8)</source>
        <translation>Ordered (8×8)</translation>
    </message>
    <message>
        <source>蛇行走査</source>
        <translation>Serpentine</translation>
    </message>
    <message>
        <source>強さ</source>
        <translation>Strength</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>せつめい</source>
        <translation>About</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;ソフトの作りと機能

&#x3000;このソフトは、写真などの画像を色の升目の図案（チャート）にします。
画像を開いて色を減らし、升目ごとの色を *.csv に書き出したり、色の名前
や記号を書き込んだチャートや、壁画・モザイク用に何枚もの用紙に分けた
画像を印刷したりできます。
&#x3000;読み込めるのはビットマップ（*.bmp）、JPEG、PNG の画像で、保存も
この三つの形式でできます。保存の形式はファイル名の拡張子で決まります。

&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;減色とパレット

&#x3000;「実行」は、白黒か８色（赤・緑・青・白・水色・黄・紫・黒）に、
パレットを選んでいるときはその色に減色します。パレットは同梱のもの
（ウェブの16色、16段階のグレーなど）のほか、画材の色を並べた GIMP
パレット（*.gpl）も使え、色の名前や品番が *.csv やチャートに出ます。
減色方法は単純近似と誤差拡散、色の近さは RGB と CIEDE2000 から
選べます。選んだパレットの名前と色数はメイン画面の「色数設定」に
表示されます。８色への誤差拡散は、ＭＳ－ＤＯＳ時代と同じ品質です。

&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;&#x3000;画面と印刷

&#x3000;メイン画面は大きくでき、「表示」で等倍表示、ウィンドウに合わせる、
拡大表示、縮小表示を切り替えられます。マウスの下の点の座標と色が
右に表示されます。
&#x3000;「色テキスト確認・印刷」では升目の色の名前と色ごとの数を確かめ、
チャートを印刷するか PDF に書き出せます。「印刷(連続)」は画像を
何枚もの用紙に分けて印刷し、貼り合わせると大きな絵になります。
&#x3000;「編集」の「元に戻す」「やり直し」で、画像への操作を一つずつ戻せます。
「色作成」の「減色の比較」では、四つの設定で減色した画像を色数と
平均色差（CIEDE2000）とともに並べ、良いものを選べます。
「プロジェクトを保存」は画像ファイルと設定を記録し、あとで開き直せます。
&#x3000;パレットと設定は、次に起動したときも同じものが使われます。</source>
        <translation>                    How the program works

 This program turns a picture, a photo say, into a chart of
colored cells. Open a picture, reduce its colors, then write
each cell&apos;s color into a *.csv file, print a chart with the
colors&apos; names or marks in its cells, or print the picture on
many sheets for a mural or a mosaic.
 It reads bitmap (*.bmp), JPEG and PNG pictures and saves in
the same three formats; the file name&apos;s extension decides the
format a picture is saved in.

                    Color reduction and palettes

 &quot;Reduce&quot; reduces to black and white or to the eight colors (red,
green, blue, white, aqua, yellow, purple, black), or to the
colors of the palette picked. Besides the palettes that come
with the program (the 16 web colors, a 16-step gray and more),
a GIMP palette (*.gpl) of a material&apos;s colors can be used; its
names and codes appear in the *.csv file and on the chart.
Reduce by nearest color or by error diffusion, and measure
nearness as RGB or CIEDE2000. The main window shows the picked
palette&apos;s name and its number of colors under &quot;Colors&quot;. Error
diffusion to eight colors has the quality of the MS-DOS days.

                    Window and printing

 The main window can be enlarged; the &quot;View&quot; menu switches
between actual size, fit to window, zoom in and zoom out. The
position and color of the point under the mouse are shown on
the right.
 &quot;View and Print Color Text&quot; shows each cell&apos;s color name and the
count of each color, and prints the chart or writes it as a
PDF. &quot;Print (all sheets)&quot; prints the picture over many sheets
that, put together, make one large picture.
 &quot;Undo&quot; and &quot;Redo&quot; in the &quot;Edit&quot; menu take the picture commands
back one at a time. &quot;Compare Reductions&quot; in the &quot;Make Color&quot;
menu sets the picture reduced four ways side by side, with the
colors used and the mean difference (CIEDE2000), to pick one.
&quot;Save Project&quot; records the picture file and the settings, to
open again later.
 The palette and the settings are the same at the next start.</translation>
    </message>
</context>
<context>
    <name>LanguageMenu</name>
    <message>
        <source>言語は次に起動したときに切り替わります。</source>
        <translation>The language changes when the program is started next.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Tesserin</source>
        <translation>Tesserin</translation>
    </message>
    <message>
        <source>画像サイズ</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>横縦＝</source>
        <translation>W×H =</translation>
    </message>
    <message>
        <source>×</source>
        <translation>×</translation>
    </message>
    <message>
        <source>各点の色</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>縦座標＝</source>
        <translation>Y =</translation>
    </message>
    <message>
        <source>横座標＝</source>
        <translation>X =</translation>
    </message>
    <message>
        <source>R.G.B値＝</source>
        <translation>R.G.B =</translation>
    </message>
    <message>
        <source>現在の色→</source>
        <translation>Color →</translation>
    </message>
    <message>
        <source>モノクロ変換</source>
        <translation>Grayscale</translation>
    </message>
    <message>
        <source>減色処理</source>
        <translation>Color reduction</translation>
    </message>
    <message>
        <source>減色方法設定</source>
        <translation>Method</translation>
    </message>
    <message>
        <source>単純近似</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>誤差拡散</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>色数設定</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>白黒</source>
        <translation>B/W</translation>
    </message>
    <message>
        <source>８色</source>
        <translation>8 colors</translation>
    </message>
    <message>
        <source>実行</source>
        <translation>Reduce</translation>
    </message>
    <message>
        <source>各ピクセルの色を８色に変換し表示します</source>
        <translation>Turns the color of each pixel into one of the eight colors and shows the picture</translation>
    </message>
    <message>
        <source>読込画像表示</source>
        <translation>Show original</translation>
    </message>
    <message>
        <source>最初に読み取った画像を表示します</source>
        <translation>Shows the picture as it was first opened</translation>
    </message>
    <message>
        <source>画像ファイル</source>
        <translation>Picture</translation>
    </message>
    <message>
        <source>CSVファイル</source>
        <translation>CSV</translation>
    </message>
    <message>
        <source>色作成</source>
        <translation>Make Color</translation>
    </message>
    <message>
        <source>パレット</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>拡大縮小</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>ヘルプ</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>開く</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>名前を付けて保存</source>
        <translation>Save As</translation>
    </message>
    <message>
        <source>印刷(連続)</source>
        <translation>Print (all sheets)</translation>
    </message>
    <message>
        <source>終了</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>CSV変換設定</source>
        <translation>CSV Conversion Setting</translation>
    </message>
    <message>
        <source>色テキスト確認・印刷(漢字のみ)</source>
        <translation>View and Print Color Text (color names only)</translation>
    </message>
    <message>
        <source>CSV書き出し</source>
        <translation>Export CSV</translation>
    </message>
    <message>
        <source>RGB値画像作成</source>
        <translation>Make Picture from RGB Values</translation>
    </message>
    <message>
        <source>パレットの選択・確認</source>
        <translation>Choose and View Palette</translation>
    </message>
    <message>
        <source>縦横（ﾄﾞｯﾄ）の指定</source>
        <translation>Width and Height (dots)</translation>
    </message>
    <message>
        <source>せつめい</source>
        <translation>About</translation>
    </message>
    <message>
        <source>ビットマップ (*.bmp)|*.bmp|JPEGファイル(*jpg)|*.jpg|PNGファイル(*png)|*.png</source>
        <translation>Bitmap (*.bmp)|*.bmp|JPEG file(*jpg)|*.jpg|PNG file(*png)|*.png</translation>
    </message>
    <message>
        <source>csvファイル|*.csv</source>
        <translation>CSV file|*.csv</translation>
    </message>
    <message>
        <source>言語</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>日本語</source>
        <translation>Japanese</translation>
    </message>
    <message>
        <source>English</source>
        <translation>English</translation>
    </message>
    <message>
        <source>下準備</source>
        <translation>Prepare</translation>
    </message>
    <message>
        <source>切り抜き…</source>
        <translation>Crop…</translation>
    </message>
    <message>
        <source>セル数…</source>
        <translation>Size in Cells…</translation>
    </message>
    <message>
        <source>色調補正…</source>
        <translation>Adjustments…</translation>
    </message>
    <message>
        <source>編集</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>表示</source>
        <translation>View</translation>
    </message>
    <message>
        <source>減色の比較</source>
        <translation>Compare Reductions</translation>
    </message>
    <message>
        <source>プロジェクトを開く</source>
        <translation>Open Project</translation>
    </message>
    <message>
        <source>プロジェクトを保存</source>
        <translation>Save Project</translation>
    </message>
    <message>
        <source>元に戻す</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>やり直し</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>等倍表示</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>ウィンドウに合わせる</source>
        <translation>Fit to window</translation>
    </message>
    <message>
        <source>拡大表示</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>縮小表示</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>すべての画像 (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|ビットマップ (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png</source>
        <translation>All pictures (*.bmp *.jpg *.jpeg *.png)|*.bmp;*.jpg;*.jpeg;*.png|Bitmap (*.bmp)|*.bmp|JPEG(*jpg *jpeg)|*jpg;*jpeg|PNG(*png)|*png</translation>
    </message>
    <message>
        <source>Tesserin プロジェクト (*.tesserin)|*.tesserin</source>
        <translation>Tesserin project (*.tesserin)|*.tesserin</translation>
    </message>
    <message>
        <source>%1色</source>
        <translation>%1 colors</translation>
    </message>
    <message>
        <source>各ピクセルの色をパレット「%1」の%2色に変換し表示します</source>
        <translation>Converts each pixel to the %2 colors of the palette &quot;%1&quot; and shows the result</translation>
    </message>
</context>
<context>
    <name>MaterialPlanPanel</name>
    <message>
        <source>色数</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>パレットから使う色の数の上限。0 は制限なし</source>
        <translation>The most colors of the palette to use. 0: no limit</translation>
    </message>
    <message>
        <source>制限なし</source>
        <translation>No limit</translation>
    </message>
    <message>
        <source>小さな領域の整理</source>
        <translation>Clean up regions</translation>
    </message>
    <message>
        <source>このマス数より小さい領域を、隣り合う最も大きい領域の色にします。0 は整理なし</source>
        <translation>Regions of fewer cells than this take the color of their largest neighbouring region. 0: no clean-up</translation>
    </message>
    <message>
        <source>なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>単純近似</source>
        <translation>Simple</translation>
    </message>
    <message>
        <source>誤差拡散</source>
        <translation>Diffusion</translation>
    </message>
    <message>
        <source>在庫を読み込む…</source>
        <translation>Load Stock…</translation>
    </message>
    <message>
        <source>在庫を保存…</source>
        <translation>Save Stock…</translation>
    </message>
    <message>
        <source>買い物リスト</source>
        <translation>Shopping list</translation>
    </message>
    <message>
        <source>在庫ファイル (*.csv)|*.csv|すべてのファイル (*.*)|*</source>
        <translation>Stock file (*.csv)|*.csv|All files (*.*)|*</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>在庫</source>
        <translation>Stock</translation>
    </message>
    <message>
        <source>入数</source>
        <translation>Pack</translation>
    </message>
    <message>
        <source>価格</source>
        <translation>Price</translation>
    </message>
    <message>
        <source>使用数</source>
        <translation>Used</translation>
    </message>
    <message>
        <source>個数</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>袋数</source>
        <translation>Packs</translation>
    </message>
    <message>
        <source>金額</source>
        <translation>Cost</translation>
    </message>
    <message>
        <source>合計 %1 色、%2 個</source>
        <translation>Total %1 colors, %2 pieces</translation>
    </message>
    <message>
        <source>、%1 袋、%2</source>
        <translation>, %1 packs, %2</translation>
    </message>
    <message>
        <source>在庫と価格</source>
        <translation>Stock and prices</translation>
    </message>
    <message>
        <source>在庫 (空欄は制限なし)、入数と価格。使用数は実行した後の数です</source>
        <translation>Stock (empty for no limit), pack size and price. Used is the count after the plan has run</translation>
    </message>
    <message>
        <source>色を選び、在庫の範囲で減色し、小さな領域を整理します。長い計算は「中止」で止められます</source>
        <translation>Chooses the colors, reduces within the stock and cleans up small regions. A long computation can be stopped with &quot;Stop&quot;</translation>
    </message>
    <message>
        <source>計画を実行</source>
        <translation>Run Plan</translation>
    </message>
    <message>
        <source>中止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>中止しました。画像は元のままです</source>
        <translation>Stopped. The picture is as it was</translation>
    </message>
    <message>
        <source>%1 色を使いました</source>
        <translation>%1 colors used</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>不正なファイル名です</source>
        <translation>Invalid file name</translation>
    </message>
    <message>
        <source>ファイルが見つかりません</source>
        <translation>File not found</translation>
    </message>
    <message>
        <source>オープンしたファイルが多すぎます</source>
        <translation>Too many open files</translation>
    </message>
    <message>
        <source>ファイルへのアクセスが拒否されました</source>
        <translation>Access to the file was denied</translation>
    </message>
    <message>
        <source>I/O エラー (%1)</source>
        <translation>I/O error (%1)</translation>
    </message>
    <message>
        <source>ファイルが空です</source>
        <translation>The file is empty</translation>
    </message>
    <message>
        <source>ファイルが大きすぎます</source>
        <translation>The file is too large</translation>
    </message>
    <message>
        <source>書き込みに失敗しました (%1)</source>
        <translation>Writing failed (%1)</translation>
    </message>
    <message>
        <source>画像の大きさが正しくありません (%1×%2)</source>
        <translation>The picture size is not valid (%1×%2)</translation>
    </message>
    <message>
        <source>画像が大きすぎます (%1×%2)</source>
        <translation>The picture is too large (%1×%2)</translation>
    </message>
    <message>
        <source>保存する画像がありません</source>
        <translation>There is no picture to save</translation>
    </message>
    <message>
        <source>ビットマップファイルとして読み込めません</source>
        <translation>Cannot read the file as a bitmap</translation>
    </message>
    <message>
        <source>ビットマップファイルが途中で終わっています</source>
        <translation>The bitmap file ends too soon</translation>
    </message>
    <message>
        <source>画像ファイルの形式が正しくありません</source>
        <translation>The picture file format is not valid</translation>
    </message>
    <message>
        <source>この色空間の JPEG ファイルは読み込めません (CMYK)</source>
        <translation>JPEG files in this color space cannot be read (CMYK)</translation>
    </message>
    <message>
        <source>JPEG ファイルが途中で終わっています</source>
        <translation>The JPEG file ends too soon</translation>
    </message>
    <message>
        <source>JPEG ファイルのスキャンが多すぎます (%1 を超えています)</source>
        <translation>The JPEG file has too many scans (more than %1)</translation>
    </message>
    <message>
        <source>JPEG ファイルを書き込めません (%1)</source>
        <translation>Cannot write the JPEG file (%1)</translation>
    </message>
    <message>
        <source>BMP、JPEG、PNG のどのファイルでもありません</source>
        <translation>The file is neither BMP, JPEG nor PNG</translation>
    </message>
    <message>
        <source>PNG ファイルが途中で終わっています</source>
        <translation>The PNG file ends too soon</translation>
    </message>
    <message>
        <source>PNG ファイルを書き込めません (%1)</source>
        <translation>Cannot write the PNG file (%1)</translation>
    </message>
    <message>
        <source>色変換設定が正しくありません (%1)</source>
        <translation>The color text setting is not valid (%1)</translation>
    </message>
    <message>
        <source>拡大・縮小の大きさは 1 以上で指定してください (%1×%2)</source>
        <translation>Give a resize size of 1 or more (%1×%2)</translation>
    </message>
    <message>
        <source>拡大・縮小の大きさが大きすぎます (%1×%2)</source>
        <translation>The resize size is too large (%1×%2)</translation>
    </message>
    <message>
        <source>0 で除算しました</source>
        <translation>Division by zero</translation>
    </message>
    <message>
        <source>大きさが範囲を超えています</source>
        <translation>The size is out of range</translation>
    </message>
    <message>
        <source>&apos;%1&apos; は有効な整数値ではありません</source>
        <translation>&apos;%1&apos; is not a valid integer value</translation>
    </message>
    <message>
        <source>０から２５５のでの値を入力しください</source>
        <translation>Enter a value from 0 to 255</translation>
    </message>
    <message>
        <source>メモリが足りません</source>
        <translation>Out of memory</translation>
    </message>
    <message>
        <source>印刷する画像がありません</source>
        <translation>There is no picture to print</translation>
    </message>
    <message>
        <source>印刷する色テキストがありません（色名だけの色テキストが1つもありません）</source>
        <translation>There is no color text to print (no color text of color names only)</translation>
    </message>
    <message>
        <source>1ページのマス目が多すぎて印刷できません。分割数を増やすか余白を減らしてください</source>
        <translation>A page has too many cells to print. Increase the divisions or reduce the margins</translation>
    </message>
    <message>
        <source>列分割数は1から%1までで指定してください</source>
        <translation>Give column divisions from 1 to %1</translation>
    </message>
    <message>
        <source>行分割数は1から%1までで指定してください</source>
        <translation>Give row divisions from 1 to %1</translation>
    </message>
    <message>
        <source>用紙の指定が正しくありません</source>
        <translation>The paper is not valid</translation>
    </message>
    <message>
        <source>番号文字サイズは1から20の整数で指定してください</source>
        <translation>Give the number size as a whole number from 1 to 20</translation>
    </message>
    <message>
        <source>デフォルト プリンタが存在しません</source>
        <translation>There is no default printer</translation>
    </message>
    <message>
        <source>印刷を開始できません</source>
        <translation>Cannot start printing</translation>
    </message>
    <message>
        <source>印刷を終了できません</source>
        <translation>Cannot finish printing</translation>
    </message>
    <message>
        <source>PDFを書き出せません</source>
        <translation>Cannot write the PDF</translation>
    </message>
    <message>
        <source>確認</source>
        <translation>Confirm</translation>
    </message>
    <message>
        <source>印刷しますか。用紙枚数は%1枚です</source>
        <translation>Print? It takes %1 sheets of paper</translation>
    </message>
    <message>
        <source>罫線の番号が上の余白に入りません。上下余白を%1mm以上にしてください</source>
        <translation>The grid numbers do not fit into the top margin. Make the top/bottom margin %1 mm or more</translation>
    </message>
    <message>
        <source>パレットの凡例(%1行)が上の余白に入りません。上下余白を%2mm以上にしてください</source>
        <translation>The palette legend (%1 lines) does not fit into the top margin. Make the top/bottom margin %2 mm or more</translation>
    </message>
    <message>
        <source>罫線の番号が左の余白に入りません。左右余白を%1mm以上にしてください</source>
        <translation>The grid numbers do not fit into the left margin. Make the left/right margin %1 mm or more</translation>
    </message>
    <message>
        <source>マス目が1mmより小さいため罫線と番号を印刷できません。分割数を増やしてください</source>
        <translation>The cells are smaller than 1 mm, so the grid and numbers cannot be printed. Increase the divisions</translation>
    </message>
    <message>
        <source>マス目の大きさは2から20mmで指定してください</source>
        <translation>Give a cell size from 2 to 20 mm</translation>
    </message>
    <message>
        <source>マス目が余白の内側に入りません。余白を減らしてください</source>
        <translation>A cell does not fit inside the margins. Reduce the margins</translation>
    </message>
    <message>
        <source>のりしろは0から30mmで指定してください</source>
        <translation>Give an overlap from 0 to 30 mm</translation>
    </message>
    <message>
        <source>仕上がりサイズは1から10000cmで指定してください</source>
        <translation>Give a finished size from 1 to 10000 cm</translation>
    </message>
    <message>
        <source>この仕上がりサイズには画像の画素が足りません。仕上がりサイズを小さくしてください</source>
        <translation>The picture has too few pixels for this finished size. Make the finished size smaller</translation>
    </message>
    <message>
        <source>モノクロに変換しています…</source>
        <translation>Turning gray…</translation>
    </message>
    <message>
        <source>減色しています…</source>
        <translation>Reducing colors…</translation>
    </message>
    <message>
        <source>CSVファイルを書き出しています…</source>
        <translation>Writing the CSV file…</translation>
    </message>
    <message>
        <source>印刷しています…</source>
        <translation>Printing…</translation>
    </message>
    <message>
        <source>パレット ファイルではありません (1 行目が「GIMP Palette」ではありません)</source>
        <translation>Not a palette file (line 1 is not &quot;GIMP Palette&quot;)</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: 「%2」は 0 以上の整数ではありません</source>
        <translation>Palette file line %1: &quot;%2&quot; is not a whole number of 0 or more</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: 値 %2 が 255 を超えています</source>
        <translation>Palette file line %1: the value %2 is over 255</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: R G B の 3 つの値がありません</source>
        <translation>Palette file line %1: the three values R G B are missing</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: UTF-8 の文字として読めません</source>
        <translation>Palette file line %1: cannot be read as UTF-8 text</translation>
    </message>
    <message>
        <source>パレット ファイルに色が 1 つもありません</source>
        <translation>The palette file has no colors</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: 色が %2 を超えています</source>
        <translation>Palette file line %1: more than %2 colors</translation>
    </message>
    <message>
        <source>パレット「%1」はありません (8, bw, web16, gray16 または .gpl ファイル)</source>
        <translation>There is no palette &quot;%1&quot; (8, bw, web16, gray16 or a .gpl file)</translation>
    </message>
    <message>
        <source>色の名前「%1」は Shift_JIS で書けません。CSV の文字コードに UTF-8 を選んでください</source>
        <translation>The color name &quot;%1&quot; cannot be written in Shift_JIS. Choose UTF-8 as the CSV encoding</translation>
    </message>
    <message>
        <source>ファイルではなくフォルダーです</source>
        <translation>This is a folder, not a file</translation>
    </message>
    <message>
        <source>パレット ファイルが大きすぎます (%1 MiB まで)</source>
        <translation>The palette file is too large (at most %1 MiB)</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: 名前に制御文字 (U+%2) があります</source>
        <translation>Palette file line %1: the name holds a control character (U+%2)</translation>
    </message>
    <message>
        <source>ディスクがいっぱいです</source>
        <translation>The disk is full</translation>
    </message>
    <message>
        <source>出力先が閉じられています</source>
        <translation>The output is closed</translation>
    </message>
    <message>
        <source>出力を読む側が先に終了しました</source>
        <translation>The program reading the output has ended</translation>
    </message>
    <message>
        <source>JPEG ファイルではありません</source>
        <translation>This is not a JPEG file</translation>
    </message>
    <message>
        <source>JPEG ファイルが壊れているため読めません</source>
        <translation>The JPEG file is damaged and cannot be read</translation>
    </message>
    <message>
        <source>PNG ファイルではありません</source>
        <translation>This is not a PNG file</translation>
    </message>
    <message>
        <source>PNG ファイルの画像データが足りません</source>
        <translation>The PNG file has too little picture data</translation>
    </message>
    <message>
        <source>PNG ファイルが壊れているため読めません</source>
        <translation>The PNG file is damaged and cannot be read</translation>
    </message>
    <message>
        <source>用紙余白は0から30mmで指定してください</source>
        <translation>Give a sheet margin from 0 to 30 mm</translation>
    </message>
    <message>
        <source>PDFを書き出しています…</source>
        <translation>Writing the PDF…</translation>
    </message>
    <message>
        <source>切り抜く範囲 (%1×%2+%3+%4) が画像 (%5×%6) の外にはみ出しています</source>
        <translation>The crop area (%1×%2+%3+%4) reaches outside the picture (%5×%6)</translation>
    </message>
    <message>
        <source>セル数は縦横とも 1 から %1 までで指定してください</source>
        <translation>Give cell counts from 1 to %1 on both sides</translation>
    </message>
    <message>
        <source>明るさ・コントラスト・彩度は -100 から 100、ガンマは 0.10 から 10.00 で指定してください</source>
        <translation>Give brightness, contrast and saturation from -100 to 100 and gamma from 0.10 to 10.00</translation>
    </message>
    <message>
        <source>パレットの色はどれも特別な仕上げ (蓄光・メタリック・パール・クリア) です</source>
        <translation>Every color of the palette has a special finish (glow, metallic, pearl, clear)</translation>
    </message>
    <message>
        <source>使う色が 1 色もなくなります。少なくとも 1 色にチェックを付けてください</source>
        <translation>No color would be left in use. Check at least one color</translation>
    </message>
    <message>
        <source>パレット ファイルの %1 行目: 仕上げ「%2」は glow, metallic, pearl, clear のどれでもありません</source>
        <translation>Palette file, line %1: the finish &quot;%2&quot; is not one of glow, metallic, pearl, clear</translation>
    </message>
    <message>
        <source>在庫が足りません: %1 マス分が不足しています</source>
        <translation>Not enough stock: %1 cells are missing</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: 「コード,数」または「コード,数,入数,価格」の形ではありません</source>
        <translation>Line %1 of the stock file: not of the form CODE,COUNT or CODE,COUNT,PACK,PRICE</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: コード「%2」はパレットにありません</source>
        <translation>Line %1 of the stock file: the palette has no code &quot;%2&quot;</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: コード「%2」が 2 度目です</source>
        <translation>Line %1 of the stock file: the code &quot;%2&quot; is listed a second time</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: 数「%2」が 0 以上の整数ではありません</source>
        <translation>Line %1 of the stock file: the count &quot;%2&quot; is not a whole number of 0 or more</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: 入数「%2」が 1 以上の整数ではありません</source>
        <translation>Line %1 of the stock file: the pack size &quot;%2&quot; is not a whole number of 1 or more</translation>
    </message>
    <message>
        <source>在庫ファイルの %1 行目: 価格「%2」が 0 以上の数 (小数は 4 桁まで) ではありません</source>
        <translation>Line %1 of the stock file: the price &quot;%2&quot; is not a number of 0 or more (at most 4 decimals)</translation>
    </message>
    <message>
        <source>在庫ファイルが大きすぎます (%1 MiB まで)</source>
        <translation>The stock file is too large (at most %1 MiB)</translation>
    </message>
    <message>
        <source>色数の制限、在庫と買い物リストにはパレットが必要です</source>
        <translation>A limit on the colors, a stock and a shopping list need a palette</translation>
    </message>
    <message>
        <source>配色を計画しています…</source>
        <translation>Planning the colors…</translation>
    </message>
    <message>
        <source>Tesserin のプロジェクト ファイルではありません</source>
        <translation>Not a Tesserin project file</translation>
    </message>
    <message>
        <source>このプロジェクト ファイルの版 (%1) は読めません</source>
        <translation>This project file&apos;s version (%1) cannot be read</translation>
    </message>
    <message>
        <source>プロジェクトの元の画像が見つかりません（移動または削除されています）</source>
        <translation>The project&apos;s source picture is not found (moved or removed)</translation>
    </message>
    <message>
        <source>プロジェクトの元の画像が、プロジェクトを保存した後に変更されています</source>
        <translation>The project&apos;s source picture has changed since the project was saved</translation>
    </message>
    <message>
        <source>画像が開かれていません。「画像ファイル」の「開く」で画像を開いてください</source>
        <translation>No picture is open. Open one with &quot;Open&quot; in the &quot;Picture file&quot; menu</translation>
    </message>
    <message>
        <source>プロジェクトの操作「%1」は、この版では再現できません</source>
        <translation>This version cannot replay the project step &quot;%1&quot;</translation>
    </message>
    <message>
        <source>プロジェクトの %1 番目の操作「%2」の値が正しくありません</source>
        <translation>Step %1 of the project (&quot;%2&quot;) has values that are not valid</translation>
    </message>
</context>
<context>
    <name>OneColorBitmapWindow</name>
    <message>
        <source>RGB値入力</source>
        <translation>RGB Values</translation>
    </message>
    <message>
        <source>RGBの値を入力し、ビットマップファィルを作成</source>
        <translation>Enter RGB values and make a bitmap file</translation>
    </message>
    <message>
        <source>color: blue;</source>
        <translation>color: blue;</translation>
    </message>
    <message>
        <source>R（赤）値＝</source>
        <translation>Red =</translation>
    </message>
    <message>
        <source>Ｇ（緑）値＝</source>
        <translation>Green =</translation>
    </message>
    <message>
        <source>Ｂ（青）値＝</source>
        <translation>Blue =</translation>
    </message>
    <message>
        <source>色作成</source>
        <translation>Make</translation>
    </message>
    <message>
        <source>→</source>
        <translation>→</translation>
    </message>
    <message>
        <source>ファイル保存</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>ビットマップ (*.bmp)|*.bmp</source>
        <translation>Bitmap (*.bmp)|*.bmp</translation>
    </message>
</context>
<context>
    <name>PaletteWindow</name>
    <message>
        <source>パレット</source>
        <translation>Palette</translation>
    </message>
    <message>
        <source>使うパレット</source>
        <translation>Palette to use</translation>
    </message>
    <message>
        <source>なし（白黒・８色のまま）</source>
        <translation>None (b/w, 8 colors)</translation>
    </message>
    <message>
        <source>８色</source>
        <translation>8 colors</translation>
    </message>
    <message>
        <source>白黒</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>ウェブの基本 16 色</source>
        <translation>Web basic 16 colors</translation>
    </message>
    <message>
        <source>16 段階のグレー</source>
        <translation>16 shades of gray</translation>
    </message>
    <message>
        <source>ファイルを開く...</source>
        <translation>Open file...</translation>
    </message>
    <message>
        <source>名前を付けて保存...</source>
        <translation>Save as...</translation>
    </message>
    <message>
        <source>色の近さ</source>
        <translation>Color distance</translation>
    </message>
    <message>
        <source>RGB の距離</source>
        <translation>RGB distance</translation>
    </message>
    <message>
        <source>CIEDE2000（見た目の近さ）</source>
        <translation>CIEDE2000 (as the eye sees it)</translation>
    </message>
    <message>
        <source>CSV の文字コード</source>
        <translation>CSV encoding</translation>
    </message>
    <message>
        <source>Shift_JIS</source>
        <translation>Shift_JIS</translation>
    </message>
    <message>
        <source>UTF-8（BOM 付き）</source>
        <translation>UTF-8 (with BOM)</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>GIMP パレット (*.gpl)|*.gpl|すべてのファイル (*.*)|*</source>
        <translation>GIMP palette (*.gpl)|*.gpl|All files (*.*)|*</translation>
    </message>
    <message>
        <source>減色は白黒・８色のまま、色の名前も８色です</source>
        <translation>b/w and 8 colors, with their own names</translation>
    </message>
    <message>
        <source>%1 色</source>
        <translation>%1 colors</translation>
    </message>
    <message>
        <source>検索</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>コードか名前</source>
        <translation>Code or name</translation>
    </message>
    <message>
        <source>特別な仕上げも使う</source>
        <translation>Use special finishes too</translation>
    </message>
    <message>
        <source>蓄光・メタリック・パール・クリアの色も減色に使います</source>
        <translation>Also reduce to glow, metallic, pearl and clear colors</translation>
    </message>
    <message>
        <source>チェックを外した色は減色に使いません</source>
        <translation>Unchecked colors are not used by the reduction</translation>
    </message>
    <message>
        <source>選んだ色を直す</source>
        <translation>Correct the selected color</translation>
    </message>
    <message>
        <source>コード</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>名前</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>赤 (R)</source>
        <translation>Red (R)</translation>
    </message>
    <message>
        <source>緑 (G)</source>
        <translation>Green (G)</translation>
    </message>
    <message>
        <source>青 (B)</source>
        <translation>Blue (B)</translation>
    </message>
    <message>
        <source>直す</source>
        <translation>Correct</translation>
    </message>
    <message>
        <source>Perler ビーズ</source>
        <translation>Perler beads</translation>
    </message>
    <message>
        <source>Hama ビーズ</source>
        <translation>Hama beads</translation>
    </message>
    <message>
        <source>Artkal S ビーズ</source>
        <translation>Artkal S beads</translation>
    </message>
    <message>
        <source>Artkal C ビーズ</source>
        <translation>Artkal C beads</translation>
    </message>
    <message>
        <source>DMC 刺繍糸</source>
        <translation>DMC floss</translation>
    </message>
    <message>
        <source>LEGO ブロック</source>
        <translation>LEGO bricks</translation>
    </message>
    <message>
        <source>蓄光</source>
        <translation>glow</translation>
    </message>
    <message>
        <source>メタリック</source>
        <translation>metallic</translation>
    </message>
    <message>
        <source>パール</source>
        <translation>pearl</translation>
    </message>
    <message>
        <source>クリア</source>
        <translation>clear</translation>
    </message>
    <message>
        <source>%1 色（使うのは %2 色）</source>
        <translation>%1 colors (%2 in use)</translation>
    </message>
    <message>
        <source>出典: %1</source>
        <translation>Source: %1</translation>
    </message>
    <message>
        <source>色</source>
        <translation>Colors</translation>
    </message>
    <message>
        <source>材料の計画</source>
        <translation>Material Plan</translation>
    </message>
</context>
<context>
    <name>PicturePrintWindow</name>
    <message>
        <source>画像印刷</source>
        <translation>Picture Print</translation>
    </message>
    <message>
        <source>印刷範囲</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>全体</source>
        <translation>All</translation>
    </message>
    <message>
        <source>部分</source>
        <translation>Part</translation>
    </message>
    <message>
        <source>列分割数</source>
        <translation>Columns</translation>
    </message>
    <message>
        <source>縦の列に何分割するかの設定</source>
        <translation>Into how many column bands to divide</translation>
    </message>
    <message>
        <source>行分割数</source>
        <translation>Rows</translation>
    </message>
    <message>
        <source>横の行に何分割するかの設定</source>
        <translation>Into how many row bands to divide</translation>
    </message>
    <message>
        <source>分割列</source>
        <translation>Col</translation>
    </message>
    <message>
        <source>番目</source>
        <translation>no.</translation>
    </message>
    <message>
        <source>分割行</source>
        <translation>Row</translation>
    </message>
    <message>
        <source>用紙・位置設定</source>
        <translation>Paper</translation>
    </message>
    <message>
        <source>用紙設定</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>通常使うプリンターに、指定用紙で印刷できるように設定します。</source>
        <translation>Sets the default printer to print on the chosen paper.</translation>
    </message>
    <message>
        <source>A3用紙</source>
        <translation>A3</translation>
    </message>
    <message>
        <source>A4用紙</source>
        <translation>A4</translation>
    </message>
    <message>
        <source>A5用紙</source>
        <translation>A5</translation>
    </message>
    <message>
        <source>B4用紙</source>
        <translation>B4</translation>
    </message>
    <message>
        <source>B5用紙</source>
        <translation>B5</translation>
    </message>
    <message>
        <source>印刷位置</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>左上揃え</source>
        <translation>Top left</translation>
    </message>
    <message>
        <source>中央揃え</source>
        <translation>Center</translation>
    </message>
    <message>
        <source>分割した範囲の縦横の番号を用紙の左上に印刷。</source>
        <translation>Prints the column and row number of the divided part at the top left of the sheet.</translation>
    </message>
    <message>
        <source>縦横番号印刷</source>
        <translation>Numbers</translation>
    </message>
    <message>
        <source>番号あり</source>
        <translation>On</translation>
    </message>
    <message>
        <source>番号なし</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>番号文字サイズ</source>
        <translation>Number size</translation>
    </message>
    <message>
        <source>用紙の左上に印刷する番号のフォントサイズを指定します。</source>
        <translation>The font size of the number printed at the top left of the sheet.</translation>
    </message>
    <message>
        <source>1</source>
        <translation>1</translation>
    </message>
    <message>
        <source>2</source>
        <translation>2</translation>
    </message>
    <message>
        <source>3</source>
        <translation>3</translation>
    </message>
    <message>
        <source>4</source>
        <translation>4</translation>
    </message>
    <message>
        <source>5</source>
        <translation>5</translation>
    </message>
    <message>
        <source>6</source>
        <translation>6</translation>
    </message>
    <message>
        <source>7</source>
        <translation>7</translation>
    </message>
    <message>
        <source>8</source>
        <translation>8</translation>
    </message>
    <message>
        <source>9</source>
        <translation>9</translation>
    </message>
    <message>
        <source>10</source>
        <translation>10</translation>
    </message>
    <message>
        <source>11</source>
        <translation>11</translation>
    </message>
    <message>
        <source>12</source>
        <translation>12</translation>
    </message>
    <message>
        <source>13</source>
        <translation>13</translation>
    </message>
    <message>
        <source>14</source>
        <translation>14</translation>
    </message>
    <message>
        <source>15</source>
        <translation>15</translation>
    </message>
    <message>
        <source>16</source>
        <translation>16</translation>
    </message>
    <message>
        <source>17</source>
        <translation>17</translation>
    </message>
    <message>
        <source>18</source>
        <translation>18</translation>
    </message>
    <message>
        <source>19</source>
        <translation>19</translation>
    </message>
    <message>
        <source>20</source>
        <translation>20</translation>
    </message>
    <message>
        <source>設定範囲、設定用紙でプレビューします。用紙の方向はソフトが決定しています。</source>
        <translation>Previews the chosen range on the chosen paper. The program decides the paper orientation.</translation>
    </message>
    <message>
        <source>印刷プレビュー</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>指定範囲、用紙設定で印刷します</source>
        <translation>Prints the chosen range on the chosen paper</translation>
    </message>
    <message>
        <source>印刷</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>全範囲を印刷します。分割数が多いと大量の紙を必要とします。</source>
        <translation>Prints the whole range. Many divisions take a lot of paper.</translation>
    </message>
    <message>
        <source>連続印刷</source>
        <translation>Print all</translation>
    </message>
    <message>
        <source>閉じる</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>貼り合わせ設定</source>
        <translation>Assembly</translation>
    </message>
    <message>
        <source>のりしろ</source>
        <translation>Overlap</translation>
    </message>
    <message>
        <source>隣の用紙と重なる帯の幅です。0で重なりなし。</source>
        <translation>Width of the strip shared with the next sheet. 0 for no overlap.</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>トンボ・合印</source>
        <translation>Cut marks</translation>
    </message>
    <message>
        <source>切り取り位置のトンボと、隣の用紙番号の合わせ印を印刷します。</source>
        <translation>Prints cut marks where to cut, and alignment marks with the numbers of the neighbouring sheets.</translation>
    </message>
    <message>
        <source>貼り合わせ図</source>
        <translation>Assembly map</translation>
    </message>
    <message>
        <source>連続印刷の1枚目に、全体図と用紙の並びを印刷します。</source>
        <translation>Prints the whole picture and the order of the sheets on the first sheet of a print of all sheets.</translation>
    </message>
    <message>
        <source>仕上がりサイズ</source>
        <translation>Finished size</translation>
    </message>
    <message>
        <source>仕上がりの幅か高さを指定すると、分割数の代わりに最少の用紙枚数で印刷します。</source>
        <translation>When a finished width or height is given, prints on the fewest sheets instead of by the divisions.</translation>
    </message>
    <message>
        <source>指定なし</source>
        <translation>None</translation>
    </message>
    <message>
        <source>幅</source>
        <translation>Width</translation>
    </message>
    <message>
        <source>高さ</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>用紙 %1枚</source>
        <translation>%1 sheets</translation>
    </message>
    <message>
        <source>用紙余白</source>
        <translation>Margin</translation>
    </message>
    <message>
        <source>用紙の端から絵までの余白です。端まで印刷できないプリンタで使います。0で余白なし。</source>
        <translation>Blank border between the paper&apos;s edge and the picture, for printers that cannot print to the edge. 0 for none.</translation>
    </message>
    <message>
        <source>すべての用紙を連続印刷の順に1つのPDFファイルに書き出します。プリンタがなくても使えます。</source>
        <translation>Writes every sheet into one PDF file, in the order of the continuous print. Needs no printer.</translation>
    </message>
    <message>
        <source>PDF書き出し</source>
        <translation>Export PDF</translation>
    </message>
    <message>
        <source>PDFファイル|*.pdf</source>
        <translation>PDF file|*.pdf</translation>
    </message>
</context>
<context>
    <name>QtDialogs</name>
    <message>
        <source>フォルダー</source>
        <translation>Folder</translation>
    </message>
    <message>
        <source>ファイル</source>
        <translation>File</translation>
    </message>
    <message>
        <source>%1 ファイル</source>
        <translation>%1 File</translation>
    </message>
    <message>
        <source>読み込み中…</source>
        <translation>Reading…</translation>
    </message>
    <message>
        <source>はい(&amp;Y)</source>
        <translation>&amp;Yes</translation>
    </message>
    <message>
        <source>いいえ(&amp;N)</source>
        <translation>&amp;No</translation>
    </message>
</context>
<context>
    <name>StretchWindow</name>
    <message>
        <source>拡大率の指定</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>等倍拡大縮小設定</source>
        <translation>Actual size or resize</translation>
    </message>
    <message>
        <source>等倍</source>
        <translation>Actual size</translation>
    </message>
    <message>
        <source>拡大縮小</source>
        <translation>Resize</translation>
    </message>
    <message>
        <source>拡大縮小設定</source>
        <translation>Size</translation>
    </message>
    <message>
        <source>横</source>
        <translation>W</translation>
    </message>
    <message>
        <source>×縦</source>
        <translation>× H</translation>
    </message>
    <message>
        <source>縦と横の比を一定</source>
        <translation>Keep ratio</translation>
    </message>
    <message>
        <source>拡大・縮小</source>
        <translation>Resize</translation>
    </message>
</context>
</TS>
