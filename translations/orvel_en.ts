<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- English plural forms only: the texts themselves are the source. -->
<TS version="2.1" language="en">
<context>
    <name>LyricsPublisher</name>
    <message numerus="yes">
        <source>%n year(s)</source>
        <translation>
            <numerusform>%n year</numerusform>
            <numerusform>%n years</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n day(s)</source>
        <translation>
            <numerusform>%n day</numerusform>
            <numerusform>%n days</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n hour(s)</source>
        <translation>
            <numerusform>%n hour</numerusform>
            <numerusform>%n hours</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n minute(s)</source>
        <translation>
            <numerusform>%n minute</numerusform>
            <numerusform>%n minutes</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PublishDialog</name>
    <message numerus="yes">
        <source>%n second(s)</source>
        <translation>
            <numerusform>%n second</numerusform>
            <numerusform>%n seconds</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LyricsSearchDialog</name>
    <message numerus="yes">
        <source>%n found</source>
        <translation>
            <numerusform>%n found</numerusform>
            <numerusform>%n found</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>FolderChooserDialog</name>
    <message numerus="yes">
        <source>%1 Here: over %n tracks in %2 folders.</source>
        <translation>
            <numerusform>%1 Here: over %n track in %2 folders.</numerusform>
            <numerusform>%1 Here: over %n tracks in %2 folders.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 Here: %n tracks in %2 folders.</source>
        <translation>
            <numerusform>%1 Here: %n track in %2 folders.</numerusform>
            <numerusform>%1 Here: %n tracks in %2 folders.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>LibraryWindow</name>
    <message numerus="yes">
        <source>Library: %Ln tracks</source>
        <translation>
            <numerusform>Library: %Ln track</numerusform>
            <numerusform>Library: %Ln tracks</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>ShareListensDialog</name>
    <message numerus="yes">
        <source>%n listen(s) waiting to be sent</source>
        <translation>
            <numerusform>%n listen waiting to be sent</numerusform>
            <numerusform>%n listens waiting to be sent</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n refused by the server, kept aside</source>
        <translation>
            <numerusform>%n refused by the server, kept aside</numerusform>
            <numerusform>%n refused by the server, kept aside</numerusform>
        </translation>
    </message>
</context>
</TS>
