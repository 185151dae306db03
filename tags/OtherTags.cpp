// SPDX-License-Identifier: GPL-3.0-or-later
#include "OtherTags.h"

#include "base/AudioContainer.h"
#include "base/LocalPath.h"

#include <QFile>

#include <taglib/apefile.h>
#include <taglib/apetag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/mpegfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/wavfile.h>
#include <taglib/wavpackfile.h>

namespace
{
// Gathers a file's tag into one map from upper-case field names to their values. readOtherTags
// opens the file with the TagLib class for its container and hands the tag to takeApe, takeMp4 or
// takeProperties, which translate the format's own names. They pass each value to add, the one
// place that writes to the map. Values are copied into Qt strings while the TagLib file is still
// open, since the tag belongs to it and goes with it. tagField then reads single values back from
// the map.
QString fromTagLib(const TagLib::String& text)
{
    return QString::fromStdWString(text.toWString());
}

void add(TagFields& fields, const QString& key, const QString& value)
{
    // A value of white space alone makes no key, so a key added here has at least one value with
    // text. The value itself is kept untrimmed, and a repeated key appends: two ARTIST items
    // become a list of two.
    if (!value.trimmed().isEmpty())
        fields[key.toUpper()] << value;
}

void takeApe(const TagLib::APE::Tag* tag, TagFields& fields)
{
    if (!tag)
        return;
    for (const auto& [key, item] : tag->itemListMap()) {
        // Pictures and other binary items share this map with the text.
        if (item.type() != TagLib::APE::Item::Text)
            continue;
        QString name = fromTagLib(key).toUpper();
        // APEv2 has its own names for these two, so they are changed to the ones a lookup uses for
        // the other formats. The value stays as written: a Track of "3/12" is kept whole.
        if (name == u"TRACK")
            name = QStringLiteral("TRACKNUMBER");
        else if (name == u"UNSYNCED LYRICS")
            name = QStringLiteral("UNSYNCEDLYRICS");
        for (const TagLib::String& value : item.values())
            add(fields, name, fromTagLib(value));
    }
}

bool hasApePicture(const TagLib::APE::Tag* tag)
{
    // TagLib holds APE keys in upper case, so the name must be spelled so here, however the file
    // spells it. Presence alone counts; the item's bytes are not looked at.
    return tag && tag->itemListMap().contains("COVER ART (FRONT)");
}

void takeMp4(const TagLib::MP4::Tag* tag, TagFields& fields)
{
    if (!tag)
        return;
    static const QHash<QString, QString> names = {
        {QStringLiteral("\u00a9nam"), QStringLiteral("TITLE")},
        {QStringLiteral("\u00a9ART"), QStringLiteral("ARTIST")},
        {QStringLiteral("\u00a9alb"), QStringLiteral("ALBUM")},
        {QStringLiteral("\u00a9lyr"), QStringLiteral("LYRICS")},
    };
    const QString itunes = QStringLiteral("----:com.apple.iTunes:");
    for (const auto& [key, item] : tag->itemMap()) {
        const QString atom = fromTagLib(key);
        // trkn holds a pair of numbers, not text, so it is taken before the name table. Track 3 of
        // 12 gives "3", and a number of 0, meaning none was set, adds nothing.
        if (atom == u"trkn") {
            if (item.toIntPair().first > 0)
                add(fields, QStringLiteral("TRACKNUMBER"), QString::number(item.toIntPair().first));
            continue;
        }
        QString name = names.value(atom);
        // The prefix is matched in any case, and what follows it is the field's name. An item
        // named LYRICS there joins the same list as the lyrics atom. An atom with neither a table
        // entry nor this prefix keeps an empty name and is skipped.
        if (name.isEmpty() && atom.startsWith(itunes, Qt::CaseInsensitive))
            name = atom.mid(itunes.size());
        if (name.isEmpty())
            continue;
        for (const TagLib::String& value : item.toStringList())
            add(fields, name, fromTagLib(value));
    }
}

// TagLib has already turned frame and chunk ids into names such as TITLE and TRACKNUMBER, so no
// table is needed here.
void takeProperties(const TagLib::PropertyMap& properties, TagFields& fields)
{
    for (const auto& [key, values] : properties) {
        for (const TagLib::String& value : values)
            add(fields, fromTagLib(key), fromTagLib(value));
    }
}
} // namespace

TagFields readOtherTags(const QString& path, bool* hasPicture)
{
    TagFields fields;
    bool picture = false;
    // Asked before TagLib opens the path, since opening a pipe that nobody writes to would block.
    if (!isRegularFile(path))
        return fields;
    const QByteArray name = pathBytes(path);
    // No audio properties: only the tags are wanted.
    switch (audioContainerOf(path)) {
    case AudioContainer::Mp4: {
        TagLib::MP4::File file(name.constData(), false);
        if (file.isValid()) {
            takeMp4(file.tag(), fields);
            picture = file.tag() && file.tag()->contains("covr");
        }
        break;
    }
    case AudioContainer::WavPack: {
        TagLib::WavPack::File file(name.constData(), false);
        if (file.isValid()) {
            takeApe(file.APETag(), fields);
            picture = hasApePicture(file.APETag());
        }
        break;
    }
    case AudioContainer::Ape: {
        TagLib::APE::File file(name.constData(), false);
        if (file.isValid()) {
            takeApe(file.APETag(), fields);
            picture = hasApePicture(file.APETag());
        }
        break;
    }
    case AudioContainer::Wav: {
        TagLib::RIFF::WAV::File file(name.constData(), false);
        if (!file.isValid())
            break;
        // TagLib hands out an ID3v2 tag object even when the file has none, so presence is asked
        // first. INFO is read only without ID3v2; taking both would list a title twice.
        if (file.hasID3v2Tag()) {
            takeProperties(file.ID3v2Tag()->properties(), fields);
            picture = !file.ID3v2Tag()->frameList("APIC").isEmpty();
        } else if (file.hasInfoTag())
            takeProperties(file.InfoTag()->properties(), fields);
        break;
    }
    case AudioContainer::Other: {
        // An MP3's APEv2 tag lies behind its frames, where TagLib finds it
        // from the end. Only for a file that starts with a tag or a frame:
        // for anything else TagLib would search the whole file for its start.
        QFile probe;
        if (!openForReading(probe, path))
            break;
        const QByteArray head = probe.read(4);
        probe.close();
        // A frame starts with eleven set bits. 0xff 0xfb passes, as 0xfb & 0xe0 is 0xe0; 0xff 0x1b
        // leaves 0x00 and does not.
        const bool frameFirst =
            head.size() == 4 && quint8(head[0]) == 0xff && (quint8(head[1]) & 0xe0) == 0xe0;
        if (!head.startsWith("ID3") && !frameFirst)
            break;
        TagLib::MPEG::File file(name.constData(), false);
        // An MP3's ID3v2 tag is not taken here, neither its text nor its picture.
        if (file.isValid() && file.hasAPETag()) {
            takeApe(file.APETag(), fields);
            picture = hasApePicture(file.APETag());
        }
        break;
    }
    default:
        break;
    }
    // Each way out of the switch comes here, so an invalid file or another format reports false.
    if (hasPicture)
        *hasPicture = picture;
    return fields;
}

QString tagField(const TagFields& fields, const char* key)
{
    // The lookup is exact and the keys are upper case, so "title" finds nothing where "TITLE"
    // does.
    for (const QString& value : fields.value(QString::fromLatin1(key))) {
        if (!value.trimmed().isEmpty())
            return value.trimmed();
    }
    return {};
}

TagFields apeFields(const TagLib::APE::Tag& tag)
{
    TagFields fields;
    takeApe(&tag, fields);
    return fields;
}
