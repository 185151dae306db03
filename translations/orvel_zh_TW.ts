<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_TW" sourcelanguage="en">
<context>
    <name>AudioFile</name>
    <message>
        <source>it cannot be read</source>
        <translation>無法讀取</translation>
    </message>
    <message>
        <source>Cannot open the file &quot;%1&quot;: %2</source>
        <translation>無法開啟檔案「%1」：%2</translation>
    </message>
    <message>
        <source>Not a FLAC audio stream: &quot;%1&quot;</source>
        <translation>不是 FLAC 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not an Ogg Vorbis audio stream: &quot;%1&quot;</source>
        <translation>不是 Ogg Vorbis 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not an Opus audio stream: &quot;%1&quot;</source>
        <translation>不是 Opus 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not a WAV audio stream: &quot;%1&quot;</source>
        <translation>不是 WAV 音訊：「%1」</translation>
    </message>
    <message>
        <source>A cue sheet&apos;s track lies past the end of &quot;%1&quot;</source>
        <translation>cue 表的音軌超出「%1」的結尾</translation>
    </message>
    <message>
        <source>Not a WavPack audio stream: &quot;%1&quot;</source>
        <translation>不是 WavPack 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not an M4A audio stream: &quot;%1&quot;</source>
        <translation>不是 M4A 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not a Monkey&apos;s Audio stream: &quot;%1&quot;</source>
        <translation>不是 Monkey&apos;s Audio 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not an AAC audio stream: &quot;%1&quot;</source>
        <translation>不是 AAC 音訊：「%1」</translation>
    </message>
    <message>
        <source>Not an MP3, FLAC, Ogg Vorbis, Opus, WAV, WavPack, M4A, AAC or Monkey&apos;s Audio stream: &quot;%1&quot;</source>
        <translation>不是 MP3、FLAC、Ogg Vorbis、Opus、WAV、WavPack、M4A、AAC 或 Monkey&apos;s Audio 音訊：「%1」</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; cannot be played: Orvel&apos;s decoder module is missing (%2)</source>
        <translation>檔案「%1」無法播放：找不到 Orvel 的解碼模組（%2）</translation>
    </message>
    <message>
        <source>Changes its sample rate or channels midway: &quot;%1&quot;</source>
        <translation>的取樣率或聲道數在中途改變：「%1」</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; does not state its length and is too large to count</source>
        <translation>檔案「%1」未標明長度，且太大而無法計算</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; has %2 channels: Orvel plays from one to eight</source>
        <translation>檔案「%1」有 %2 個聲道：Orvel 播放一到八個聲道</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; has a sample rate of %2 Hz, which no sound output plays</source>
        <translation>檔案「%1」的取樣率為 %2 Hz，沒有音效輸出能播放</translation>
    </message>
    <message>
        <source>Missing: &quot;%1&quot;</source>
        <translation>不存在：「%1」</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>The queue could not be kept for the next start: %1</source>
        <translation>佇列無法保留到下次啟動：%1</translation>
    </message>
    <message>
        <source>The shuffle setting &quot;%1&quot; is not off, tracks or albums: the queue plays in its order</source>
        <translation>隨機播放的設定「%1」不是 off、tracks 或 albums：佇列依序播放</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>重複播放</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>隨機播放</translation>
    </message>
    <message>
        <source>Add files to the queue</source>
        <translation>加入檔案到佇列</translation>
    </message>
    <message>
        <source>Sound files and playlists (%1 %2)</source>
        <translation>音樂檔與播放清單 (%1 %2)</translation>
    </message>
    <message>
        <source>The queue was saved: %1</source>
        <translation>佇列已儲存：%1</translation>
    </message>
    <message>
        <source>The queue could not be saved in &quot;%1&quot;: %2</source>
        <translation>佇列無法存到「%1」：%2</translation>
    </message>
    <message>
        <source>M3U8 playlists (*.m3u8)</source>
        <translation>M3U8 播放清單 (*.m3u8)</translation>
    </message>
    <message>
        <source>Queue</source>
        <translation>佇列</translation>
    </message>
    <message>
        <source>Save the queue as a playlist</source>
        <translation>把佇列存成播放清單</translation>
    </message>
    <message>
        <source>The queue is empty: there is nothing to save</source>
        <translation>佇列是空的：沒有可以儲存的</translation>
    </message>
    <message>
        <source>Open a playlist</source>
        <translation>開啟播放清單</translation>
    </message>
    <message>
        <source>Playlists (%1)</source>
        <translation>播放清單 (%1)</translation>
    </message>
    <message>
        <source>Repeat off</source>
        <translation>不重複播放</translation>
    </message>
    <message>
        <source>Repeat: this track</source>
        <translation>重複播放：這一首</translation>
    </message>
    <message>
        <source>Repeat: the whole queue</source>
        <translation>重複播放：整個佇列</translation>
    </message>
    <message>
        <source>Shuffle off: the queue in its order</source>
        <translation>不隨機播放：佇列依序播放</translation>
    </message>
    <message>
        <source>Shuffle: the albums in a random order, each in its own</source>
        <translation>隨機播放：專輯以隨機的順序播放，每張專輯照它自己的順序</translation>
    </message>
    <message>
        <source>Shuffle: the tracks in a random order</source>
        <translation>隨機播放：曲目以隨機的順序播放</translation>
    </message>
    <message>
        <source>Repeat this track</source>
        <translation>重複這一首</translation>
    </message>
    <message>
        <source>Repeat the whole queue</source>
        <translation>重複整個佇列</translation>
    </message>
    <message>
        <source>No repeat</source>
        <translation>不重複</translation>
    </message>
    <message>
        <source>Shuffle the albums</source>
        <translation>隨機播放專輯</translation>
    </message>
    <message>
        <source>Shuffle the tracks</source>
        <translation>隨機播放曲目</translation>
    </message>
    <message>
        <source>In order</source>
        <translation>依序播放</translation>
    </message>
    <message>
        <source>Add files to the queue…</source>
        <translation>加入檔案到佇列…</translation>
    </message>
    <message>
        <source>Save the queue as a playlist…</source>
        <translation>把佇列存成播放清單…</translation>
    </message>
    <message>
        <source>Open a playlist…</source>
        <translation>開啟播放清單…</translation>
    </message>
    <message>
        <source>Repeat: off, the whole queue, this track</source>
        <translation>重複播放：關、整個佇列、這一首</translation>
    </message>
    <message>
        <source>Shuffle: off, tracks, albums</source>
        <translation>隨機播放：關、曲目、專輯</translation>
    </message>
    <message>
        <source>Play tracks as they are</source>
        <translation>照原音量播放</translation>
    </message>
    <message>
        <source>Even out each track (track gain)</source>
        <translation>讓每首曲目音量一致（曲目增益）</translation>
    </message>
    <message>
        <source>Even out each album (album gain)</source>
        <translation>讓每張專輯音量一致（專輯增益）</translation>
    </message>
    <message>
        <source>ReplayGain</source>
        <translation>ReplayGain 音量平衡</translation>
    </message>
    <message>
        <source>Search lyrics…</source>
        <translation>搜尋歌詞…</translation>
    </message>
    <message>
        <source>Chinese characters</source>
        <translation>中文字</translation>
    </message>
    <message>
        <source>As written</source>
        <translation>依原文</translation>
    </message>
    <message>
        <source>Traditional (Taiwan)</source>
        <translation>繁體（台灣）</translation>
    </message>
    <message>
        <source>Traditional (Hong Kong)</source>
        <translation>繁體（香港）</translation>
    </message>
    <message>
        <source>Simplified</source>
        <translation>簡體</translation>
    </message>
    <message>
        <source>The Chinese characters setting &quot;%1&quot; is not as-written, taiwan, hong-kong or simplified: lyrics show as written</source>
        <translation>中文字設定「%1」不是 as-written、taiwan、hong-kong 或 simplified：歌詞依原文顯示</translation>
    </message>
    <message>
        <source>The ReplayGain setting &quot;%1&quot; is not off, track or album: tracks play as they are</source>
        <translation>ReplayGain 設定「%1」不是 off、track 或 album：曲目照原音量播放</translation>
    </message>
    <message>
        <source>Show the lyrics 0.1 s sooner</source>
        <translation>歌詞提前 0.1 秒顯示</translation>
    </message>
    <message>
        <source>Show the lyrics 0.1 s later</source>
        <translation>歌詞延後 0.1 秒顯示</translation>
    </message>
    <message>
        <source>Find lyrics online</source>
        <translation>在線上尋找歌詞</translation>
    </message>
    <message>
        <source>Save lyrics beside the track</source>
        <translation>把歌詞存在歌曲旁</translation>
    </message>
    <message>
        <source>Desktop lyrics</source>
        <translation>桌面歌詞</translation>
    </message>
    <message>
        <source>Lock desktop lyrics</source>
        <translation>鎖定桌面歌詞</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Replace it?</source>
        <translation>「%1」已經存在。要取代它嗎？</translation>
    </message>
    <message>
        <source>The lyrics server &quot;%1&quot; in the settings is no web address: no lyrics are looked up online</source>
        <translation>設定中的歌詞伺服器「%1」不是網址：不會在線上查詢歌詞</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Repeat the folder</source>
        <translation>循環播放</translation>
    </message>
    <message>
        <source>Lyric font</source>
        <translation>設定歌詞字型</translation>
    </message>
    <message>
        <source>Open folder</source>
        <translation>開啟資料夾</translation>
    </message>
    <message>
        <source>Play</source>
        <comment>tool bar key</comment>
        <translation>播放</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暫停</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一個</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一個</translation>
    </message>
    <message>
        <source>Volume up</source>
        <translation>增大音量</translation>
    </message>
    <message>
        <source>Volume down</source>
        <translation>減小音量</translation>
    </message>
    <message>
        <source>Playing position</source>
        <translation>播放進度</translation>
    </message>
    <message>
        <source>Set the volume</source>
        <translation>調整音量</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>靜音</translation>
    </message>
    <message>
        <source>Keep the window on top</source>
        <translation>讓視窗保持在最上方</translation>
    </message>
    <message>
        <source>Playing: %1 (%2)</source>
        <translation>正在播放：%1　( %2 )</translation>
    </message>
    <message>
        <source>Paused: %1 (%2)</source>
        <translation>暫停：%1　( %2 )</translation>
    </message>
    <message>
        <source>Choose a folder of %1 files</source>
        <translation>選取資料夾 %1</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; is not there any more</source>
        <translation>資料夾「%1」已經不在了</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a folder nor an MP3, FLAC, Ogg or Opus file</source>
        <translation>「%1」不是資料夾，也不是 MP3、FLAC、Ogg 或 Opus 檔案</translation>
    </message>
    <message>
        <source>Cannot create file &quot;%1&quot;. %2</source>
        <translation>無法建立檔案「%1」。%2</translation>
    </message>
    <message>
        <source>Orvel is free software: use it freely, and share it with your friends.</source>
        <translation>Orvel 是免費軟體，歡迎自由使用，也歡迎分享給朋友。</translation>
    </message>
    <message>
        <source>Made by the Orvel developers.</source>
        <translation>由 Orvel 開發團隊製作。</translation>
    </message>
    <message>
        <source>Version %1. Home page, and where to report a problem: %2</source>
        <translation>版本 %1。專案首頁與問題回報：%2</translation>
    </message>
    <message>
        <source>Licence: GNU General Public License, version 3 or later (GPL-3.0-or-later).</source>
        <translation>授權：GNU 通用公共授權條款第 3 版或其後的版本（GPL-3.0-or-later）。</translation>
    </message>
    <message>
        <source>Keys: Space play or pause, Left and Right seek 5 s, Up and Down or + and - volume, N next, P previous, O open folder, Shift+O open a playlist, A add files to the queue, Ctrl+S save the queue, S shuffle, R repeat, F2 keep on top, F8 mute, [ and ] lyrics 0.1 s sooner or later, D desktop lyrics, L search lyrics, T time the lyrics, J the track list, B the library, K the lyrics panel, ? or F1 this box. Mouse wheel: volume. Right click: the menu.</source>
        <translation>按鍵：空白鍵 播放或暫停，左右鍵 倒退或前進 5 秒，上下鍵或 + 與 - 調整音量，N 下一個，P 上一個，O 開啟資料夾，Shift+O 開啟播放清單，A 加入檔案到佇列，Ctrl+S 儲存佇列，S 隨機播放，R 重複播放，F2 保持在最上方，F8 靜音，[ 與 ] 歌詞提前或延後 0.1 秒，D 桌面歌詞，L 搜尋歌詞，T 為歌詞對時，J 曲目清單，B 音樂庫，K 歌詞面板，? 或 F1 這個視窗。滑鼠滾輪：音量。按右鍵：選單。</translation>
    </message>
    <message>
        <source>Time the lyrics…</source>
        <translation>為歌詞對時…</translation>
    </message>
    <message>
        <source>Publish to LRCLIB…</source>
        <translation>發布到 LRCLIB…</translation>
    </message>
    <message>
        <source>Open a folder first: the lyrics are timed as their track plays</source>
        <translation>請先開啟資料夾：歌詞要在歌曲播放時對時</translation>
    </message>
    <message>
        <source>Publish a lyrics file to LRCLIB</source>
        <translation>把歌詞檔發布到 LRCLIB</translation>
    </message>
    <message>
        <source>Lyrics files (*.lrc *.LRC *.txt)</source>
        <translation>歌詞檔（*.lrc *.LRC *.txt）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no timed lines to publish</source>
        <translation>「%1」裡沒有可以發布的對時歌詞</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>曲目</translation>
    </message>
    <message>
        <source>Lyrics panel</source>
        <translation>歌詞面板</translation>
    </message>
    <message>
        <source>Library</source>
        <translation>音樂庫</translation>
    </message>
    <message>
        <source>Library folders…</source>
        <translation>音樂庫資料夾…</translation>
    </message>
    <message>
        <source>Share listens…</source>
        <translation>分享聆聽紀錄…</translation>
    </message>
    <message>
        <source>Not shared as a listen: &quot;%1&quot; has %2</source>
        <translation>未分享為聆聽紀錄：「%1」%2</translation>
    </message>
    <message>
        <source>no artist</source>
        <translation>沒有演出者</translation>
    </message>
    <message>
        <source>no title</source>
        <translation>沒有標題</translation>
    </message>
    <message>
        <source>The listens server &quot;%1&quot; is no web address: listens wait to be sent</source>
        <translation>聆聽紀錄伺服器「%1」不是網址：聆聽紀錄暫存待送</translation>
    </message>
    <message>
        <source>No token for the listens server: %1. Listens wait to be sent</source>
        <translation>沒有聆聽紀錄伺服器的權杖：%1。聆聽紀錄暫存待送</translation>
    </message>
    <message>
        <source>The token cannot be kept: no Secret Service answers (%1). Listens wait until it can be</source>
        <translation>無法保存權杖：沒有密鑰服務回應（%1）。聆聽紀錄暫存，直到能保存為止</translation>
    </message>
    <message>
        <source>Save as LRC</source>
        <translation>存成 LRC</translation>
    </message>
    <message>
        <source>Desktop lyrics layout</source>
        <translation>桌面歌詞版面</translation>
    </message>
    <message>
        <source>One line</source>
        <translation>一行</translation>
    </message>
    <message>
        <source>Two lines</source>
        <translation>兩行</translation>
    </message>
    <message>
        <source>Two lines in turn</source>
        <translation>兩行輪流</translation>
    </message>
    <message>
        <source>Desktop lyrics lines</source>
        <translation>桌面歌詞顯示的行</translation>
    </message>
    <message>
        <source>Save lyrics into the file</source>
        <translation>把歌詞存進歌曲檔</translation>
    </message>
    <message>
        <source>The lyrics were not saved into &quot;%1&quot;: %2</source>
        <translation>歌詞沒有存進「%1」：%2</translation>
    </message>
    <message>
        <source>Lyrics saved into &quot;%1&quot;; the file as it was is kept until Orvel starts again</source>
        <translation>歌詞已存進「%1」；原本的檔案保留到 Orvel 下次啟動</translation>
    </message>
    <message>
        <source>No keys work while another program has the keyboard here; they work while Orvel has it</source>
        <translation>這裡在其他程式取得鍵盤時沒有按鍵可用；這些按鍵在 Orvel 取得鍵盤時有效</translation>
    </message>
    <message>
        <source>The keys &quot;%1&quot; in [GlobalShortcuts] name no key: the usual ones are used</source>
        <translation>[GlobalShortcuts] 裡的「%1」不是按鍵：改用預設的按鍵</translation>
    </message>
    <message>
        <source>This desktop does not let a program keep itself on top</source>
        <translation>這個桌面不讓程式自己保持在最上層</translation>
    </message>
    <message>
        <source>This desktop does not let desktop lyrics stay above other windows</source>
        <translation>這個桌面不讓桌面歌詞停在其他視窗之上</translation>
    </message>
    <message>
        <source>Desktop lyrics screen</source>
        <translation>桌面歌詞所在的螢幕</translation>
    </message>
</context>
<context>
    <name>DesktopLyrics</name>
    <message>
        <source>Desktop lyrics</source>
        <translation>桌面歌詞</translation>
    </message>
</context>
<context>
    <name>FolderChooserDialog</name>
    <message numerus="yes">
        <source>%1 Here: over %n tracks in %2 folders.</source>
        <translation>
            <numerusform>%1此處有超過 %n 首，分在 %2 個資料夾。</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 Here: %n tracks in %2 folders.</source>
        <translation>
            <numerusform>%1此處有 %n 首，分在 %2 個資料夾。</numerusform>
        </translation>
    </message>
    <message>
        <source>Only a folder that holds %1 files can be opened.</source>
        <translation>鎖定資料夾內有 %1 的檔案才可以被開啟。</translation>
    </message>
</context>
<context>
    <name>LyricFontDialog</name>
    <message>
        <source>Font</source>
        <translation>字型</translation>
    </message>
    <message>
        <source>Colour:</source>
        <translation>色彩：</translation>
    </message>
    <message>
        <source>Black</source>
        <translation>黑色</translation>
    </message>
    <message>
        <source>Maroon</source>
        <translation>栗色</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>綠色</translation>
    </message>
    <message>
        <source>Olive</source>
        <translation>橄欖色</translation>
    </message>
    <message>
        <source>Navy</source>
        <translation>海軍藍</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>紫色</translation>
    </message>
    <message>
        <source>Teal</source>
        <translation>藍綠色</translation>
    </message>
    <message>
        <source>Gray</source>
        <translation>灰色</translation>
    </message>
    <message>
        <source>Silver</source>
        <translation>銀色</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>紅色</translation>
    </message>
    <message>
        <source>Lime</source>
        <translation>萊姆綠</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>黃色</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>藍色</translation>
    </message>
    <message>
        <source>Fuchsia</source>
        <translation>洋紅色</translation>
    </message>
    <message>
        <source>Aqua</source>
        <translation>水藍色</translation>
    </message>
    <message>
        <source>White</source>
        <translation>白色</translation>
    </message>
</context>
<context>
    <name>Mp3Decoder</name>
    <message>
        <source>Not an MP3 audio stream: &quot;%1&quot;</source>
        <translation>不是 MP3 音訊：「%1」</translation>
    </message>
    <message>
        <source>The file &quot;%1&quot; does not exist</source>
        <translation>檔案「%1」不存在</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file</source>
        <translation>「%1」不是檔案</translation>
    </message>
    <message>
        <source>Cannot open the file &quot;%1&quot;: %2</source>
        <translation>無法開啟檔案「%1」：%2</translation>
    </message>
</context>
<context>
    <name>MediaPlayer</name>
    <message>
        <source>No MCI device open</source>
        <translation>沒有開啟的媒體裝置</translation>
    </message>
</context>
<context>
    <name>PulseAudioOutput</name>
    <message>
        <source>The sound server does not answer</source>
        <translation>音效伺服器沒有回應</translation>
    </message>
    <message>
        <source>No audio output device</source>
        <translation>沒有音訊輸出裝置</translation>
    </message>
    <message>
        <source>The audio output refused the format: %1 Hz, %2 channels</source>
        <translation>音訊輸出不接受這個格式：%1 Hz，%2 聲道</translation>
    </message>
    <message>
        <source>The audio output could not be started: %1</source>
        <translation>無法啟動音訊輸出：%1</translation>
    </message>
</context>
<context>
    <name>Player</name>
    <message>
        <source>The playlist &quot;%1&quot; names no track that is here: %2</source>
        <translation>播放清單「%1」列出的曲目都不在這裡：%2</translation>
    </message>
    <message>
        <source>The playlist &quot;%1&quot; names no track</source>
        <translation>播放清單「%1」沒有列出任何曲目</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a folder, a playlist nor a sound file Orvel plays (%2)</source>
        <translation>「%1」不是資料夾、播放清單，也不是 Orvel 播放的音樂檔 (%2)</translation>
    </message>
    <message>
        <source>The sound server went away: playing paused</source>
        <translation>音效伺服器已經離開：暫停播放</translation>
    </message>
    <message>
        <source>The sound server is away: play goes on when it is back</source>
        <translation>音效伺服器不在：它回來後即可繼續播放</translation>
    </message>
    <message>
        <source>The folder &quot;%1&quot; holds no sound file Orvel plays (%2)</source>
        <translation>資料夾「%1」裡沒有 Orvel 能播放的音樂檔案（%2）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is neither a folder nor a sound file Orvel plays (%2)</source>
        <translation>「%1」既不是資料夾，也不是 Orvel 能播放的聲音檔（%2）</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is missing: there is no such file or folder</source>
        <translation>「%1」不存在：沒有這個檔案或資料夾</translation>
    </message>
</context>
<context>
    <name>LyricsFiles</name>
    <message>
        <source>Cannot open file &quot;%1&quot;. %2</source>
        <translation>無法開啟檔案「%1」。%2</translation>
    </message>
    <message>
        <source>The lyrics file &quot;%1&quot; is too large to read</source>
        <translation>歌詞檔「%1」太大，無法讀取</translation>
    </message>
</context>
<context>
    <name>IniFile</name>
    <message>
        <source>Unable to write to %1</source>
        <translation>無法寫入 %1</translation>
    </message>
</context>
<context>
    <name>MprisService</name>
    <message>
        <source>&quot;%1&quot; is neither a folder nor an MP3, FLAC, Ogg or Opus file</source>
        <translation>「%1」不是資料夾，也不是 MP3、FLAC、Ogg 或 Opus 檔案</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no MP3, FLAC, Ogg or Opus file on this computer</source>
        <translation>「%1」不是這台電腦上的 MP3、FLAC、Ogg 或 Opus 檔案</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: orvel [FOLDER | PLAYLIST | FILE...]
Plays the sound files of a folder in title order (MP3, FLAC, Ogg
Vorbis, Opus, WAV, WavPack, M4A, AAC and Monkey&apos;s Audio: .mp3 .flac
.ogg .oga .opus .wav .wv .m4a .m4b .mp4 .aac .ape) and shows their
synchronized lyrics. A folder with no sound file of its own plays
those of its subfolders (an album&apos;s CD1, CD2, ...). A playlist
(.m3u .m3u8 .pls .xspf) plays its tracks in its order. A file&apos;s
folder becomes the queue and the file plays; of several files, the
first. When Orvel already runs, it is given the folder or file.

  -h, --help     show this text and exit
  -v, --version  show the version and exit

Environment: in a Wayland session whose compositor cannot keep
desktop lyrics above other windows (it offers no wlr-layer-shell,
as GNOME&apos;s), Orvel runs its windows through XWayland, where staying
on top and the click-through desktop lyrics work; QT_QPA_PLATFORM,
when set, chooses instead (wayland, xcb).
</source>
        <translation>用法：orvel [資料夾 | 播放清單 | 檔案...]
依標題順序播放資料夾中的聲音檔（MP3、FLAC、Ogg Vorbis、Opus、WAV、
WavPack、M4A、AAC 與 Monkey&apos;s Audio：.mp3 .flac .ogg .oga .opus .wav
.wv .m4a .m4b .mp4 .aac .ape），並顯示同步歌詞。資料夾本身沒有聲音檔時，
播放它子資料夾中的（例如專輯的 CD1、CD2……）。播放清單（.m3u .m3u8 .pls
.xspf）依其順序播放其中的曲目。給定檔案時，它所在的資料夾成為佇列，
並播放該檔案；給定多個檔案時播放第一個。Orvel 已在執行時，
資料夾或檔案會交給執行中的 Orvel。

  -h, --help     顯示這段說明後結束
  -v, --version  顯示版本後結束

環境：在 Wayland 工作階段中，若合成器無法讓桌面歌詞保持在其他視窗之上
（它沒有提供 wlr-layer-shell，例如 GNOME 的），Orvel 會透過 XWayland
顯示視窗，在那裡保持最上層與可穿透點擊的桌面歌詞都能運作；若設定了
QT_QPA_PLATFORM，則以它為準（wayland、xcb）。
</translation>
    </message>
    <message>
        <source>unknown option: %1</source>
        <translation>不明的選項：%1</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Orvel is running but not answering; close it and try again</source>
        <translation>Orvel 正在執行，但沒有回應；請關閉它後再試一次</translation>
    </message>
</context>
<context>
    <name>TrackLyrics</name>
    <message>
        <source>No lyrics for this song. Lyrics can be found online: right-click the window and choose &quot;Find lyrics online&quot;.</source>
        <translation>這首歌沒有歌詞。可以在線上尋找歌詞：在視窗上按右鍵，選擇「在線上尋找歌詞」。</translation>
    </message>
    <message>
        <source>Instrumental</source>
        <translation>演奏曲</translation>
    </message>
    <message>
        <source>Lyrics cannot be converted: %1</source>
        <translation>無法轉換歌詞：%1</translation>
    </message>
    <message>
        <source>Only unsynchronized lyrics exist for this song</source>
        <translation>這首歌只有不同步的歌詞</translation>
    </message>
    <message>
        <source>Cannot keep the lyrics found in &quot;%1&quot;: %2</source>
        <translation>無法把找到的歌詞保存在「%1」：%2</translation>
    </message>
    <message>
        <source>Lyrics %1 s sooner</source>
        <translation>歌詞提前 %1 秒</translation>
    </message>
    <message>
        <source>Lyrics %1 s later</source>
        <translation>歌詞延後 %1 秒</translation>
    </message>
    <message>
        <source>Lyrics at their own time</source>
        <translation>歌詞按原本的時間</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists</source>
        <translation>「%1」已經存在</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2</source>
        <translation>無法寫入「%1」：%2</translation>
    </message>
    <message>
        <source>No track plays</source>
        <translation>沒有正在播放的歌曲</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is kept as it is: no copy of it could be made (%2)</source>
        <translation>「%1」保持原樣：無法為它建立副本（%2）</translation>
    </message>
    <message>
        <source>No copy of &quot;%1&quot; is kept</source>
        <translation>沒有保留「%1」的副本</translation>
    </message>
    <message>
        <source>These lyrics have no times: press T to time them</source>
        <translation>這些歌詞沒有時間：按 T 為它們對時</translation>
    </message>
    <message>
        <source>No lyrics in &quot;%1&quot;: looked for elsewhere</source>
        <translation>「%1」裡沒有歌詞：改從別處找</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is being written by another program: nothing was saved. Try again in a moment.</source>
        <translation>「%1」正由另一個程式寫入：沒有儲存任何內容。請稍後再試。</translation>
    </message>
    <message>
        <source>Cannot write &quot;%1&quot;: %2. The lyrics stay in Orvel's cache, and play from there.</source>
        <translation>無法寫入「%1」：%2。歌詞留在 Orvel 的快取中，並從那裡播放。</translation>
    </message>
    <message>
        <source>Lyrics cannot be converted: the converter (OpenCC) cannot be loaded: %1</source>
        <translation>歌詞無法轉換：轉換器（OpenCC）無法載入：%1</translation>
    </message>
    <message>
        <source>The lyrics file &quot;%1&quot; is read only in part. %2</source>
        <translation>歌詞檔「%1」只讀到一部分。%2</translation>
    </message>
</context>
<context>
    <name>LyricsLookup</name>
    <message>
        <source>Looking up lyrics online is not installed with this copy of Orvel</source>
        <translation>此份 Orvel 未安裝線上查詢歌詞的功能</translation>
    </message>
    <message>
        <source>The lyrics server is busy</source>
        <translation>歌詞伺服器忙碌中</translation>
    </message>
    <message>
        <source>The lyrics server did not answer in time</source>
        <translation>歌詞伺服器沒有及時回應</translation>
    </message>
    <message>
        <source>The lyrics server cannot be reached</source>
        <translation>無法連線到歌詞伺服器</translation>
    </message>
    <message>
        <source>The lyrics server's answer is too large</source>
        <translation>歌詞伺服器的回應太大</translation>
    </message>
    <message>
        <source>The lyrics server sent the request to another address, which is not followed</source>
        <translation>歌詞伺服器把請求轉到別的位址，不予跟隨</translation>
    </message>
    <message>
        <source>The lyrics server answered with an error (%1)</source>
        <translation>歌詞伺服器回應錯誤（%1）</translation>
    </message>
    <message>
        <source>The lyrics server's answer was cut off</source>
        <translation>歌詞伺服器的回應中斷了</translation>
    </message>
    <message>
        <source>The lyrics server's answer cannot be read</source>
        <translation>無法讀取歌詞伺服器的回應</translation>
    </message>
    <message>
        <source>The lyrics server is busy: lyrics are looked up again in a minute</source>
        <translation>歌詞伺服器忙碌中：一分鐘後再查詢歌詞</translation>
    </message>
    <message>
        <source>The lyrics server is busy: lyrics are looked up again in %1 minutes</source>
        <translation>歌詞伺服器忙碌中：%1 分鐘後再查詢歌詞</translation>
    </message>
    <message>
        <source>No lyrics are looked up online: the lyrics server in the settings is no web address</source>
        <translation>不會在線上查詢歌詞：設定中的歌詞伺服器不是網址</translation>
    </message>
</context>
<context>
    <name>LyricsCache</name>
    <message>
        <source>Cannot make the folder &quot;%1&quot;</source>
        <translation>無法建立資料夾「%1」</translation>
    </message>
</context>
<context>
    <name>TimingWriter</name>
    <message>
        <source>the file is gone</source>
        <translation>檔案已不存在</translation>
    </message>
    <message>
        <source>it is larger than 16 MB</source>
        <translation>檔案大於 16 MB</translation>
    </message>
    <message>
        <source>Cannot write the lyrics timing into &quot;%1&quot;: %2. It is kept in the cache.</source>
        <translation>無法把歌詞時間寫入「%1」：%2。已保存在快取中。</translation>
    </message>
    <message>
        <source>&quot;%1&quot; keeps changing: the lyrics timing is kept in the cache.</source>
        <translation>「%1」一直在變動：歌詞時間已保存在快取中。</translation>
    </message>
</context>
<context>
    <name>LyricsSearchDialog</name>
    <message>
        <source>Search lyrics</source>
        <translation>搜尋歌詞</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>歌名</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>歌手</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>專輯</translation>
    </message>
    <message>
        <source>Search</source>
        <translation>搜尋</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Search in the other script</source>
        <translation>用另一種字體搜尋</translation>
    </message>
    <message>
        <source>Traditional characters in the names become Simplified ones, or the other way round</source>
        <translation>名稱中的繁體字改成簡體字，或反過來</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長度</translation>
    </message>
    <message>
        <source>Difference</source>
        <translation>相差</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>歌詞</translation>
    </message>
    <message>
        <source>Use these</source>
        <translation>使用這份歌詞</translation>
    </message>
    <message>
        <source>Save beside the track</source>
        <translation>存在歌曲旁</translation>
    </message>
    <message>
        <source>No lyrics for this track</source>
        <translation>這首歌不用歌詞</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>No lyrics server can be asked: the one in the settings is no web address</source>
        <translation>無法詢問歌詞伺服器：設定中的伺服器不是網址</translation>
    </message>
    <message>
        <source>Searches ask %1</source>
        <translation>搜尋時詢問 %1</translation>
    </message>
    <message>
        <source>No track is selected</source>
        <translation>沒有選取歌曲</translation>
    </message>
    <message>
        <source>For the selected track, which does not play</source>
        <translation>用於選取的歌曲（未在播放）</translation>
    </message>
    <message>
        <source>For the selected track: lyrics chosen before are kept</source>
        <translation>用於選取的歌曲：保留先前選的歌詞</translation>
    </message>
    <message>
        <source>For the selected track: kept without lyrics</source>
        <translation>用於選取的歌曲：不顯示歌詞</translation>
    </message>
    <message>
        <source>These lyrics are kept for the selected track</source>
        <translation>已為選取的歌曲保留這份歌詞</translation>
    </message>
    <message>
        <source>In use: no lyrics</source>
        <translation>使用中：沒有歌詞</translation>
    </message>
    <message>
        <source>In use: the lyrics file beside the track, which comes first until the lyrics chosen here are saved beside it</source>
        <translation>使用中：歌曲旁的歌詞檔；在這裡選的歌詞存到歌曲旁之前，它優先</translation>
    </message>
    <message>
        <source>In use: lyrics kept in Orvel&apos;s cache</source>
        <translation>使用中：Orvel 快取中的歌詞</translation>
    </message>
    <message>
        <source>Searching…</source>
        <translation>搜尋中…</translation>
    </message>
    <message>
        <source>Search cancelled</source>
        <translation>已取消搜尋</translation>
    </message>
    <message>
        <source>synced</source>
        <translation>有時間</translation>
    </message>
    <message>
        <source>plain only</source>
        <translation>只有文字</translation>
    </message>
    <message>
        <source>instrumental</source>
        <translation>演奏曲</translation>
    </message>
    <message>
        <source>none</source>
        <translation>沒有</translation>
    </message>
    <message>
        <source>%1, in use</source>
        <translation>%1，使用中</translation>
    </message>
    <message>
        <source>Nothing found for these names</source>
        <translation>找不到這些名稱的歌詞</translation>
    </message>
    <message>
        <source>Instrumental</source>
        <translation>演奏曲</translation>
    </message>
    <message>
        <source>These lyrics are used for this track</source>
        <translation>這首歌已改用這份歌詞</translation>
    </message>
    <message>
        <source>These lyrics show, but cannot be kept</source>
        <translation>這份歌詞已顯示，但無法保存</translation>
    </message>
    <message>
        <source>Saved beside the track</source>
        <translation>已存在歌曲旁</translation>
    </message>
    <message>
        <source>This track is kept without lyrics</source>
        <translation>這首歌之後不顯示歌詞</translation>
    </message>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>找到 %n 份</numerusform>
        </translation>
    </message>
    <message>
        <source>Saved as &quot;%1&quot; beside the track: that file is now the lyrics in use</source>
        <translation>已在歌曲旁存為「%1」：現在使用的就是這個檔案的歌詞</translation>
    </message>
</context>
<context>
    <name>LocalPath</name>
    <message>
        <source>It is not a regular file.</source>
        <translation>它不是一般檔案。</translation>
    </message>
</context>
<context>
    <name>LyricsPublisher</name>
    <message>
        <source>Publishing is not installed with this copy of Orvel: %1</source>
        <translation>這份 Orvel 沒有安裝發布功能：%1</translation>
    </message>
    <message>
        <source>The server %1 did not answer within %2 s</source>
        <translation>伺服器 %1 在 %2 秒內沒有回應</translation>
    </message>
    <message>
        <source>The server %1 sent an answer too large to be one</source>
        <translation>伺服器 %1 送來的回應太大，不可能是正確的回應</translation>
    </message>
    <message>
        <source>The server %1 sent the request elsewhere</source>
        <translation>伺服器 %1 把要求轉到別處</translation>
    </message>
    <message>
        <source>The server %1 cannot be reached: %2</source>
        <translation>無法連上伺服器 %1：%2</translation>
    </message>
    <message>
        <source>The server %1 refused to give a challenge (status %2)</source>
        <translation>伺服器 %1 拒絕給出驗證題目（狀態 %2）</translation>
    </message>
    <message>
        <source>The server %1 gave a challenge that cannot be read</source>
        <translation>伺服器 %1 給的驗證題目無法讀取</translation>
    </message>
    <message>
        <source>No SHA-256 for the proof of work: %1</source>
        <translation>沒有可用於工作量證明的 SHA-256：%1</translation>
    </message>
    <message>
        <source>This computer takes longer than the server&apos;s challenge holds</source>
        <translation>這台電腦算完所需的時間比伺服器的驗證題目有效時間還長</translation>
    </message>
    <message>
        <source>The server %1 did not take the lyrics (status %2)</source>
        <translation>伺服器 %1 沒有接受歌詞（狀態 %2）</translation>
    </message>
    <message>
        <source>The server %1 did not take the lyrics (status %2): %3</source>
        <translation>伺服器 %1 沒有接受歌詞（狀態 %2）：%3</translation>
    </message>
    <message>
        <source>No nonce was found in %1: the work stopped there, and nothing was published</source>
        <translation>%1 內沒有找到 nonce：運算就此停止，沒有發佈任何內容</translation>
    </message>
    <message>
        <source>The server %1 asks for about %2 hashes, which this computer would take about %3 to find: more than the %4 allowed, so none were tried</source>
        <translation>伺服器 %1 要求約 %2 次雜湊，這台電腦大約需要 %3 才能找到：超過允許的 %4，因此沒有開始</translation>
    </message>
    <message>
        <source>The server %1 gave no whole answer: %2</source>
        <translation>伺服器 %1 沒有給出完整的回應：%2</translation>
    </message>
    <message>
        <source>more than a million years</source>
        <translation>超過一百萬年</translation>
    </message>
    <message numerus="yes">
        <source>%n year(s)</source>
        <translation>
            <numerusform>%n 年</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n 天</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n 小時</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n 分鐘</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PublishDialog</name>
    <message>
        <source>Publish to LRCLIB</source>
        <translation>發布到 LRCLIB</translation>
    </message>
    <message>
        <source>No lyrics server is set in the settings: nothing can be published.</source>
        <translation>設定中沒有歌詞伺服器：無法發布。</translation>
    </message>
    <message>
        <source>This is what will be sent to %1, for anyone to find. Nothing is sent until you press Publish.</source>
        <translation>以下內容將送到 %1，任何人都找得到。按下「發布」之前不會送出任何資料。</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>標題</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>演出者</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>專輯</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長度</translation>
    </message>
    <message>
        <source>Plain lyrics</source>
        <translation>純文字歌詞</translation>
    </message>
    <message>
        <source>Timed lyrics</source>
        <translation>對時歌詞</translation>
    </message>
    <message>
        <source>Publish</source>
        <translation>發布</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Cancelled: nothing was published</source>
        <translation>已取消：沒有發布任何內容</translation>
    </message>
    <message>
        <source>Published to %1</source>
        <translation>已發布到 %1</translation>
    </message>
    <message>
        <source>A title and an artist are needed</source>
        <translation>需要標題與演出者</translation>
    </message>
    <message>
        <source>Asking %1 for a challenge…</source>
        <translation>正在向 %1 索取驗證題目…</translation>
    </message>
    <message>
        <source>Proving the work the server asks: %1 hashes tried, about %2 expected</source>
        <translation>正在完成伺服器要求的工作量證明：已試 %1 次雜湊，預計約 %2 次</translation>
    </message>
    <message>
        <source>Sending the lyrics to %1…</source>
        <translation>正在把歌詞送到 %1…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n 秒</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TimingEditor</name>
    <message>
        <source>Time the lyrics: %1</source>
        <translation>為歌詞對時：%1</translation>
    </message>
    <message>
        <source>Enter: stamp the line as it begins and go to the next. Backspace: back one line, played from 2 s before it. [ and ]: the line 0.1 s sooner or later. Space: play or pause. Left, Right: 5 s back or on. F2: edit a line; Shift+Tab, then F2: type its time.</source>
        <translation>Enter：在這一行開始時記下時間並前往下一行。Backspace：回到上一行，從它前 2 秒開始播放。[ 與 ]：把這一行提前或延後 0.1 秒。空白鍵：播放或暫停。左右鍵：倒退或前進 5 秒。F2：編輯一行；Shift+Tab 再按 F2：輸入它的時間。</translation>
    </message>
    <message>
        <source>This song has no lyrics to time. Paste them here, a line each:</source>
        <translation>這首歌沒有可對時的歌詞。請貼在這裡，一行一句：</translation>
    </message>
    <message>
        <source>Time these lyrics</source>
        <translation>為這些歌詞對時</translation>
    </message>
    <message>
        <source>Time</source>
        <translation>時間</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>歌詞</translation>
    </message>
    <message>
        <source>Play from the start</source>
        <translation>從頭播放</translation>
    </message>
    <message>
        <source>Insert line</source>
        <translation>插入一行</translation>
    </message>
    <message>
        <source>Remove line</source>
        <translation>刪除這行</translation>
    </message>
    <message>
        <source>Join with the next</source>
        <translation>與下一行合併</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>復原</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>重做</translation>
    </message>
    <message>
        <source>Save beside the track</source>
        <translation>存在歌曲旁</translation>
    </message>
    <message>
        <source>Restore the replaced file</source>
        <translation>還原被取代的檔案</translation>
    </message>
    <message>
        <source>Publish to LRCLIB…</source>
        <translation>發布到 LRCLIB…</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>關閉</translation>
    </message>
    <message>
        <source>Its time is before the line above it</source>
        <translation>它的時間比上一行早</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no time: write it as minutes:seconds, such as 01:23.45</source>
        <translation>「%1」不是時間：請寫成 分:秒，例如 01:23.45</translation>
    </message>
    <message>
        <source>Play &quot;%1&quot; to stamp its lines (Space)</source>
        <translation>請先播放「%1」才能記下時間（空白鍵）</translation>
    </message>
    <message>
        <source>Every line is stamped</source>
        <translation>每一行都已記下時間</translation>
    </message>
    <message>
        <source>No line is stamped yet</source>
        <translation>還沒有任何一行記下時間</translation>
    </message>
    <message>
        <source>Some lines&apos; times go back before the line above them. Lyrics files may hold them so, but players show them in time order. Save them as they are?</source>
        <translation>有些行的時間比上一行早。歌詞檔可以這樣存，但播放器會依時間順序顯示。要照現在的順序儲存嗎？</translation>
    </message>
    <message>
        <source>&quot;%1&quot; already exists. Replace it? A copy of it is kept, and can be restored.</source>
        <translation>「%1」已經存在。要取代它嗎？會保留一份副本，可以還原。</translation>
    </message>
    <message>
        <source>Saved as &quot;%1&quot;</source>
        <translation>已存成「%1」</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be written (%2): the lyrics were kept in Orvel&apos;s cache, and play from there</source>
        <translation>無法寫入「%1」（%2）：歌詞已存在 Orvel 的快取中，並從那裡播放</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is back as it was</source>
        <translation>「%1」已還原</translation>
    </message>
    <message>
        <source>The lines stamped here are not saved. Save them?</source>
        <translation>這裡記下時間的歌詞還沒有儲存。要儲存嗎？</translation>
    </message>
    <message>
        <source>Restore the file as it first was</source>
        <translation>還原成最初的檔案</translation>
    </message>
    <message>
        <source>The lines stamped before Orvel last ended are back, not yet saved (Undo sets them aside)</source>
        <translation>Orvel 上次結束前標記的行已經回來，尚未儲存（復原可將它們擱置）</translation>
    </message>
    <message>
        <source>The words of lines %1 were edited: their word times no longer fit them, and are not saved. Save the lines without them?</source>
        <translation>第 %1 行的文字已修改：逐字時間不再相符，不會儲存。要儲存不含逐字時間的這些行嗎？</translation>
    </message>
</context>
<context>
    <name>TrackListModel</name>
    <message>
        <source>File</source>
        <translation>檔案</translation>
    </message>
    <message>
        <source>No.</source>
        <translation>編號</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>標題</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>演出者</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長度</translation>
    </message>
</context>
<context>
    <name>TrackListWindow</name>
    <message>
        <source>Clear the queue</source>
        <translation>清空佇列</translation>
    </message>
    <message>
        <source>Remove from the queue</source>
        <translation>從佇列中移除</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>下一首播放</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>曲目</translation>
    </message>
    <message>
        <source>Type to find a track by title, artist, album or file name</source>
        <translation>輸入文字，依標題、演出者、專輯或檔名尋找曲目</translation>
    </message>
</context>
<context>
    <name>LyricsPanel</name>
    <message>
        <source>Lyrics</source>
        <translation>歌詞</translation>
    </message>
    <message>
        <source>Follow</source>
        <translation>跟著歌曲</translation>
    </message>
    <message>
        <source>Cover behind the lyrics</source>
        <translation>封面襯在歌詞後面</translation>
    </message>
    <message>
        <source>Lines</source>
        <translation>顯示的行</translation>
    </message>
</context>
<context>
    <name>BesideTrackFile</name>
    <message>
        <source>it is a link to a file in another folder</source>
        <translation>它是連到另一個資料夾中檔案的連結</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>它不是一般檔案</translation>
    </message>
    <message>
        <source>its folder is read-only</source>
        <translation>它所在的資料夾是唯讀的</translation>
    </message>
    <message>
        <source>another program is writing it</source>
        <translation>另一個程式正在寫入它</translation>
    </message>
</context>
<context>
    <name>SocketHttpGet</name>
    <message>
        <source>the connection closed before the answer was whole</source>
        <translation>回應還沒完整，連線就關閉了</translation>
    </message>
    <message>
        <source>the answer is larger than allowed</source>
        <translation>回應超過允許的大小</translation>
    </message>
    <message>
        <source>the answer is not HTTP</source>
        <translation>回應不是 HTTP</translation>
    </message>
    <message>
        <source>the answer's headers are too large</source>
        <translation>回應的標頭太大</translation>
    </message>
    <message>
        <source>the answer's length cannot be read</source>
        <translation>無法讀取回應的長度</translation>
    </message>
    <message>
        <source>the answer's transfer encoding cannot be read</source>
        <translation>無法讀取回應的傳輸編碼</translation>
    </message>
    <message>
        <source>the answer's chunks cannot be read</source>
        <translation>無法讀取回應的分段</translation>
    </message>
    <message>
        <source>the server switched to another protocol</source>
        <translation>伺服器改用了另一種協定</translation>
    </message>
    <message>
        <source>no whole answer within %1 ms</source>
        <translation>%1 毫秒內沒有完整的回應</translation>
    </message>
    <message>
        <source>only http and https addresses are asked</source>
        <translation>只詢問 http 與 https 位址</translation>
    </message>
    <message>
        <source>sent to another address</source>
        <translation>被轉到另一個位址</translation>
    </message>
</context>
<context>
    <name>PlaylistFiles</name>
    <message>
        <source>Missing: &quot;%1&quot;</source>
        <translation>不存在：「%1」</translation>
    </message>
    <message>
        <source>Not a sound file but a folder, pipe or device: &quot;%1&quot;</source>
        <translation>不是音樂檔，而是資料夾、管道或裝置：「%1」</translation>
    </message>
    <message>
        <source>The playlist &quot;%1&quot; is too large to be a playlist (%2 MB)</source>
        <translation>播放清單「%1」太大，不可能是播放清單 (%2 MB)</translation>
    </message>
    <message>
        <source>The playlist &quot;%1&quot; cannot be read: %2</source>
        <translation>無法讀取播放清單「%1」：%2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a file: Orvel plays files, not streams</source>
        <translation>「%1」不是檔案：Orvel 播放檔案，不播放串流</translation>
    </message>
    <message>
        <source>&quot;%1&quot; names a file on another machine</source>
        <translation>「%1」指的是另一台電腦上的檔案</translation>
    </message>
</context>
<context>
    <name>QueueState</name>
    <message>
        <source>&quot;%1&quot; is too large to be the queue kept from the last time</source>
        <translation>「%1」太大，不可能是上次保留的佇列</translation>
    </message>
    <message>
        <source>Cannot make the folder &quot;%1&quot;</source>
        <translation>無法建立資料夾「%1」</translation>
    </message>
    <message>
        <source>A track of the cue sheet of &quot;%1&quot; is no longer there</source>
        <translation>「%1」的 cue 表中有一首曲目已不在了</translation>
    </message>
    <message>
        <source>Missing: &quot;%1&quot;</source>
        <translation>不存在：「%1」</translation>
    </message>
</context>
<context>
    <name>LibraryWindow</name>
    <message>
        <source>Library</source>
        <translation>音樂庫</translation>
    </message>
    <message>
        <source>Type to find a song by its title, artist, album, file name or a line of its lyrics</source>
        <translation>輸入標題、演出者、專輯、檔名或一句歌詞來找歌</translation>
    </message>
    <message>
        <source>Artists</source>
        <translation>演出者</translation>
    </message>
    <message>
        <source>Albums</source>
        <translation>專輯</translation>
    </message>
    <message>
        <source>Recently added</source>
        <translation>最近加入</translation>
    </message>
    <message>
        <source>Most played</source>
        <translation>最常播放</translation>
    </message>
    <message>
        <source>Recently played</source>
        <translation>最近播放</translation>
    </message>
    <message>
        <source>Library: %1 of about %2 files</source>
        <translation>音樂庫：%1／約 %2 個檔案</translation>
    </message>
    <message>
        <source>No library folders yet: add them with &quot;Library folders…&quot; in the menu</source>
        <translation>還沒有音樂庫資料夾：請用選單裡的「音樂庫資料夾…」加入</translation>
    </message>
    <message numerus="yes">
        <source>Library: %Ln tracks</source>
        <translation>
            <numerusform>音樂庫：%Ln 首</numerusform>
        </translation>
    </message>
    <message>
        <source>Play</source>
        <translation>播放</translation>
    </message>
    <message>
        <source>Play next</source>
        <translation>下一首播放</translation>
    </message>
    <message>
        <source>Add to queue</source>
        <translation>加入佇列</translation>
    </message>
</context>
<context>
    <name>LibraryNamesModel</name>
    <message>
        <source>Various artists</source>
        <translation>群星</translation>
    </message>
    <message>
        <source>No album</source>
        <translation>無專輯</translation>
    </message>
    <message>
        <source>%1 – %2 (%3)</source>
        <translation>%1 – %2（%3）</translation>
    </message>
    <message>
        <source>%1 – %2</source>
        <translation>%1 – %2</translation>
    </message>
    <message>
        <source>Unknown artist</source>
        <translation>未知演出者</translation>
    </message>
</context>
<context>
    <name>LibraryTracksModel</name>
    <message>
        <source>Title</source>
        <translation>標題</translation>
    </message>
    <message>
        <source>Artist</source>
        <translation>演出者</translation>
    </message>
    <message>
        <source>Album</source>
        <translation>專輯</translation>
    </message>
    <message>
        <source>Length</source>
        <translation>長度</translation>
    </message>
    <message>
        <source>Plays</source>
        <translation>播放次數</translation>
    </message>
    <message>
        <source>Lyrics</source>
        <translation>歌詞</translation>
    </message>
</context>
<context>
    <name>LibraryFoldersDialog</name>
    <message>
        <source>Library folders</source>
        <translation>音樂庫資料夾</translation>
    </message>
    <message>
        <source>Orvel keeps the music of these folders, and of every folder below them, in its library. Nothing in them is changed.</source>
        <translation>Orvel 把這些資料夾及其下每個資料夾的音樂收進音樂庫，不會更動裡面的任何東西。</translation>
    </message>
    <message>
        <source>Orvel keeps the music of these folders, and of every folder below them, in its library. Nothing in them is changed. Your music folder is offered: keep it, remove it or add others.</source>
        <translation>Orvel 把這些資料夾及其下每個資料夾的音樂收進音樂庫，不會更動裡面的任何東西。已先列出您的音樂資料夾：可保留、移除或加入其他資料夾。</translation>
    </message>
    <message>
        <source>Add…</source>
        <translation>加入…</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>移除</translation>
    </message>
    <message>
        <source>Add a library folder</source>
        <translation>加入音樂庫資料夾</translation>
    </message>
</context>
<context>
    <name>LibraryIndexer</name>
    <message>
        <source>The library could not be changed: %1</source>
        <translation>音樂庫無法變更：%1</translation>
    </message>
    <message>
        <source>The play counts could not be taken from the library's backup %1: %2</source>
        <translation>無法從音樂庫的備份 %1 取回播放次數：%2</translation>
    </message>
    <message>
        <source>Not every library folder can be watched (%1): changes below &quot;%2&quot; show at the next start</source>
        <translation>無法監看每個音樂庫資料夾（%1）：「%2」之下的變更要到下次啟動才會出現</translation>
    </message>
    <message>
        <source>The library folder &quot;%1&quot; is not there: its tracks are kept until it is</source>
        <translation>音樂庫資料夾「%1」不在：它的曲目會保留到它回來</translation>
    </message>
    <message>
        <source>The library could not be stored (%1): its scan waits, and goes on in a minute from where it stopped</source>
        <translation>音樂庫無法寫入（%1）：掃描暫停，一分鐘後從停下的地方繼續</translation>
    </message>
    <message>
        <source>The library could not be backed up: %1</source>
        <translation>音樂庫無法備份：%1</translation>
    </message>
    <message>
        <source>The play could not be counted: %1</source>
        <translation>無法記下這次播放：%1</translation>
    </message>
</context>
<context>
    <name>LibraryScan</name>
    <message>
        <source>The folder &quot;%1&quot; cannot be read: it was passed over</source>
        <translation>無法讀取資料夾「%1」：已略過</translation>
    </message>
</context>
<context>
    <name>LibraryStore</name>
    <message>
        <source>it was written by a newer Orvel (its version %1, this one reads %2)</source>
        <translation>它是較新的 Orvel 寫的（版本 %1，這一版讀得懂 %2）</translation>
    </message>
    <message>
        <source>The library cannot be kept: the folder &quot;%1&quot; cannot be made</source>
        <translation>無法保存音樂庫：無法建立資料夾「%1」</translation>
    </message>
    <message>
        <source>The library &quot;%1&quot; cannot be opened: %2</source>
        <translation>無法開啟音樂庫「%1」：%2</translation>
    </message>
    <message>
        <source>The library &quot;%1&quot; is damaged (%2) and cannot be moved aside</source>
        <translation>音樂庫「%1」已損壞（%2），且無法移到一旁</translation>
    </message>
    <message>
        <source>The library &quot;%1&quot; cannot be made again: %2</source>
        <translation>無法重建音樂庫「%1」：%2</translation>
    </message>
    <message>
        <source>The library was damaged (%1): it was moved aside to &quot;%2&quot; and is built again from the library folders</source>
        <translation>音樂庫已損壞（%1）：已移到「%2」，並從音樂庫資料夾重建</translation>
    </message>
    <message>
        <source>The library &quot;%1&quot; cannot be used: %2</source>
        <translation>無法使用音樂庫「%1」：%2</translation>
    </message>
    <message>
        <source>its version cannot be read</source>
        <translation>無法讀取它的版本</translation>
    </message>
    <message>
        <source>no such track</source>
        <translation>沒有這首曲目</translation>
    </message>
</context>
<context>
    <name>ListenSender</name>
    <message>
        <source>A listen could not be kept: %1</source>
        <translation>無法保存一筆聆聽紀錄：%1</translation>
    </message>
    <message>
        <source>The listens server does not take the token: %1</source>
        <translation>聆聽紀錄伺服器不接受這個權杖：%1</translation>
    </message>
</context>
<context>
    <name>ShareListensDialog</name>
    <message>
        <source>Share listens</source>
        <translation>分享聆聽紀錄</translation>
    </message>
    <message>
        <source>Share what I listen to</source>
        <translation>分享我聽的歌</translation>
    </message>
    <message>
        <source>Your user token</source>
        <translation>你的使用者權杖</translation>
    </message>
    <message>
        <source>Kept; type a new one to change it</source>
        <translation>已保存；輸入新的權杖可更換</translation>
    </message>
    <message>
        <source>Check</source>
        <translation>檢查</translation>
    </message>
    <message>
        <source>The token of %1</source>
        <translation>%1 的權杖</translation>
    </message>
    <message>
        <source>Server:</source>
        <translation>伺服器：</translation>
    </message>
    <message>
        <source>Token:</source>
        <translation>權杖：</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is no web address</source>
        <translation>「%1」不是網址</translation>
    </message>
    <message>
        <source>Type your token first</source>
        <translation>請先輸入權杖</translation>
    </message>
    <message>
        <source>Checking…</source>
        <translation>檢查中…</translation>
    </message>
    <message>
        <source>Not a token this server takes: %1</source>
        <translation>這個伺服器不接受的權杖：%1</translation>
    </message>
    <message>
        <source>Last error: %1</source>
        <translation>上次的錯誤：%1</translation>
    </message>
    <message numerus="yes">
        <source>%n listen(s) waiting to be sent</source>
        <translation>
            <numerusform>%n 筆聆聽紀錄待送</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused by the server, kept aside</source>
        <translation>
            <numerusform>%n 筆被伺服器拒絕，另外保存</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>TtmlReader</name>
    <message>
        <source>TTML with a document type declaration is not read</source>
        <translation>含文件類型宣告的 TTML 不予讀取</translation>
    </message>
    <message>
        <source>the document ends before its last line is closed</source>
        <translation>文件在最後一行結束前就斷了</translation>
    </message>
    <message>
        <source>TTML line %1: %2</source>
        <translation>TTML 第 %1 行：%2</translation>
    </message>
    <message>
        <source>the document is nested deeper than lyrics are</source>
        <translation>文件的巢狀層次比任何歌詞都深</translation>
    </message>
    <message>
        <source>the document holds more lines than any song</source>
        <translation>文件的行數比任何歌曲都多</translation>
    </message>
</context>
<context>
    <name>PinyinTable</name>
    <message>
        <source>Pinyin needs its dictionary &quot;%1&quot; (%2): %3</source>
        <translation>拼音需要字典「%1」（%2）：%3</translation>
    </message>
    <message>
        <source>&quot;%1&quot; holds no readings</source>
        <translation>「%1」裡沒有讀音</translation>
    </message>
</context>
<context>
    <name>JapaneseReadings</name>
    <message>
        <source>Romaji for kanji need MeCab (%1): %2</source>
        <translation>漢字的羅馬字需要 MeCab（%1）：%2</translation>
    </message>
    <message>
        <source>Romaji for kanji need MeCab's dictionary (%1): %2</source>
        <translation>漢字的羅馬字需要 MeCab 的字典（%1）：%2</translation>
    </message>
</context>
<context>
    <name>ShownLinesMenu</name>
    <message>
        <source>Original only</source>
        <translation>只顯示原文</translation>
    </message>
    <message>
        <source>With translation</source>
        <translation>加上翻譯</translation>
    </message>
    <message>
        <source>With romanization</source>
        <translation>加上羅馬拼音</translation>
    </message>
    <message>
        <source>All three</source>
        <translation>三者都顯示</translation>
    </message>
</context>
<context>
    <name>SaveIntoFileDialog</name>
    <message>
        <source>Save lyrics into the file</source>
        <translation>把歌詞存進歌曲檔</translation>
    </message>
    <message>
        <source>Write these lyrics into the tag of &quot;%1&quot;? Its sound, its other tags and its pictures stay as they are; the file as it is now is kept until Orvel starts again.</source>
        <translation>把這些歌詞寫進「%1」的標籤嗎？它的聲音、其他標籤和圖片都維持原樣；現在的檔案會保留到 Orvel 下次啟動。</translation>
    </message>
    <message>
        <source>Save into the file</source>
        <translation>存進檔案</translation>
    </message>
</context>
<context>
    <name>LyricsIntoFile</name>
    <message>
        <source>it is an album image that holds many tracks: its tag is the whole album's</source>
        <translation>這是一個含有多首歌曲的專輯映像檔：它的標籤屬於整張專輯</translation>
    </message>
    <message>
        <source>Orvel writes lyrics into MP3, FLAC, Ogg Vorbis, Opus, M4A, WavPack and Monkey's Audio files</source>
        <translation>Orvel 只把歌詞寫進 MP3、FLAC、Ogg Vorbis、Opus、M4A、WavPack 和 Monkey's Audio 檔</translation>
    </message>
    <message>
        <source>the file is gone</source>
        <translation>檔案已經不在了</translation>
    </message>
    <message>
        <source>it is not a regular file</source>
        <translation>這不是一般檔案</translation>
    </message>
    <message>
        <source>the file is read-only</source>
        <translation>檔案是唯讀的</translation>
    </message>
    <message>
        <source>its folder is read-only</source>
        <translation>它的資料夾是唯讀的</translation>
    </message>
    <message>
        <source>another program has changed the file since Orvel read it</source>
        <translation>在 Orvel 讀過之後，另一個程式改動了這個檔案</translation>
    </message>
    <message>
        <source>The lyrics were not saved into &quot;%1&quot;: %2</source>
        <translation>歌詞沒有存進「%1」：%2</translation>
    </message>
    <message>
        <source>the folder that keeps the file as it was cannot be made</source>
        <translation>無法建立保留原本檔案的資料夾</translation>
    </message>
</context>
<context>
    <name>LyricsTagWriter</name>
    <message>
        <source>TagLib could not write the tag of &quot;%1&quot;</source>
        <translation>TagLib 無法寫入「%1」的標籤</translation>
    </message>
    <message>
        <source>Orvel writes lyrics into MP3, FLAC, Ogg Vorbis, Opus, M4A, WavPack and Monkey's Audio files, not into &quot;%1&quot;</source>
        <translation>Orvel 只把歌詞寫進 MP3、FLAC、Ogg Vorbis、Opus、M4A、WavPack 和 Monkey's Audio 檔，不寫進「%1」</translation>
    </message>
    <message>
        <source>TagLib cannot read &quot;%1&quot;</source>
        <translation>TagLib 無法讀取「%1」</translation>
    </message>
</context>
<context>
    <name>TrayIcon</name>
    <message>
        <source>Play or pause</source>
        <translation>播放或暫停</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>下一個</translation>
    </message>
    <message>
        <source>Previous</source>
        <translation>上一個</translation>
    </message>
    <message>
        <source>Desktop lyrics</source>
        <translation>桌面歌詞</translation>
    </message>
    <message>
        <source>Lyrics panel</source>
        <translation>歌詞面板</translation>
    </message>
    <message>
        <source>Tracks</source>
        <translation>曲目</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>結束</translation>
    </message>
</context>
<context>
    <name>GlobalShortcuts</name>
    <message>
        <source>Play or pause</source>
        <translation>播放或暫停</translation>
    </message>
    <message>
        <source>Next track</source>
        <translation>下一首</translation>
    </message>
    <message>
        <source>Previous track</source>
        <translation>上一首</translation>
    </message>
    <message>
        <source>Lyrics 0.1 s sooner</source>
        <translation>歌詞提前 0.1 秒</translation>
    </message>
    <message>
        <source>Lyrics 0.1 s later</source>
        <translation>歌詞延後 0.1 秒</translation>
    </message>
    <message>
        <source>Desktop lyrics on or off</source>
        <translation>開關桌面歌詞</translation>
    </message>
    <message>
        <source>The lyrics panel</source>
        <translation>歌詞面板</translation>
    </message>
</context>
<context>
    <name>X11KeyGrab</name>
    <message>
        <source>Another program holds %1: those keys work only while Orvel has the keyboard</source>
        <translation>另一個程式佔用了 %1：這些按鍵只在 Orvel 取得鍵盤時有效</translation>
    </message>
    <message>
        <source>No keys work while another program has the keyboard: none could be taken</source>
        <translation>在其他程式取得鍵盤時沒有按鍵可用：一個也沒能取得</translation>
    </message>
    <message>
        <source>While another program has the keyboard: %1</source>
        <translation>在其他程式取得鍵盤時：%1</translation>
    </message>
</context>
<context>
    <name>ShortcutsPortal</name>
    <message>
        <source>the desktop did not make a session for them</source>
        <translation>桌面沒有為它們建立工作階段</translation>
    </message>
    <message>
        <source>the keys were not bound in the desktop's dialog</source>
        <translation>在桌面的對話框裡沒有設定這些按鍵</translation>
    </message>
    <message>
        <source>No keys work while another program has the keyboard: %1</source>
        <translation>在其他程式取得鍵盤時沒有按鍵可用：%1</translation>
    </message>
    <message>
        <source>The desktop is asked for the keys that work while another program has the keyboard</source>
        <translation>正在向桌面要求在其他程式取得鍵盤時可用的按鍵</translation>
    </message>
    <message>
        <source>While another program has the keyboard (as the desktop set them): %1</source>
        <translation>在其他程式取得鍵盤時（依桌面的設定）：%1</translation>
    </message>
    <message>
        <source>this desktop has no portal for them (GlobalShortcuts); they work while Orvel has it</source>
        <translation>這個桌面沒有提供它們的入口（GlobalShortcuts）；這些按鍵在 Orvel 取得鍵盤時有效</translation>
    </message>
</context>
</TS>
