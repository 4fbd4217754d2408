import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Asked before another library is read while this one's list holds the
// user's ticks and names, which the reading replaces. Keeping the list is
// the default, for Return and Escape alike.
Dialog {
    id: question

    // The library to open once the user agrees, and its name as Photos shows it.
    property string library: ""
    property string libraryName: ""

    // The user chose to open the library.
    signal openChosen(string library)

    objectName: "openLibraryQuestion"
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, parent.width - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
    title: qsTr("Open “%1”?").arg(question.libraryName)

    onOpened: keepList.forceActiveFocus()

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

        Label {
            Layout.fillWidth: true
            text: qsTr("The ticks and names you changed in this list are not kept: the other library's list starts as Photos has it.")
            wrapMode: Text.Wrap
            font: Style.body
        }

        RowLayout {
            Layout.alignment: Qt.AlignRight

            StandardButton {
                objectName: "open"
                text: qsTr("Open")
                onClicked: {
                    question.close()
                    question.openChosen(question.library)
                }
            }

            StandardButton {
                id: keepList
                objectName: "keepList"
                text: qsTr("Keep List")
                highlighted: true // the default button
                onClicked: question.close()
            }
        }

        Keys.onReturnPressed: keepList.clicked()
        Keys.onEnterPressed: keepList.clicked()
    }
}
