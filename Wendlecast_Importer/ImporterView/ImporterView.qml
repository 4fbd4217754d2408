import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// The whole content of the window: the header, a divider, and the screen of
// the model's current stage. The screens keep nothing of their own; they
// draw from the one model created here and call one operation per button.
Item {
    id: view

    // Set once the first reading has been asked for.
    property bool started: false
    readonly property bool shown: Window.window !== null && Window.window.visible

    ImporterModel {
        id: importerModel
        objectName: "importerModel"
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
        }

        Divider {
            Layout.fillWidth: true
        }

        // The stage dispatch. Each screen is made with the model it draws
        // from; a stage that stays does not rebuild its screen.
        Loader {
            id: content
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true

            function showStage() {
                let screen
                switch (importerModel.stage) {
                case ImporterModel.Reading: screen = ["ReadingScreen.qml", "reading"]; break
                case ImporterModel.NeedsDiskAccess: screen = ["AccessScreen.qml", "access"]; break
                case ImporterModel.List: screen = ["PeopleList.qml", "list"]; break
                case ImporterModel.Saving: screen = ["SavingScreen.qml", "saving"]; break
                case ImporterModel.Saved: screen = ["SavedScreen.qml", "saved"]; break
                case ImporterModel.Failed: screen = ["FailedScreen.qml", "failed"]; break
                default: source = ""; return
                }
                if (item === null || item.objectName !== screen[1])
                    setSource(screen[0], { objectName: screen[1], importer: importerModel })
            }

            Component.onCompleted: showStage()
        }
    }

    Connections {
        target: importerModel
        function onStageChanged() { content.showStage() }
    }
}
