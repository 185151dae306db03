// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Han characters that lyrics use most, in traditional and simplified forms
// (and so in Japanese too): text that decodes to many of them was decoded in
// the right encoding; the wrong one gives rarer characters.
inline constexpr char16_t kCommonHan[] =
    u"的一是不了人我在有他這这中大來来上國国個个到說说們们為为子和你地出道也時时年得就那要下以生會"
    u"会"
    u"自著着去之過过家學学對对可她裡里後后小麼么心多天而能好都然沒没日於于起還还發发成事只作當当想"
    u"看文"
    u"無无開开手十用主行方又如前所本見见經经頭头面公同三已老從从動动兩两長长知民樣样現现分將将外但"
    u"身些"
    u"與与高意進进把法此實实回二理美點点月明社情愛爱夢梦風风花雪光夜星空雨雲云海山水火春秋夏冬路走"
    u"飛飞"
    u"歌唱聲声音笑淚泪眼睛淡深遠远近永遠遠再見见離离別别思念回憶忆相信等待世界生命未來來今天晚上早"
    u"晨晨"
    u"微吹崗岗窗台照慢閃闪亮希望滿满充一起每個个次總总會会讓让給给他們们她們们我們们你們们為何麼么"
    u"誰谁"
    u"心中間间時候候過去去年少女男孩子朋友城市街燈灯影陽阳紅红藍蓝白黑色溫温暖冷熱热快樂乐傷伤痛苦"
    u"難难"
    u"哭忘記记得懂真假話话問问答找尋寻停留放手握住抱緊紧靠肩膀背後后身邊边旁心裡里面前方向往天空地"
    u"上"
    u"帶带走來来去回家門门口窗外雨中風中花開开落葉叶樹树林草原河流海洋島岛岸邊边沙灘滩浪潮波月亮太"
    u"陽阳"
    u"星辰宇宙永恆恒瞬間间刻秒分鐘钟點点滴眼神手心嘴唇臉脸頰颊髮发聽听說说看見见感覺觉觸触摸聞闻"
    u"舞跳跑追隨随飄飘揚扬轉转身旋律節节奏琴弦鼓歌詞词曲唱和聲声響响靜静默安寧宁平凡單单純纯簡简";

// Hangul syllables that Korean text uses most: a Chinese or Japanese text
// read as Korean gives syllables, but rarely these.
inline constexpr char16_t kCommonHangul[] =
    u"이다는의에가을를고하지한서기도로사게수아리나자시어스대주일그우정보해인상요전부여내만라것제마"
    u"들장오경원있없습니까너랑네개거세소속손신실심안알야약양언얼엄연열영예온올와왜외용운울위유은음"
    u"익임입잎작잔잘잠재저적절점조좀종좋죽준중즈직진질집짓짜째쪽차참창책처천철첫청체초촌최추출춤충"
    u"치친칠침카커코크키타태터토통투트특파판팔편평포표품프피필학할함합항했행향허현형호혼화확환활황"
    u"회후훈휘흐흔희히힘";
