import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Wendlecast.Core

// The whole content of the window: the header, a divider, and the screen of
// the model's current stage. The screens keep nothing of their own; they
// draw from the one model created here and call one operation per button.
Item {
    id: view

    readonly property ImporterModel importer: model
    // Set once the first reading has been asked for.
    property bool started: false
    readonly property bool shown: Window.window !== null && Window.window.visible

    function startOnce() {
        if (shown && !started) {
            started = true
            Qt.callLater(() => model.read())
        }
    }

    onShownChanged: startOnce()
    Component.onCompleted: startOnce()

    ImporterModel {
        id: model
        objectName: "importerModel"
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

        // The stage dispatch.
        Loader {
            id: content
            objectName: "content"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: {
                switch (model.stage) {
                case ImporterModel.Reading: return readingScreen
                case ImporterModel.NeedsDiskAccess: return accessScreen
                case ImporterModel.List: return listScreen
                case ImporterModel.Saving: return savingScreen
                case ImporterModel.Saved: return savedScreen
                case ImporterModel.Failed: return failedScreen
                }
                return null
            }
        }
    }

    Component {
        id: readingScreen
        ReadingScreen { objectName: "reading" }
    }

    Component {
        id: accessScreen
        AccessScreen { objectName: "access"; importer: model }
    }

    Component {
        id: listScreen
        PeopleList { objectName: "list"; importer: model }
    }

    Component {
        id: savingScreen
        SavingScreen { objectName: "saving"; importer: model }
    }

    Component {
        id: savedScreen
        SavedScreen { objectName: "saved"; importer: model }
    }

    Component {
        id: failedScreen
        FailedScreen { objectName: "failed"; importer: model }
    }
}
