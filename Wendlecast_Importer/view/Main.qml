import QtQuick
import QtQuick.Controls
import Wendlecast.Core

// The program's one window. Closing it ends the program, at once but during
// a save, which the user is asked about first.
ApplicationWindow {
    id: window

    // What the content needs and what suits it best. The shell holds both to
    // the screen's available area, so that on a small screen the window, and
    // the bar with the save button in it, stays within reach.
    readonly property size contentMinimum: Qt.size(560, 620)
    readonly property size contentIdeal: Qt.size(620, 740)

    // Set once the user has chosen to stop a save and quit.
    property bool stopping: false

    objectName: "main"
    title: qsTr("Wendlecast Importer")
    width: contentIdeal.width
    height: contentIdeal.height
    minimumWidth: contentMinimum.width
    minimumHeight: contentMinimum.height
    visible: true

    onClosing: (close) => {
        if (window.stopping || view.importer.stage !== ImporterModel.Saving)
            return
        close.accepted = false
        question.open()
    }

    ImporterView {
        id: view
        anchors.fill: parent
    }

    StopSavingQuestion {
        id: question
        onStopChosen: {
            view.importer.stopSaving()
            window.stopping = true
            window.close()
        }
    }

    // Quitting goes the way the window's close button goes, so that whatever
    // closing asks first (a save still running) is asked here too.
    Shortcut {
        sequences: ["Ctrl+Q", "Ctrl+W"]
        onActivated: window.close()
    }
}
