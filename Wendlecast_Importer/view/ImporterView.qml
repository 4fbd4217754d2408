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

        // The stage dispatch. Each screen is made with the model it draws
        // from; a stage that stays does not rebuild its screen. The list's
        // rows take longer than a frame to make, so the list is made behind
        // the screen shown, a little in every frame, and replaces it once
        // complete; every other screen replaces the one shown at once. The
        // screen left goes once its successor has been drawn: taking a list
        // apart takes a while too, and is not added to the frame that shows
        // what follows it.
        Item {
            id: content
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true

            // The screen shown. While a list is made behind it, the screen
            // shown is leaving, and takes no input.
            readonly property Item item: front.item as Item
            property Loader front: first
            property Loader back: second
            // The screen being made behind, if any.
            property string coming: ""

            function showStage() {
                let screen
                switch (importerModel.stage) {
                case ImporterModel.Reading: screen = ["ReadingScreen.qml", "reading"]; break
                case ImporterModel.NeedsDiskAccess: screen = ["AccessScreen.qml", "access"]; break
                case ImporterModel.List: screen = ["PeopleList.qml", "list"]; break
                case ImporterModel.Saving: screen = ["SavingScreen.qml", "saving"]; break
                case ImporterModel.Saved: screen = ["SavedScreen.qml", "saved"]; break
                case ImporterModel.Failed: screen = ["FailedScreen.qml", "failed"]; break
                case ImporterModel.SaveFailed: screen = ["SaveFailedScreen.qml", "saveFailed"]; break
                default: screen = ["", ""]; break
                }
                const shown = front.item !== null && front.item.objectName === screen[1]
                if (screen[1] === coming && !shown)
                    return
                coming = ""
                dropBack()
                if (shown)
                    return
                const properties = { objectName: screen[1], importer: importerModel }
                if (screen[1] === "list")
                    properties.choice = listChoice
                if (screen[0] === "") {
                    front.source = ""
                } else if (front.item === null) {
                    front.asynchronous = false
                    front.setSource(screen[0], properties)
                    focusFront()
                } else if (screen[1] === "list") {
                    coming = screen[1]
                    back.asynchronous = true
                    back.setSource(screen[0], properties)
                } else {
                    back.asynchronous = false
                    back.setSource(screen[0], properties)
                    bringBack()
                }
            }

            // The list made behind comes to the front once its rows are made.
            function showList() {
                const made = back.item as PeopleList
                if (coming === "" || made === null || !made.ready)
                    return
                coming = ""
                bringBack()
            }

            function bringBack() {
                const leaving = front
                front = back
                back = leaving
                framesSinceLeft = 0
                focusFront()
            }

            // Focus goes to the new screen's first control, so that a screen
            // reader says where the user is now rather than only the
            // window's name; its ring shows a keyboard user the same. Every
            // screen names its first control.
            function focusFront() {
                const first = front.item === null ? null
                                                  : front.item.firstControl as Item // qmllint disable type
                if (first !== null)
                    first.forceActiveFocus(Qt.TabFocusReason)
            }

            function dropBack() {
                back.source = ""
                framesSinceLeft = -1
            }

            // Frames drawn since the screen shown changed; -1 once the
            // screen it replaced is gone.
            property int framesSinceLeft: -1
            FrameAnimation {
                running: content.framesSinceLeft >= 0
                onTriggered: {
                    // The first frame is the one that shows the new screen.
                    if (++content.framesSinceLeft >= 2 && content.coming === "")
                        content.dropBack()
                }
            }

            Loader {
                id: first
                anchors.fill: parent
                visible: content.front === first
                // A screen on its way out takes no input: a second click or
                // Return meant for it would land on whatever replaced it.
                enabled: visible && content.coming === ""
                onLoaded: if (content.back === first) content.showList()
            }

            Loader {
                id: second
                anchors.fill: parent
                visible: content.front === second
                // A screen on its way out takes no input: a second click or
                // Return meant for it would land on whatever replaced it.
                enabled: visible && content.coming === ""
                onLoaded: if (content.back === second) content.showList()
            }

            // The list says when its rows are made.
            Connections {
                target: content.back.item
                ignoreUnknownSignals: true
                function onReadyChanged() { content.showList() }
            }

            Component.onCompleted: showStage()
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

    Connections {
        target: importerModel
        function onStageChanged() { content.showStage() }
    }
}
