import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Asked when the window is closed while a save runs. Keeping on is the
// default, for Return and Escape alike; quitting leaves the file unwritten,
// and an earlier one as it was.
Dialog {
    id: question

    // The user chose to stop the save and quit.
    signal stopChosen()

    objectName: "stopSavingQuestion"
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent.width - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: qsTr("Stop saving and quit?")

    onOpened: keepSaving.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: qsTr("The file isn't written yet. If you quit now, nothing is saved, and a file saved there before stays as it was.")
            wrapMode: Text.Wrap
            font: Style.body
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            StandardButton {
                objectName: "quit"
                text: qsTr("Quit")
                onClicked: {
                    question.close()
                    question.stopChosen()
                }
            }

            StandardButton {
                id: keepSaving
                objectName: "keepSaving"
                text: qsTr("Keep Saving")
                highlighted: true // the default button
                onClicked: question.close()
            }
        }

        Keys.onReturnPressed: keepSaving.clicked()
        Keys.onEnterPressed: keepSaving.clicked()
    }
}
