<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AccessScreen</name>
    <message>
        <source>Allow Full Disk Access</source>
        <translation>Festplattenvollzugriff erlauben</translation>
    </message>
    <message>
        <source>macOS keeps the Photos library private. To read the names in it (read only), Wendlecast Importer needs Full Disk Access:</source>
        <translation>macOS schützt die Fotos-Mediathek. Um die Namen darin zu lesen (nur lesend), braucht Wendlecast Importer Festplattenvollzugriff:</translation>
    </message>
    <message>
        <source>1. Click Open Settings.</source>
        <translation>1. Klicke auf „Systemeinstellungen öffnen“.</translation>
    </message>
    <message>
        <source>2. Turn on Wendlecast Importer in the list (or add it with +).</source>
        <translation>2. Aktiviere Wendlecast Importer in der Liste (oder füge es mit + hinzu).</translation>
    </message>
    <message>
        <source>3. If macOS asks, choose Quit &amp; Reopen. Otherwise click Try Again.</source>
        <translation>3. Wenn macOS fragt, wähle „Beenden &amp; erneut öffnen“. Klicke andernfalls auf „Erneut versuchen“.</translation>
    </message>
    <message>
        <source>Open Settings</source>
        <translation>Systemeinstellungen öffnen</translation>
    </message>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>No file manager could open the folder. It&apos;s at “%1”.</source>
        <translation>Kein Dateimanager konnte den Ordner öffnen. Er liegt unter „%1“.</translation>
    </message>
</context>
<context>
    <name>Card</name>
    <message>
        <source>Scroll</source>
        <translation>Blättern</translation>
    </message>
</context>
<context>
    <name>FailedScreen</name>
    <message>
        <source>Try Again</source>
        <translation>Erneut versuchen</translation>
    </message>
    <message>
        <source>Open Library…</source>
        <translation>Mediathek öffnen …</translation>
    </message>
</context>
<context>
    <name>Failure</name>
    <message>
        <source>out of memory</source>
        <translation>zu wenig Arbeitsspeicher</translation>
    </message>
    <message>
        <source>unknown error</source>
        <translation>unbekannter Fehler</translation>
    </message>
</context>
<context>
    <name>FileDialogOpenPanel</name>
    <message>
        <source>“%1” isn&apos;t a Photos library. Choose a folder whose name ends in “.photoslibrary”.</source>
        <translation>„%1“ ist keine Fotos-Mediathek. Wähle einen Ordner, dessen Name auf „.photoslibrary“ endet.</translation>
    </message>
    <message>
        <source>Open Library</source>
        <translation>Mediathek öffnen</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
</context>
<context>
    <name>FileDialogSavePanel</name>
    <message>
        <source>JSON (*.json)</source>
        <translation>JSON-Dateien (*.json)</translation>
    </message>
</context>
<context>
    <name>FileSystem</name>
    <message>
        <source>Filename refers to a directory</source>
        <translation>Der Dateiname bezeichnet einen Ordner</translation>
    </message>
</context>
<context>
    <name>ImporterModel</name>
    <message>
        <source>Choose a Photos library.</source>
        <translation>Wähle eine Fotos-Mediathek.</translation>
    </message>
</context>
<context>
    <name>ImporterView</name>
    <message>
        <source>Bring your people to Wendlecast</source>
        <translation>Bring deine Leute zu Wendlecast</translation>
    </message>
    <message>
        <source>Everyone you named in Photos → People &amp; Pets, with every photo Photos found them in. Nothing in Photos changes.</source>
        <translation>Alle, die du in Fotos → Personen &amp; Haustiere benannt hast, mit jedem Foto, auf dem Fotos sie gefunden hat. In Fotos ändert sich nichts.</translation>
    </message>
    <message>
        <source>Library: %1</source>
        <translation>Mediathek: %1</translation>
    </message>
    <message>
        <source>Only a Photos library can be opened here: a folder whose name ends in “.photoslibrary”.</source>
        <translation>Hier lässt sich nur eine Fotos-Mediathek öffnen: ein Ordner, dessen Name auf „.photoslibrary“ endet.</translation>
    </message>
</context>
<context>
    <name>Main</name>
    <message>
        <source>Wendlecast Importer</source>
        <translation>Wendlecast Importer</translation>
    </message>
</context>
<context>
    <name>OpenLibraryQuestion</name>
    <message>
        <source>Open “%1”?</source>
        <translation>„%1“ öffnen?</translation>
    </message>
    <message>
        <source>The ticks and names you changed in this list are not kept: the other library&apos;s list starts as Photos has it.</source>
        <translation>Die Häkchen und Namen, die du in dieser Liste geändert hast, bleiben nicht erhalten: Die Liste der anderen Mediathek beginnt so, wie Fotos sie kennt.</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <source>Keep List</source>
        <translation>Liste behalten</translation>
    </message>
</context>
<context>
    <name>PeopleList</name>
    <message>
        <source>Unselect All</source>
        <translation>Alle abwählen</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Alle auswählen</translation>
    </message>
    <message>
        <source>Save for iPhone…</source>
        <translation>Für iPhone sichern …</translation>
    </message>
    <message numerus="yes">
        <source>%1 chosen · %Ln photo(s)</source>
        <translation>
            <numerusform>%1 ausgewählt · %Ln Foto</numerusform>
            <numerusform>%1 ausgewählt · %Ln Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>Search</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <source>No people or pets match “%1”.</source>
        <translation>Keine Personen oder Tiere passen zu „%1“.</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <comment>a control&apos;s title and its shortcut</comment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <source>Undo the last change</source>
        <translation>Letzte Änderung rückgängig machen</translation>
    </message>
    <message>
        <source>There are no pets in the list.</source>
        <translation>In der Liste sind keine Haustiere.</translation>
    </message>
    <message>
        <source>There are no people in the list.</source>
        <translation>In der Liste sind keine Personen.</translation>
    </message>
    <message>
        <source>Show Photos</source>
        <translation>Fotos zeigen</translation>
    </message>
    <message numerus="yes">
        <source>%n people and pets match</source>
        <translation>
            <numerusform>%n Person oder Haustier passt</numerusform>
            <numerusform>%n Personen und Haustiere passen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people and pets in the list</source>
        <translation>
            <numerusform>%n Person oder Haustier in der Liste</numerusform>
            <numerusform>%n Personen und Haustiere in der Liste</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PeopleRows</name>
    <message>
        <source>People and pets</source>
        <translation>Personen und Haustiere</translation>
    </message>
    <message>
        <source>Scroll people and pets</source>
        <translation>Durch Personen und Haustiere blättern</translation>
    </message>
</context>
<context>
    <name>PersonRow</name>
    <message>
        <source>Person</source>
        <translation>Person</translation>
    </message>
    <message>
        <source>Cat</source>
        <translation>Katze</translation>
    </message>
    <message>
        <source>Dog</source>
        <translation>Hund</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Anderes Tier</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln Foto</numerusform>
            <numerusform>%Ln Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>Name of %1</source>
        <translation>Name von %1</translation>
    </message>
    <message>
        <source>not ticked</source>
        <translation>nicht angehakt</translation>
    </message>
</context>
<context>
    <name>PhotosDatabase</name>
    <message>
        <source>There&apos;s no Photos library at %1.</source>
        <translation>Unter %1 gibt es keine Fotos-Mediathek.</translation>
    </message>
    <message>
        <source>Wendlecast Importer can&apos;t read the Photos library yet.</source>
        <translation>Wendlecast Importer kann die Fotos-Mediathek noch nicht lesen.</translation>
    </message>
    <message>
        <source>This folder isn&apos;t a complete Photos library: its database is missing.</source>
        <translation>Dieser Ordner ist keine vollständige Fotos-Mediathek: ihre Datenbank fehlt.</translation>
    </message>
    <message>
        <source>This folder isn&apos;t a complete Photos library: a folder stands where its database belongs.</source>
        <translation>Dieser Ordner ist keine vollständige Fotos-Mediathek: Wo ihre Datenbank sein sollte, liegt ein Ordner.</translation>
    </message>
    <message>
        <source>This Photos library&apos;s database is empty. The library may not have been copied completely.</source>
        <translation>Die Datenbank dieser Fotos-Mediathek ist leer. Die Mediathek wurde vielleicht nicht vollständig kopiert.</translation>
    </message>
    <message>
        <source>This library was made by an older version of Photos. Open it once in Photos on a Mac with macOS 10.15 or later, then try again.</source>
        <translation>Diese Mediathek wurde mit einer älteren Version von Fotos erstellt. Öffne sie einmal in Fotos auf einem Mac mit macOS 10.15 oder neuer und versuche es dann erneut.</translation>
    </message>
</context>
<context>
    <name>PhotosPopup</name>
    <message numerus="yes">
        <source>%1 of %Ln photo(s)</source>
        <translation>
            <numerusform>%1 von %Ln Foto</numerusform>
            <numerusform>%1 von %Ln Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln Foto</numerusform>
            <numerusform>%Ln Fotos</numerusform>
        </translation>
    </message>
    <message>
        <source>%1, photo %2, no preview</source>
        <translation>%1, Foto %2, keine Vorschau</translation>
    </message>
    <message>
        <source>%1, photo %2</source>
        <translation>%1, Foto %2</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>PhotosSchema</name>
    <message>
        <source>no %1 table</source>
        <translation>keine Tabelle %1</translation>
    </message>
    <message>
        <source>%1 has a generated column</source>
        <translation>%1 hat eine berechnete Spalte</translation>
    </message>
</context>
<context>
    <name>ReadFlow</name>
    <message>
        <source>No one is named in Photos yet. Name people and pets in Photos → People &amp; Pets, then try again.</source>
        <translation>In Fotos ist noch niemand benannt. Benenne Personen und Haustiere in Fotos → Personen &amp; Haustiere und versuche es dann erneut.</translation>
    </message>
</context>
<context>
    <name>ReadingScreen</name>
    <message>
        <source>Reading People &amp; Pets…</source>
        <translation>Personen &amp; Haustiere werden gelesen …</translation>
    </message>
</context>
<context>
    <name>RowNote</name>
    <message>
        <source>In Photos: %1</source>
        <translation>In Fotos: %1</translation>
    </message>
    <message>
        <source>Shown less in People &amp; Pets</source>
        <translation>In Personen &amp; Haustiere seltener gezeigt</translation>
    </message>
    <message>
        <source>Contains a line break</source>
        <translation>Enthält einen Zeilenumbruch</translation>
    </message>
    <message>
        <source>Contains an invisible character</source>
        <translation>Enthält ein unsichtbares Zeichen</translation>
    </message>
    <message numerus="yes">
        <source>Saved together with %n other row(s) named the same</source>
        <translation>
            <numerusform>Zusammen mit %n weiteren Zeile gleichen Namens gesichert</numerusform>
            <numerusform>Zusammen mit %n weiteren Zeilen gleichen Namens gesichert</numerusform>
        </translation>
    </message>
    <message>
        <source>Favourite in Photos</source>
        <translation>Favorit in Fotos</translation>
    </message>
</context>
<context>
    <name>SaveFailedScreen</name>
    <message>
        <source>Back to List</source>
        <translation>Zurück zur Liste</translation>
    </message>
    <message>
        <source>Save Elsewhere…</source>
        <translation>An anderem Ort sichern …</translation>
    </message>
</context>
<context>
    <name>SaveFlow</name>
    <message>
        <source>Save it in the iCloud Drive folder Wendlecast backs up to — your iPhone picks it up from there.</source>
        <translation>Sichere die Datei im Ordner in iCloud Drive, in den Wendlecast sichert – dein iPhone holt sie dort ab.</translation>
    </message>
    <message>
        <source>Wendlecast Importer needs access to Photos to find the same photos on your iPhone. Turn it on in System Settings → Privacy &amp; Security → Photos, then try again.</source>
        <translation>Wendlecast Importer braucht Zugriff auf Fotos, um dieselben Fotos auf deinem iPhone zu finden. Erlaube ihn unter Systemeinstellungen → Datenschutz &amp; Sicherheit → Fotos und versuche es dann erneut.</translation>
    </message>
    <message>
        <source>None of these photos are in iCloud Photos on this Mac, so the iPhone couldn&apos;t find them. Is iCloud Photos on (Photos → Settings → iCloud)?</source>
        <translation>Keines dieser Fotos ist auf diesem Mac in iCloud-Fotos, deshalb könnte das iPhone sie nicht finden. Ist iCloud-Fotos aktiviert (Fotos → Einstellungen → iCloud)?</translation>
    </message>
    <message>
        <source>Couldn&apos;t save “%1” in “%2”</source>
        <translation>„%1“ konnte nicht in „%2“ gesichert werden</translation>
    </message>
    <message>
        <source>Photos access is turned off on this Mac by its administrator, so Wendlecast Importer can&apos;t find the same photos on your iPhone.</source>
        <translation>Der Zugriff auf Fotos ist auf diesem Mac von seinem Administrator abgeschaltet, deshalb kann Wendlecast Importer dieselben Fotos auf deinem iPhone nicht finden.</translation>
    </message>
    <message>
        <source>There&apos;s no iCloud Drive folder here, so your iPhone won&apos;t find the file by itself. Save it, put it in the Files app on your iPhone (in iCloud Drive or On My iPhone), then choose it in Wendlecast.</source>
        <translation>Hier gibt es keinen Ordner von iCloud Drive, deshalb findet dein iPhone die Datei nicht von selbst. Sichere sie, lege sie auf deinem iPhone in der App „Dateien“ ab (in iCloud Drive oder „Auf meinem iPhone“) und wähle sie dann in Wendlecast.</translation>
    </message>
</context>
<context>
    <name>SavedScreen</name>
    <message>
        <source>Saved for your iPhone</source>
        <translation>Für dein iPhone gesichert</translation>
    </message>
    <message>
        <source>On your iPhone, open Wendlecast.</source>
        <translation>Öffne Wendlecast auf deinem iPhone.</translation>
    </message>
    <message>
        <source>If it backs up to this folder in iCloud Drive, the names come in by themselves. If not: Settings → Restore from a backup file → choose “%1”.</source>
        <translation>Wenn die App in diesen Ordner in iCloud Drive sichert, kommen die Namen von selbst an. Wenn nicht: Einstellungen → Aus Sicherungsdatei wiederherstellen → „%1“ wählen.</translation>
    </message>
    <message>
        <source>Start Over</source>
        <translation>Neu beginnen</translation>
    </message>
    <message numerus="yes">
        <source>%n people and pets</source>
        <translation>
            <numerusform>%n Person oder Haustier</numerusform>
            <numerusform>%n Personen und Haustiere</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln Foto</numerusform>
            <numerusform>%Ln Fotos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s) aren&apos;t in iCloud Photos, so they stay out.</source>
        <translation>
            <numerusform>%Ln Foto ist nicht in iCloud-Fotos und bleibt deshalb außen vor.</numerusform>
            <numerusform>%Ln Fotos sind nicht in iCloud-Fotos und bleiben deshalb außen vor.</numerusform>
        </translation>
    </message>
    <message>
        <source>No file manager could show the file. It&apos;s in the folder “%1”.</source>
        <translation>Kein Dateimanager konnte die Datei zeigen. Sie liegt im Ordner „%1“.</translation>
    </message>
    <message>
        <source>Back to List</source>
        <translation>Zurück zur Liste</translation>
    </message>
</context>
<context>
    <name>SavingScreen</name>
    <message>
        <source>Matching photos with iCloud Photos…</source>
        <translation>Fotos werden mit iCloud-Fotos abgeglichen …</translation>
    </message>
</context>
<context>
    <name>SqliteConnection</name>
    <message>
        <source>%1 is not a regular file</source>
        <translation>%1 ist keine gewöhnliche Datei</translation>
    </message>
    <message>
        <source>empty database file</source>
        <translation>leere Datenbankdatei</translation>
    </message>
    <message>
        <source>can&apos;t open</source>
        <translation>lässt sich nicht öffnen</translation>
    </message>
    <message>
        <source>a value is larger than %1 MB</source>
        <translation>ein Wert ist größer als %1 MB</translation>
    </message>
</context>
<context>
    <name>SqliteError</name>
    <message>
        <source>The Photos library couldn&apos;t be read (%1).</source>
        <translation>Die Fotos-Mediathek konnte nicht gelesen werden (%1).</translation>
    </message>
</context>
<context>
    <name>StopSavingQuestion</name>
    <message>
        <source>Stop saving and quit?</source>
        <translation>Sichern abbrechen und beenden?</translation>
    </message>
    <message>
        <source>The file isn&apos;t written yet. If you quit now, nothing is saved, and a file saved there before stays as it was.</source>
        <translation>Die Datei ist noch nicht geschrieben. Wenn du jetzt beendest, wird nichts gesichert, und eine dort früher gesicherte Datei bleibt, wie sie war.</translation>
    </message>
    <message>
        <source>Quit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Keep Saving</source>
        <translation>Weiter sichern</translation>
    </message>
</context>
<context>
    <name>ViewMenuButton</name>
    <message>
        <source>Most photos</source>
        <translation>Meiste Fotos</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Favourites first</source>
        <translation>Favoriten zuerst</translation>
    </message>
    <message>
        <source>Everyone</source>
        <translation>Alle</translation>
    </message>
    <message>
        <source>People</source>
        <translation>Personen</translation>
    </message>
    <message>
        <source>Pets</source>
        <translation>Haustiere</translation>
    </message>
    <message>
        <source>Order and show: %1</source>
        <translation>Ordnen und zeigen: %1</translation>
    </message>
</context>
<context>
    <name>WendlecastFile</name>
    <message>
        <source>The date of the export can&apos;t be written.</source>
        <translation>Das Datum der Datei lässt sich nicht schreiben.</translation>
    </message>
</context>
<context>
    <name>Workspace</name>
    <message>
        <source>Show in Finder</source>
        <translation>Im Finder zeigen</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Im Ordner zeigen</translation>
    </message>
</context>
</TS>
