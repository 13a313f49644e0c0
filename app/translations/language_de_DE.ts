<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>def</name>
    <message>
        <source>Error</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
    </message>
    <message>
        <source>&amp;File</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Edit</source>
        <translation>&amp;Bearbeiten</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Einstellungen</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Drucken</translation>
    </message>
    <message>
        <source>Estimated Material</source>
        <translation>Geschätztes Material</translation>
    </message>
    <message>
        <source>Out of memory!</source>
        <translation>Nicht genug Speicher!</translation>
    </message>
    <message>
        <source>Unknown error!</source>
        <translation>Unbekannter Fehler!</translation>
    </message>
    <message>
        <source>PLA</source>
        <translation>PLA</translation>
    </message>
    <message>
        <source>Flexible Filament</source>
        <translation>Flexibles Filament</translation>
    </message>
    <message>
        <source>Conductive PLA</source>
        <translation>Leitfähiges PLA</translation>
    </message>
</context>
<context>
    <name>gcode</name>
    <message>
        <source>Print</source>
        <translation>Druck starten</translation>
    </message>
</context>
<context>
    <name>url</name>
    <message>
        <source>&lt;a href="http://www.tornvale.com"&gt;www.tornvale.com</source>
        <translation>&lt;a href="http://www.tornvale.de"&gt;www.tornvale.de</translation>
    </message>
</context>
</TS>
