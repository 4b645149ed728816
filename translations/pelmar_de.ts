<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE">
<context>
    <name>AdapterGroup</name>
    <message>
        <source>USB Adapter</source>
        <translation>USB-Adapter</translation>
    </message>
    <message>
        <source>DMX Open</source>
        <translation>DMX Open</translation>
    </message>
    <message>
        <source>DMX Pro</source>
        <translation>DMX Pro</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>No adapter found: plug one in and press Rescan</source>
        <translation>Kein Adapter gefunden: einen anstecken und Suchen drücken</translation>
    </message>
</context>
<context>
    <name>ChaserPage</name>
    <message>
        <source>Grouping</source>
        <translation>Gruppe</translation>
    </message>
    <message>
        <source>CH -</source>
        <translation>Kanal -</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Dimmer</translation>
    </message>
    <message>
        <source>Delay ms</source>
        <translation>Takt ms</translation>
    </message>
    <message>
        <source>CH %1</source>
        <translation>Kanal %1</translation>
    </message>
</context>
<context>
    <name>DeviceReports</name>
    <message numerus="yes">
        <source>(%n more output failure(s) while the last message was open.)</source>
        <translation>
            <numerusform>(%n weiterer Ausgabefehler, während die letzte Meldung offen war.)</numerusform>
            <numerusform>(%n weitere Ausgabefehler, während die letzte Meldung offen war.)</numerusform>
        </translation>
    </message>
    <message>
        <source>Invalid handle...</source>
        <translation>Ungültiges Handle...</translation>
    </message>
    <message>
        <source>Device not found...</source>
        <translation>Gerät nicht gefunden...</translation>
    </message>
    <message>
        <source>Device not opened...</source>
        <translation>Gerät nicht geöffnet...</translation>
    </message>
    <message>
        <source>General IO error...</source>
        <translation>Allgemeiner E/A-Fehler...</translation>
    </message>
    <message>
        <source>Insufficient resources...</source>
        <translation>Zu wenig Ressourcen...</translation>
    </message>
    <message>
        <source>Invalid parameter...</source>
        <translation>Ungültiger Parameter...</translation>
    </message>
    <message>
        <source>Invalid baud rate...</source>
        <translation>Ungültige Baudrate...</translation>
    </message>
    <message>
        <source>Device not opened for erase...</source>
        <translation>Gerät nicht zum Löschen geöffnet...</translation>
    </message>
    <message>
        <source>Device not opened for write...</source>
        <translation>Gerät nicht zum Schreiben geöffnet...</translation>
    </message>
    <message>
        <source>Failed to write...</source>
        <translation>Schreiben fehlgeschlagen...</translation>
    </message>
    <message>
        <source>EEPROM read failed...</source>
        <translation>EEPROM-Lesen fehlgeschlagen...</translation>
    </message>
    <message>
        <source>EEPROM write failed...</source>
        <translation>EEPROM-Schreiben fehlgeschlagen...</translation>
    </message>
    <message>
        <source>EEPROM erase failed...</source>
        <translation>EEPROM-Löschen fehlgeschlagen...</translation>
    </message>
    <message>
        <source>EEPROM not present...</source>
        <translation>Kein EEPROM vorhanden...</translation>
    </message>
    <message>
        <source>EEPROM not programmed...</source>
        <translation>EEPROM nicht programmiert...</translation>
    </message>
    <message>
        <source>Invalid arguments...</source>
        <translation>Ungültige Argumente...</translation>
    </message>
    <message>
        <source>Other error ...</source>
        <translation>Anderer Fehler ...</translation>
    </message>
    <message>
        <source>Unknown error %1...</source>
        <translation>Unbekannter Fehler %1...</translation>
    </message>
</context>
<context>
    <name>FaderPage</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>All Faders On</source>
        <translation>Alle Fader an</translation>
    </message>
    <message>
        <source>All Faders Off</source>
        <translation>Alle Fader aus</translation>
    </message>
</context>
<context>
    <name>KeyboardAccess</name>
    <message>
        <source>Red level</source>
        <translation>Pegel Rot</translation>
    </message>
    <message>
        <source>Toggle red</source>
        <translation>Rot umschalten</translation>
    </message>
    <message>
        <source>Green level</source>
        <translation>Pegel Grün</translation>
    </message>
    <message>
        <source>Toggle green</source>
        <translation>Grün umschalten</translation>
    </message>
    <message>
        <source>Blue level</source>
        <translation>Pegel Blau</translation>
    </message>
    <message>
        <source>Toggle blue</source>
        <translation>Blau umschalten</translation>
    </message>
    <message>
        <source>Intensity level</source>
        <translation>Pegel Intensität</translation>
    </message>
    <message>
        <source>Toggle intensity</source>
        <translation>Intensität umschalten</translation>
    </message>
</context>
<context>
    <name>LevelControls</name>
    <message>
        <source>TGL</source>
        <translation>UMS</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <source>Warning</source>
        <translation>Warnung</translation>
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
        <source>Confirm</source>
        <translation>Bestätigen</translation>
    </message>
</context>
<context>
    <name>NetworkGroup</name>
    <message>
        <source>Network Output</source>
        <translation>Netzwerkausgabe</translation>
    </message>
    <message>
        <source>Find Nodes</source>
        <translation>Knoten suchen</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Senden</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Schnittstelle</translation>
    </message>
    <message>
        <source>Universe</source>
        <translation>Universum</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Ziel</translation>
    </message>
    <message>
        <source>Priority</source>
        <translation>Priorität</translation>
    </message>
    <message>
        <source>Source name</source>
        <translation>Quellname</translation>
    </message>
    <message>
        <source>net %1, sub-net %2, universe %3</source>
        <translation>Net %1, Sub-Net %2, Universum %3</translation>
    </message>
    <message>
        <source>Any (the system&apos;s route)</source>
        <translation>Beliebig (Route des Systems)</translation>
    </message>
    <message>
        <source>default: multicast group</source>
        <translation>Standard: Multicast-Gruppe</translation>
    </message>
    <message>
        <source>default: broadcast</source>
        <translation>Standard: Broadcast</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>no nodes answered</source>
        <translation>kein Knoten hat geantwortet</translation>
    </message>
</context>
<context>
    <name>OutputStatusBar</name>
    <message>
        <source>Closed</source>
        <translation>Geschlossen</translation>
    </message>
    <message>
        <source>Sending</source>
        <translation>Sendet</translation>
    </message>
    <message>
        <source>Blackout</source>
        <translation>Blackout</translation>
    </message>
    <message>
        <source>Failing</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Adapter lost, waiting for %1</source>
        <translation>Adapter weg, warte auf %1</translation>
    </message>
    <message>
        <source>%1 fps</source>
        <translation>%1 fps</translation>
    </message>
    <message>
        <source>%1 slots</source>
        <translation>%1 Slots</translation>
    </message>
    <message>
        <source>break %1 ms, MAB %2 ms</source>
        <translation>Break %1 ms, MAB %2 ms</translation>
    </message>
    <message>
        <source>%1 failed</source>
        <translation>%1 fehlgeschlagen</translation>
    </message>
    <message>
        <source>interval %1 ms &gt; 1 s</source>
        <translation>Intervall %1 ms &gt; 1 s</translation>
    </message>
    <message>
        <source>DMX512-A allows at most 1 s from break to break; many fixtures blank or hold their last levels when frames come less often.</source>
        <translation>DMX512-A erlaubt höchstens 1 s von Break zu Break; viele Geräte werden dunkel oder halten ihre letzten Werte, wenn Frames seltener kommen.</translation>
    </message>
    <message>
        <source>start code %1</source>
        <translation>Startcode %1</translation>
    </message>
    <message>
        <source>Start code %1 (%2): dimmers and ordinary fixtures ignore these frames; only start code 0 carries levels.</source>
        <translation>Startcode %1 (%2): Dimmer und gewöhnliche Geräte übergehen diese Frames; nur Startcode 0 trägt Werte.</translation>
    </message>
    <message>
        <source>text packet</source>
        <translation>Textpaket</translation>
    </message>
    <message>
        <source>RDM</source>
        <translation>RDM</translation>
    </message>
    <message>
        <source>system information packet</source>
        <translation>Systeminformationspaket</translation>
    </message>
    <message>
        <source>alternate start code</source>
        <translation>alternativer Startcode</translation>
    </message>
    <message>
        <source>padded to 24 channels</source>
        <translation>auf 24 Kanäle aufgefüllt</translation>
    </message>
    <message>
        <source>A &quot;DMX Pro&quot; adapter takes no fewer than 24 channels: frames limited to %1 channels go out padded with zero levels up to 24.</source>
        <translation>Ein „DMX Pro“-Adapter nimmt nicht weniger als 24 Kanäle: auf %1 Kanäle begrenzte Frames gehen mit Nullwerten auf 24 aufgefüllt hinaus.</translation>
    </message>
    <message>
        <source>frame longer than the interval</source>
        <translation>Frame länger als das Intervall</translation>
    </message>
    <message>
        <source>A frame of %1 slots needs longer on the line than the frame interval; frames go out as soon as the line is free, less often than set.</source>
        <translation>Ein Frame von %1 Slots braucht auf der Leitung länger als das Frame-Intervall; die Frames gehen hinaus, sobald die Leitung frei ist, seltener als eingestellt.</translation>
    </message>
</context>
<context>
    <name>RgbPage</name>
    <message>
        <source>RGB</source>
        <translation>RGB</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rot</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Grün</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Blau</translation>
    </message>
    <message>
        <source>Single</source>
        <translation>Einzeln</translation>
    </message>
    <message>
        <source>Intensity</source>
        <translation>Dimmer</translation>
    </message>
</context>
<context>
    <name>SettingsPanel</name>
    <message>
        <source>Channel</source>
        <translation>Kanal</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Ende</translation>
    </message>
    <message>
        <source>Frame</source>
        <translation>Frame</translation>
    </message>
    <message>
        <source>Delay ms</source>
        <translation>Takt ms</translation>
    </message>
    <message>
        <source>Start Code</source>
        <translation>Startcode</translation>
    </message>
    <message>
        <source>Limit Length</source>
        <translation>Nur bis Ende</translation>
    </message>
    <message>
        <source>Display Format</source>
        <translation>Anzeige</translation>
    </message>
    <message>
        <source>Decimal</source>
        <translation>Dezimal</translation>
    </message>
    <message>
        <source>Hex</source>
        <translation>Hex</translation>
    </message>
    <message>
        <source>Percent</source>
        <translation>Prozent</translation>
    </message>
    <message>
        <source>Defaults</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>This will reset all settings to their defaults.  Proceed?</source>
        <translation>Damit werden alle Einstellungen auf ihre Standardwerte zurückgesetzt.  Fortfahren?</translation>
    </message>
</context>
<context>
    <name>TfmAbout</name>
    <message>
        <source>Pelmar is licensed under the Apache License, Version 2.0.</source>
        <translation>Pelmar steht unter der Apache License, Version 2.0.</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Made by the Vestrand lighting lab</source>
        <translation>Aus dem Vestrand-Lichtlabor</translation>
    </message>
    <message>
        <source>Program Name</source>
        <translation>Programmname</translation>
    </message>
    <message>
        <source>Program Version</source>
        <translation>Programmversion</translation>
    </message>
    <message>
        <source>Copyright © Vestrand</source>
        <translation>Copyright © Vestrand</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Version %1</source>
        <translation>Version %1</translation>
    </message>
</context>
<context>
    <name>TfmMain</name>
    <message>
        <source>Pelmar Test Source</source>
        <translation>Pelmar Testquelle</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Fwd</source>
        <translation>Vor</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Zurück</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Rescan</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>About</source>
        <translation>Info</translation>
    </message>
    <message>
        <source>Universe Data</source>
        <translation>Kanaldaten</translation>
    </message>
    <message>
        <source>DMX Open</source>
        <translation>DMX Open</translation>
    </message>
    <message>
        <source>DMX Pro</source>
        <translation>DMX Pro</translation>
    </message>
    <message>
        <source>View Channels</source>
        <translation>Kanalansicht</translation>
    </message>
    <message>
        <source>RGB / Single</source>
        <translation>RGB / Einzeln</translation>
    </message>
    <message>
        <source>Chaser</source>
        <translation>Lauflicht</translation>
    </message>
    <message>
        <source>Faders</source>
        <translation>Fader</translation>
    </message>
    <message>
        <source>Blackout</source>
        <translation>Blackout</translation>
    </message>
    <message>
        <source>Blackout (Ctrl+B): every channel at 0 while on; the pages keep their levels</source>
        <translation>Blackout (Strg+B): alle Kanäle auf 0, solange er an ist; die Seiten behalten ihre Werte</translation>
    </message>
    <message>
        <source>levels of this page are being sent</source>
        <translation>die Werte dieser Seite werden gesendet</translation>
    </message>
    <message>
        <source>Reopen after unplug</source>
        <translation>Nach Abziehen neu öffnen</translation>
    </message>
    <message>
        <source>Open a USB adapter that was pulled out while sending again when it is back</source>
        <translation>Einen beim Senden abgezogenen USB-Adapter wieder öffnen, sobald er zurück ist</translation>
    </message>
    <message>
        <source>Network</source>
        <translation>Netzwerk</translation>
    </message>
    <message>
        <source>sACN and Art-Net output, and the output options</source>
        <translation>Ausgabe über sACN und Art-Net, und die Ausgabeoptionen</translation>
    </message>
    <message>
        <source>Network Output</source>
        <translation>Netzwerkausgabe</translation>
    </message>
</context>
<context>
    <name>TfmUniverseData</name>
    <message>
        <source>Start Code -- Dec</source>
        <translation>Startcode -- dez</translation>
    </message>
    <message>
        <source>Channel ---</source>
        <translation>Kanal ---</translation>
    </message>
    <message>
        <source>--- Dec</source>
        <translation>--- dez</translation>
    </message>
    <message>
        <source>-- Hex</source>
        <translation>-- hex</translation>
    </message>
    <message>
        <source>Frame Size ---</source>
        <translation>Framegröße ---</translation>
    </message>
    <message>
        <source>Start Code %1 Dec</source>
        <translation>Startcode %1 dez</translation>
    </message>
    <message>
        <source>Channel %1</source>
        <translation>Kanal %1</translation>
    </message>
    <message>
        <source>%1 Dec</source>
        <translation>%1 dez</translation>
    </message>
    <message>
        <source>%1 Hex</source>
        <translation>%1 hex</translation>
    </message>
    <message>
        <source>Frame Size %1</source>
        <translation>Framegröße %1</translation>
    </message>
    <message>
        <source>Channel %1: %2, %3, %4%</source>
        <translation>Kanal %1: %2, %3, %4%</translation>
    </message>
    <message>
        <source>Channel Data</source>
        <translation>Kanaldaten</translation>
    </message>
</context>
</TS>
