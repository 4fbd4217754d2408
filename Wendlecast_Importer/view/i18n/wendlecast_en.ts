<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>PeopleList</name>
    <message numerus="yes">
        <source>%1 chosen · %Ln photo(s)</source>
        <translation>
            <numerusform>%1 chosen · %Ln photo</numerusform>
            <numerusform>%1 chosen · %Ln photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people and pets match</source>
        <translation>
            <numerusform>%n person or pet matches</numerusform>
            <numerusform>%n people and pets match</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n people and pets in the list</source>
        <translation>
            <numerusform>%n person or pet in the list</numerusform>
            <numerusform>%n people and pets in the list</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PersonRow</name>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln photo</numerusform>
            <numerusform>%Ln photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>PhotosPopup</name>
    <message numerus="yes">
        <source>%1 of %Ln photo(s)</source>
        <translation>
            <numerusform>%1 of %Ln photo</numerusform>
            <numerusform>%1 of %Ln photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln photo</numerusform>
            <numerusform>%Ln photos</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>RowNote</name>
    <message numerus="yes">
        <source>Saved together with %n other row(s) named the same</source>
        <translation>
            <numerusform>Saved together with %n other row named the same</numerusform>
            <numerusform>Saved together with %n other rows named the same</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SavedScreen</name>
    <message numerus="yes">
        <source>%n people and pets</source>
        <translation>
            <numerusform>%n person or pet</numerusform>
            <numerusform>%n people and pets</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s)</source>
        <translation>
            <numerusform>%Ln photo</numerusform>
            <numerusform>%Ln photos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%Ln photo(s) aren&apos;t in iCloud Photos, so they stay out.</source>
        <translation>
            <numerusform>%Ln photo isn&apos;t in iCloud Photos, so it stays out.</numerusform>
            <numerusform>%Ln photos aren&apos;t in iCloud Photos, so they stay out.</numerusform>
        </translation>
    </message>
</context>
</TS>
