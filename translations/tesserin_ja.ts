<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en_US">
<context>
    <name>BatchTool</name>
    <message>
        <source>--%1: &apos;%2&apos; is not one of %3</source>
        <translation>--%1: &apos;%2&apos; は %3 のどれでもありません</translation>
    </message>
    <message>
        <source>%1: &apos;%2&apos; is not a positive whole number</source>
        <translation>%1: &apos;%2&apos; は正の整数ではありません</translation>
    </message>
    <message>
        <source>--%1: the output name is empty</source>
        <translation>--%1: 出力の名前が空です</translation>
    </message>
    <message>
        <source>Write every page of the color text chart (bare color names, --mode 0) into one PDF.</source>
        <translation>色テキストの表 (色名だけ、--mode 0) の全ページを 1 つの PDF に書き出します。</translation>
    </message>
    <message>
        <source>Chart margins in mm, left/right and top/bottom, 0 to 100 (default 15,15).</source>
        <translation>表の余白 (mm)、左右と上下、0 から 100 (既定は 15,15)。</translation>
    </message>
    <message>
        <source>Print black as ■ and white as blank on the chart.</source>
        <translation>表で黒を■、白を空白で印刷します。</translation>
    </message>
    <message>
        <source>Chart with cell lines, heavier every 10 cells, column and row numbers and a page map.</source>
        <translation>表にマスごとの罫線、10 マスごとの太線、列・行番号と頁の位置図を付けます。</translation>
    </message>
    <message>
        <source>Chart cells of MM millimetres, 2 to 20, on the fewest pages (instead of --divisions).</source>
        <translation>表のマス目を MM ミリ (2 から 20) にし、最少の頁数で印刷します (--divisions の代わり)。</translation>
    </message>
    <message>
        <source>--margins: &apos;%1&apos; is not LR,TB in mm from 0 to 100</source>
        <translation>--margins: &apos;%1&apos; は 0 から 100 の 左右,上下 (mm) ではありません</translation>
    </message>
    <message>
        <source>Color text form: 0 name, 1 name[x-y], 2 (R-G-B), 3 (R-G-B)[x-y] (default 0).</source>
        <translation>色テキストの形: 0 色名、1 色名[x-y]、2 (R-G-B)、3 (R-G-B)[x-y] (既定は 0)。</translation>
    </message>
    <message>
        <source>Write the color text as a Shift_JIS CSV file.</source>
        <translation>色テキストを Shift_JIS の CSV ファイルに書き出します。</translation>
    </message>
    <message>
        <source>Divide the printed picture into COLUMNS x ROWS (default 1x1).</source>
        <translation>印刷する画像を 列数 x 行数 に分割します (既定は 1x1)。</translation>
    </message>
    <message>
        <source>--divisions: &apos;%1&apos; is not COLUMNSxROWS</source>
        <translation>--divisions: &apos;%1&apos; は 列数x行数 ではありません</translation>
    </message>
    <message>
        <source>cannot load the drawing module: </source>
        <translation>描画モジュールを読み込めません: </translation>
    </message>
    <message>
        <source>only one output can go to the standard output (-)</source>
        <translation>標準出力 (-) に書き出せる出力は 1 つだけです</translation>
    </message>
    <message>
        <source>&apos;%1&apos; would be written more than once; name the outputs of several inputs with {name}, {dir} or {n}</source>
        <translation>&apos;%1&apos; が 2 回以上書き出されます。複数の入力の出力には {name}、{dir} または {n} で名前を付けてください</translation>
    </message>
    <message>
        <source>Opens BMP, JPEG or PNG pictures, optionally turns them gray, reduces their colors and stretches them, then writes their color text as CSV, saves them and prints them into PDFs.
With several inputs, output names are templates: {name} is the input&apos;s file name without folder and extension, {dir} its folder, {n} its place in the list. - as INPUT reads the standard input, - as an output name writes the standard output.</source>
        <translation>BMP、JPEG、PNG の画像を開き、必要に応じてモノクロ変換、減色、拡大縮小をしてから、色テキストを CSV に書き出し、画像を保存し、PDF に印刷します。
入力が複数のとき、出力の名前はひな形です: {name} は入力のファイル名 (フォルダーと拡張子を除く)、{dir} はそのフォルダー、{n} は並びの中の順番です。INPUT に - を指定すると標準入力を読み、出力の名前に - を指定すると標準出力に書き出します。</translation>
    </message>
    <message>
        <source>Print this help and exit.</source>
        <translation>このヘルプを表示して終了します。</translation>
    </message>
    <message>
        <source>Print the version and exit.</source>
        <translation>バージョンを表示して終了します。</translation>
    </message>
    <message>
        <source>Work on at most N pictures at once (default: the number of cores).</source>
        <translation>同時に処理する画像を最大 N 枚にします (既定はコア数)。</translation>
    </message>
    <message>
        <source>Show no progress line.</source>
        <translation>進行状況の行を表示しません。</translation>
    </message>
    <message>
        <source>Nearest palette color by RGB distance or by CIEDE2000 (default rgb).</source>
        <translation>パレットの最も近い色を RGB の距離か CIEDE2000 で選びます (既定は rgb)。</translation>
    </message>
    <message>
        <source>Encoding of the CSV file: Shift_JIS, or UTF-8 with a byte-order mark (default sjis).</source>
        <translation>CSV ファイルの文字コード: Shift_JIS、または BOM 付きの UTF-8 (既定は sjis)。</translation>
    </message>
    <message>
        <source>--palette and --colors: give one of them</source>
        <translation>--palette と --colors: どちらか一方を指定してください</translation>
    </message>
    <message>
        <source>--metric: needs --palette</source>
        <translation>--metric: --palette が必要です</translation>
    </message>
    <message>
        <source>Read INPUT as bmp, jpeg or png (default: by its content).</source>
        <translation>INPUT を bmp、jpeg、png として読みます (既定は内容から判断)。</translation>
    </message>
    <message>
        <source>The BMP, JPEG or PNG pictures to open; - reads one from the standard input.</source>
        <translation>開く BMP、JPEG、PNG の画像。- は標準入力から 1 枚読みます。</translation>
    </message>
    <message>
        <source>no INPUT picture given</source>
        <translation>入力の画像 (INPUT) がありません</translation>
    </message>
    <message>
        <source>the standard input (-) can be read only once</source>
        <translation>標準入力 (-) は 1 回しか読めません</translation>
    </message>
    <message>
        <source>Turn the picture gray.</source>
        <translation>画像をモノクロに変換します。</translation>
    </message>
    <message>
        <source>Reduce the colors by simple approximation or error diffusion (default simple when only --colors is given).</source>
        <translation>単純近似か誤差拡散で減色します (--colors だけのときの既定は simple)。</translation>
    </message>
    <message>
        <source>Reduce to black and white or to the eight pure colors (default bw when only --reduce is given).</source>
        <translation>白黒か８色に減色します (--reduce だけのときの既定は bw)。</translation>
    </message>
    <message>
        <source>Stretch what --save writes to W x H dots; leave out W or H to keep the proportions (sides then at most %1).</source>
        <translation>--save で保存する画像を 横 W x 縦 H ドットに拡大・縮小します。W か H を省くと縦横の比を保ちます (そのとき辺は最大 %1)。</translation>
    </message>
    <message>
        <source>--stretch: &apos;%1&apos; is not WxH, Wx or xH</source>
        <translation>--stretch: &apos;%1&apos; は WxH、Wx、xH のどれでもありません</translation>
    </message>
    <message>
        <source>Save the picture (the stretched one after --stretch): JPEG for a name ending in .jpg or .jpeg, PNG for .png, else BMP.</source>
        <translation>画像を保存します (--stretch のときは拡大・縮小したもの): 名前が .jpg か .jpeg で終われば JPEG、.png なら PNG、それ以外は BMP。</translation>
    </message>
    <message>
        <source>--%1: &apos;%2&apos; is not a whole number of %3 from %4 to %5</source>
        <translation>--%1: &apos;%2&apos; は %4 から %5 の整数 (%3) ではありません</translation>
    </message>
    <message>
        <source>Write every tile sheet of the picture into one PDF.</source>
        <translation>画像の全用紙を 1 つの PDF に書き出します。</translation>
    </message>
    <message>
        <source>Paper of the tile sheets (JIS B sizes; default A4).</source>
        <translation>用紙 (B は JIS 規格、既定は A4)。</translation>
    </message>
    <message>
        <source>Place of the tile on its sheet (default center).</source>
        <translation>用紙の上での印刷位置 (既定は center)。</translation>
    </message>
    <message>
        <source>Size of the tile number, 1 to 20 (default 5).</source>
        <translation>番号文字サイズ、1 から 20 (既定は 5)。</translation>
    </message>
    <message>
        <source>Print no tile numbers.</source>
        <translation>番号を印刷しません。</translation>
    </message>
    <message>
        <source>Neighbouring tile sheets repeat a strip of MM millimetres, 0 to 30 (default 0).</source>
        <translation>隣り合う用紙が MM ミリの帯を重ねて印刷します、0 から 30 (既定は 0)。</translation>
    </message>
    <message>
        <source>Cut marks at the corners of each tile and alignment marks with the neighbour&apos;s number on its inner edges.</source>
        <translation>各用紙の角にトンボを、内側の辺に隣の用紙番号の合わせ印を印刷します。</translation>
    </message>
    <message>
        <source>Tiles for a poster CM centimetres wide, on the fewest sheets (instead of --divisions).</source>
        <translation>幅 CM センチのポスターを最少の用紙枚数で印刷します (--divisions の代わり)。</translation>
    </message>
    <message>
        <source>Tiles for a poster CM centimetres high.</source>
        <translation>高さ CM センチのポスターを印刷します。</translation>
    </message>
    <message>
        <source>Begin the tiles with an assembly map: the picture, the sheets over it, the finished size.</source>
        <translation>最初に貼り合わせ図 (画像、その上の用紙の並び、仕上がりサイズ) を印刷します。</translation>
    </message>
    <message>
        <source>--numbers and --no-numbers exclude each other</source>
        <translation>--numbers と --no-numbers は同時に指定できません</translation>
    </message>
    <message>
        <source>--numbers: &apos;%1&apos; is not a whole number from 1 to 20</source>
        <translation>--numbers: &apos;%1&apos; は 1 から 20 の整数ではありません</translation>
    </message>
    <message>
        <source>--poster-width and --poster-height exclude each other</source>
        <translation>--poster-width と --poster-height は同時に指定できません</translation>
    </message>
    <message>
        <source>Reduce to a palette and name the colors by it: a GIMP palette file or one of %1 (instead of --colors).</source>
        <translation>パレットに減色し、色の名前もパレットから付けます: GIMP パレット ファイル、または %1 のどれか (--colors の代わり)。</translation>
    </message>
    <message>
        <source>--%1: %2 is not one of {name}, {dir}, {n}</source>
        <translation>--%1: %2 は {name}, {dir}, {n} のどれでもありません</translation>
    </message>
    <message>
        <source>Try &apos;tesserin-batch --help&apos; for the options.</source>
        <translation>オプションは &apos;tesserin-batch --help&apos; で確かめてください。</translation>
    </message>
    <message>
        <source>--metric: the palettes 8 and bw reduce by their own rule; leave --metric out</source>
        <translation>--metric: パレット 8 と bw は独自の規則で減色します。--metric を外してください</translation>
    </message>
    <message>
        <source>the output &apos;%1&apos; would overwrite the input &apos;%2&apos;</source>
        <translation>出力 &apos;%1&apos; が入力 &apos;%2&apos; を上書きしてしまいます</translation>
    </message>
    <message>
        <source>Keep the picture MM millimetres from the paper&apos;s edge, 0 to 30 (default 0), for printers that cannot print to the edge.</source>
        <translation>端まで印刷できないプリンタのために、画像を用紙の端から MM ミリ離します、0 から 30 (既定は 0)。</translation>
    </message>
    <message>
        <source>Write the shopping list (code, name, count, packs, cost, totals) as a CSV file in the --encoding.</source>
        <translation>買い物リスト (コード、名前、個数、袋数、金額、合計) を --encoding の CSV ファイルに書き出します。</translation>
    </message>
    <message>
        <source>--%1: needs --palette</source>
        <translation>--%1: --palette が必要です</translation>
    </message>
    <message>
        <source>Chart cells as text (the default), color (filled with their color, a symbol on top) or symbols (black and white symbols), with a legend of symbols, codes, names and counts.</source>
        <translation>表のマスを文字 (既定)、color (色で塗り記号を重ねる) または symbols (白黒の記号) で印刷し、記号・品番・名前・数の凡例を付けます。</translation>
    </message>
    <message>
        <source>Cut the chart&apos;s pages at the edges of boards of WxH cells (e.g. 29x29), each page titled with its board.</source>
        <translation>表の頁を W x H マスのボード (例 29x29) の境で切り、各頁にボード名を付けます。</translation>
    </message>
    <message>
        <source>Begin the chart with an overview page: the picture, its boards and its size.</source>
        <translation>表の最初に全体図の頁 (画像、ボード、大きさ) を付けます。</translation>
    </message>
    <message>
        <source>--board: &apos;%1&apos; is not WxH in cells from 1 to %2</source>
        <translation>--board: &apos;%1&apos; は 1 から %2 マスの WxH ではありません</translation>
    </message>
    <message>
        <source>Reduce by error diffusion with this kernel: %1; or by the ordered 8 x 8 pattern: ordered.</source>
        <translation>この方式の誤差拡散で減色します: %1。ordered は 8 x 8 の配列による組織的ディザです。</translation>
    </message>
    <message>
        <source>With --dither: walk every second row right to left.</source>
        <translation>--dither とともに: 1 行おきに右から左へ走査します。</translation>
    </message>
    <message>
        <source>With --dither: the share of each error (or the pattern&apos;s spread) in percent (default 100).</source>
        <translation>--dither とともに: 誤差の分配 (または配列のずらし幅) の強さをパーセントで (既定 100)。</translation>
    </message>
    <message>
        <source>--serpentine: needs --dither</source>
        <translation>--serpentine: --dither が必要です</translation>
    </message>
    <message>
        <source>--strength: needs --dither</source>
        <translation>--strength: --dither が必要です</translation>
    </message>
    <message>
        <source>--dither: expected one of %1</source>
        <translation>--dither: %1 のどれかを指定してください</translation>
    </message>
    <message>
        <source>--dither: dithers instead of --reduce simple; give one of them</source>
        <translation>--dither: --reduce simple の代わりにディザで減色します。どちらか一方を指定してください</translation>
    </message>
    <message>
        <source>--strength: expected a whole number from 0 to 100</source>
        <translation>--strength: 0 から 100 の整数を指定してください</translation>
    </message>
    <message>
        <source>Print the shipped palettes (id, entries, source) and exit.</source>
        <translation>付属のパレット (ID、色の数、出典) を書いて終わります。</translation>
    </message>
    <message>
        <source>Let the reduction use a material palette&apos;s entries of special finishes (glow, metallic, pearl, clear), which it leaves out otherwise.</source>
        <translation>素材のパレットの特別な仕上げ (蓄光・メタリック・パール・クリア) の色も減色に使います。ないときは使いません。</translation>
    </message>
    <message>
        <source>Name the CSV&apos;s cells of a material palette by the entry&apos;s name or the maker&apos;s code (default name).</source>
        <translation>素材のパレットの CSV のセルを項目の名前か、メーカーの品番で表します (既定は name)。</translation>
    </message>
    <message>
        <source>--finishes: needs --palette</source>
        <translation>--finishes: --palette が必要です</translation>
    </message>
    <message>
        <source>--names: needs --palette</source>
        <translation>--names: --palette が必要です</translation>
    </message>
    <message>
        <source>Use at most N entries of the palette: the N that reduce the picture best.</source>
        <translation>パレットの項目を最大 N 色だけ使います: 画像を最もよく減色する N 色です。</translation>
    </message>
    <message>
        <source>Never use an entry more often than the stock file allows (lines CODE,COUNT[,PACK,PRICE]).</source>
        <translation>在庫ファイル (各行 CODE,COUNT[,PACK,PRICE]) の数より多くは項目を使いません。</translation>
    </message>
    <message>
        <source>After the reduction, give regions of fewer than N cells the color of their largest neighbour.</source>
        <translation>減色の後、N マスより小さい領域を隣り合う最も大きい領域の色にします。</translation>
    </message>
    <message>
        <source>colors</source>
        <translation>色</translation>
    </message>
    <message>
        <source>cells</source>
        <translation>マス</translation>
    </message>
    <message>
        <source>--%1: the file name is empty</source>
        <translation>--%1: ファイル名が空です</translation>
    </message>
    <message>
        <source>Keep only the W x H pixels whose top-left pixel is at X, Y (from 0).</source>
        <translation>左上が X, Y (0 から) の W x H ピクセルだけを残します。</translation>
    </message>
    <message>
        <source>Make the picture W x H cells, each the area average of the pixels under it (in linear light).</source>
        <translation>画像を W x H セルにします。各セルは下にあるピクセルの面積平均 (リニア光) です。</translation>
    </message>
    <message>
        <source>How --cells fits the picture: contain (all of it, the rest padded; default), cover (cut the overhang) or stretch.</source>
        <translation>--cells の合わせ方: contain (全体を収め残りは余白、既定)、cover (はみ出しを切る)、stretch (引き伸ばす)。</translation>
    </message>
    <message>
        <source>The padding of --fit contain (default 255,255,255); none leaves the padding out, so one side has fewer cells.</source>
        <translation>--fit contain の余白の色 (既定は 255,255,255)。none は余白を付けず、片方の辺のセル数が少なくなります。</translation>
    </message>
    <message>
        <source>Brightness, -100 to 100 (0 leaves it).</source>
        <translation>明るさ、-100 から 100 (0 は変えません)。</translation>
    </message>
    <message>
        <source>Contrast, -100 to 100 (0 leaves it).</source>
        <translation>コントラスト、-100 から 100 (0 は変えません)。</translation>
    </message>
    <message>
        <source>Saturation, -100 (gray) to 100 (0 leaves it).</source>
        <translation>彩度、-100 (灰色) から 100 (0 は変えません)。</translation>
    </message>
    <message>
        <source>Gamma, 0.10 to 10.00; above 1 brightens the middle tones (1 leaves it).</source>
        <translation>ガンマ、0.10 から 10.00。1 より大きいと中間調が明るくなります (1 は変えません)。</translation>
    </message>
    <message>
        <source>--crop: &apos;%1&apos; is not WxH+X+Y with W and H at least 1</source>
        <translation>--crop: &apos;%1&apos; は W と H が 1 以上の WxH+X+Y ではありません</translation>
    </message>
    <message>
        <source>--cells: &apos;%1&apos; is not WxH</source>
        <translation>--cells: &apos;%1&apos; は WxH ではありません</translation>
    </message>
    <message>
        <source>--cells: &apos;%1&apos; has a side above %2</source>
        <translation>--cells: &apos;%1&apos; は %2 を超える辺があります</translation>
    </message>
    <message>
        <source>--%1 needs --cells</source>
        <translation>--%1 には --cells が必要です</translation>
    </message>
    <message>
        <source>--pad-color: &apos;%1&apos; is not R,G,B (each 0 to 255) or none</source>
        <translation>--pad-color: &apos;%1&apos; は R,G,B (各 0 から 255) でも none でもありません</translation>
    </message>
    <message>
        <source>--gamma: &apos;%1&apos; is not a number from 0.10 to 10.00 with at most two decimals</source>
        <translation>--gamma: &apos;%1&apos; は小数 2 桁までの 0.10 から 10.00 の数ではありません</translation>
    </message>
    <message>
        <source>Record this run (its one input, every option and the output names) in a project file, to run again with --project.</source>
        <translation>この実行（入力 1 つ、すべてのオプションと出力名）をプロジェクト ファイルに記録します。--project でもう一度実行できます。</translation>
    </message>
    <message>
        <source>Run the project file FILE again: the same outputs under the same names. A source picture changed or moved since is refused.</source>
        <translation>プロジェクト ファイル FILE をもう一度実行します。同じ名前で同じ出力を書きます。元の画像がその後変更または移動されていれば実行しません。</translation>
    </message>
    <message>
        <source>--write-project records one input file, not the standard input</source>
        <translation>--write-project が記録できるのは入力ファイル 1 つだけで、標準入力は記録できません</translation>
    </message>
    <message>
        <source>End the chart with the shopping list: code, name and count of every entry used, packs and cost when the stock file gives them, and totals.</source>
        <translation>色表の最後に買い物リストを付けます: 使う色ごとのコード、名前、個数、在庫ファイルにあれば袋数と金額、そして合計。</translation>
    </message>
    <message>
        <source>--bill-page: needs --chart</source>
        <translation>--bill-page: --chart が必要です</translation>
    </message>
    <message>
        <source>--bill-page: needs --palette</source>
        <translation>--bill-page: --palette が必要です</translation>
    </message>
</context>
</TS>
