<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>def</name>
    <message>
        <source>The slicing engine folder %1 is missing.</source>
        <translation>Der Ordner des Slicing-Programms %1 fehlt.</translation>
    </message>
    <message>
        <source>The slicing engine %1 cannot be started: it is missing or not executable.</source>
        <translation>Das Slicing-Programm %1 lässt sich nicht starten: Es fehlt oder ist nicht ausführbar.</translation>
    </message>
    <message>
        <source>The slicing settings file %1 cannot be read.</source>
        <translation>Die Slicing-Einstellungsdatei %1 ist nicht lesbar.</translation>
    </message>
    <message>
        <source>The slicing engine crashed.</source>
        <translation>Das Slicing-Programm ist abgestürzt.</translation>
    </message>
    <message>
        <source>The slicing engine ended with an error.</source>
        <translation>Das Slicing-Programm wurde mit einem Fehler beendet.</translation>
    </message>
    <message>
        <source>The models lie outside the machine's build volume, so the slicing engine refused them.</source>
        <translation>Die Modelle liegen außerhalb des Bauraums der Maschine, darum hat das Slicing-Programm sie abgelehnt.</translation>
    </message>
    <message>
        <source>The folder %1 cannot be written to. Choose another folder.</source>
        <translation>In den Ordner %1 kann nicht geschrieben werden. Wählen Sie einen anderen Ordner.</translation>
    </message>
    <message>
        <source>The temporary files could not be written in %1.</source>
        <translation>Die temporären Dateien konnten in %1 nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The print file %1 could not be written.</source>
        <translation>Die Druckdatei %1 konnte nicht geschrieben werden.</translation>
    </message>
    <message>
        <source>The models leave nothing to print above the build plate, so no print file was written.</source>
        <translation>Die Modelle lassen über der Bauplatte nichts zu drucken, darum wurde keine Druckdatei geschrieben.</translation>
    </message>
    <message>
        <source>The name %1 is no text that the printer can store. Rename the file and load it again before printing.</source>
        <translation>Der Name %1 ist kein Text, den der Drucker speichern kann. Benennen Sie die Datei um und laden Sie sie erneut, bevor Sie drucken.</translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the models begins above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation>Der Druck würde in der Luft beginnen: Ein Teil der Modelle beginnt über der Bauplatte, ohne etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben.</translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the supports begins above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation>Der Druck würde in der Luft beginnen: Ein Teil der Stützen beginnt über der Bauplatte, ohne etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben.</translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the model "%1" begins %2 mm above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation>Der Druck würde in der Luft beginnen: Ein Teil des Modells „%1“ beginnt %2 mm über der Bauplatte, ohne etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben.</translation>
    </message>
    <message>
        <source>The print would begin in the air: a part of the supports begins %1 mm above the build plate with nothing under it to print on, so no print file was written.</source>
        <translation>Der Druck würde in der Luft beginnen: Ein Teil der Stützen beginnt %1 mm über der Bauplatte, ohne etwas darunter, worauf er gedruckt werden kann; darum wurde keine Druckdatei geschrieben.</translation>
    </message>
    <message>
        <source>Something went wrong during slicing!</source>
        <translation>Beim Slicen ist etwas schiefgegangen!</translation>
    </message>
    <message>
        <source>The printing file is out of the print range, the printer cannot print it. </source>
        <translation>Die Druckdatei liegt außerhalb des Druckbereichs, der Drucker kann sie nicht drucken. </translation>
    </message>
    <message>
        <source>Meters</source>
        <translation>Meter</translation>
    </message>
    <message>
        <source>Plane Z</source>
        <translation>Ebene Z</translation>
    </message>
    <message>
        <source>Plane Y</source>
        <translation>Ebene Y</translation>
    </message>
    <message>
        <source>Plane X</source>
        <translation>Ebene X</translation>
    </message>
    <message>
        <source>Draw With Mouse</source>
        <translation>Mit der Maus zeichnen</translation>
    </message>
    <message>
        <source>Back View</source>
        <translation>Rückansicht</translation>
    </message>
    <message>
        <source>Front View</source>
        <translation>Vorderansicht</translation>
    </message>
    <message>
        <source>Right View</source>
        <translation>Rechte Ansicht</translation>
    </message>
    <message>
        <source>Left View</source>
        <translation>Linke Ansicht</translation>
    </message>
    <message>
        <source>Bottom View</source>
        <translation>Untersicht</translation>
    </message>
    <message>
        <source>Top View</source>
        <translation>Draufsicht</translation>
    </message>
    <message>
        <source>Uniform Scaling</source>
        <translation>Gleichmäßig skalieren</translation>
    </message>
    <message>
        <source>Surface to Platform</source>
        <translation>Fläche auf die Plattform</translation>
    </message>
    <message>
        <source>No Models Selected, Select a Model to Edit It.</source>
        <translation>Kein Modell ausgewählt. Wählen Sie ein Modell, um es zu bearbeiten.</translation>
    </message>
    <message>
        <source>Keep parts in place</source>
        <translation>Teile an ihrer Stelle lassen</translation>
    </message>
    <message>
        <source>Use Left Extruder</source>
        <translation>Linken Extruder verwenden</translation>
    </message>
    <message>
        <source>Use Right Extruder</source>
        <translation>Rechten Extruder verwenden</translation>
    </message>
    <message>
        <source>Start Cut</source>
        <translation>Schnitt starten</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Zentrieren</translation>
    </message>
    <message>
        <source>On Platform</source>
        <translation>Auf die Plattform</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Zurücksetzen</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Schneiden</translation>
    </message>
    <message>
        <source>Scale</source>
        <translation>Skalieren</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Drehen</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Verschieben</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Ansicht</translation>
    </message>
    <message>
        <source>Set View</source>
        <translation>Ansicht festlegen</translation>
    </message>
    <message>
        <source>Set Extruder</source>
        <translation>Extruder festlegen</translation>
    </message>
    <message>
        <source>Set Cut Plane</source>
        <translation>Schnittebene festlegen</translation>
    </message>
    <message>
        <source>Set Dimensions</source>
        <translation>Abmessungen festlegen</translation>
    </message>
    <message>
        <source>Set Rotation</source>
        <translation>Drehung festlegen</translation>
    </message>
    <message>
        <source>Set Position</source>
        <translation>Position festlegen</translation>
    </message>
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
        <source>Save Configuration</source>
        <translation>Konfiguration speichern</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Sprache</translation>
    </message>
    <message>
        <source>Font Size</source>
        <translation>Schriftgröße</translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Klein</translation>
    </message>
    <message>
        <source>Middle</source>
        <translation>Mittel</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Groß</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Ja</translation>
    </message>
    <message>
        <source>No</source>
        <translation>Nein</translation>
    </message>
    <message>
        <source>Check for Updates after start up</source>
        <translation>Nach dem Start nach Updates suchen</translation>
    </message>
    <message>
        <source>Auto layout newly-imported model</source>
        <translation>Neu importierte Modelle automatisch anordnen</translation>
    </message>
    <message>
        <source>Preferred Extruder</source>
        <translation>Bevorzugter Extruder</translation>
    </message>
    <message>
        <source>Right Extruder</source>
        <translation>Rechter Extruder</translation>
    </message>
    <message>
        <source>Left Extruder</source>
        <translation>Linker Extruder</translation>
    </message>
    <message>
        <source>Printing Window Type</source>
        <translation>Art des Druckfensters</translation>
    </message>
    <message>
        <source>Basic Mode</source>
        <translation>Basismodus</translation>
    </message>
    <message>
        <source>Expert Mode</source>
        <translation>Expertenmodus</translation>
    </message>
    <message>
        <source>Set Overhang Threshold</source>
        <translation>Überhangwinkel festlegen</translation>
    </message>
    <message>
        <source>Overhang Threshold</source>
        <translation>Überhangwinkel</translation>
    </message>
    <message>
        <source>Auto Layout All</source>
        <translation>Alle automatisch anordnen</translation>
    </message>
    <message>
        <source>Space Between Models</source>
        <translation>Abstand zwischen Modellen</translation>
    </message>
    <message>
        <source>Bits</source>
        <translation>Bit</translation>
    </message>
    <message>
        <source>Change Logs</source>
        <translation>Änderungsprotokolle</translation>
    </message>
    <message>
        <source>Don't show this message again</source>
        <translation>Diese Meldung nicht mehr anzeigen</translation>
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
<context>
    <name>cut</name>
    <message>
        <source>Position</source>
        <translation>Position</translation>
    </message>
    <message>
        <source>Direction</source>
        <translation>Richtung</translation>
    </message>
</context>
</TS>
