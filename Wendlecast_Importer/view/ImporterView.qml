import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// The whole content of the window: the header, a divider, and the screen of
// the model's current stage. The screens keep nothing of their own; they
// draw from the one model created here and call one operation per button.
Item {
    id: view

    // The window's one model, for the shell to ask what the window is doing.
    readonly property ImporterModel importer: importerModel

    // Set once the first reading has been asked for.
    property bool started: false
    readonly property bool shown: Window.window !== null && Window.window.visible

    ImporterModel {
        id: importerModel
        objectName: "importerModel"
    }

    ListChoice {
        id: listChoice
    }

    // The first reading starts once the window is up, from the event loop
    // rather than from inside the show, so the first frame is the reading
    // screen whatever the reading does.
    Timer {
        interval: 0
        running: view.shown && !view.started
        onTriggered: {
            view.started = true
            importerModel.read()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            objectName: "header"
            Layout.fillWidth: true
            Layout.margins: 24
            spacing: 6

            Label {
                Layout.fillWidth: true
                text: qsTr("Bring your people to Wendlecast")
                wrapMode: Text.Wrap
                font: Style.title2Semibold
            }

            Label {
                objectName: "intro"
                Layout.fillWidth: true
                text: qsTr("Everyone you named in Photos → People & Pets, with every photo Photos found them in. Nothing in Photos changes.")
                wrapMode: Text.Wrap
                font: Style.body
                color: Style.secondary(palette)
            }

            // Which library the list is of: a name the user gave a folder,
            // so never markup.
            Label {
                objectName: "libraryName"
                Layout.fillWidth: true
                text: qsTr("Library: %1").arg(importerModel.libraryName)
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                font: Style.body
                color: Style.secondary(palette)
            }
        }

        Divider {
            Layout.fillWidth: true
        }

        // The screen of the model's stage.
        StageArea {
            id: content
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true
            importer: importerModel
            choice: listChoice
        }
    }

    // Opening another library reads it afresh, which replaces the list and
    // with it the user's ticks and names: they are asked first.
    function openLibrary(library) {
        if (importerModel.stage === ImporterModel.Saving)
            return
        // The stages from which the user can still go back to the list.
        const listKept = importerModel.stage === ImporterModel.List
                || importerModel.stage === ImporterModel.Saved
                || importerModel.stage === ImporterModel.SaveFailed
        if (listKept && importerModel.hasEdits()) {
            openQuestion.library = library
            openQuestion.libraryName = importerModel.libraryNameOf(library)
            openQuestion.open()
        } else {
            importerModel.openLibrary(library)
        }
    }

    function chooseLibrary() {
        const chosen = importerModel.chooseLibrary()
        if (chosen !== "")
            view.openLibrary(chosen)
    }

    Shortcut {
        sequences: ["Ctrl+O"]
        enabled: importerModel.stage !== ImporterModel.Saving
        onActivated: view.chooseLibrary()
    }

    OpenLibraryQuestion {
        id: openQuestion
        onOpenChosen: (library) => importerModel.openLibrary(library)
    }

    // A library dropped on the window opens; anything else is turned away
    // with a word of why, and nothing is taken while a save runs.
    DropArea {
        id: drop
        objectName: "libraryDrop"
        anchors.fill: parent
        enabled: importerModel.stage !== ImporterModel.Saving
        keys: ["text/uri-list"]
        onDropped: (event) => {
            const library = event.urls.length === 1 ? importerModel.libraryOf(event.urls[0]) : ""
            if (library === "") {
                dropNote.show()
                return
            }
            event.accept(Qt.CopyAction)
            view.openLibrary(library)
        }
    }

    Label {
        id: dropNote
        objectName: "dropNote"

        function show() {
            visible = true
            hideNote.restart()
        }

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(implicitWidth, parent.width - 48)
        visible: false
        padding: 10
        text: qsTr("Only a Photos library can be opened here: a folder whose name ends in “.photoslibrary”.")
        wrapMode: Text.Wrap
        font: Style.body
        background: Rectangle {
            color: palette.toolTipBase
            border.color: palette.mid
            radius: 6
        }
        color: palette.toolTipText

        Timer {
            id: hideNote
            interval: 4000
            onTriggered: dropNote.visible = false
        }
    }
}
