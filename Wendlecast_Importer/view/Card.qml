import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// The frame of the failed, Full Disk Access and saved screens: a column 480
// wide with its margins (or the stage's width where that is narrower), as
// high as its content, centred in the stage. A card taller than the stage
// scrolls instead of being cut.
Flickable {
    id: card

    default property alias content: column.data
    readonly property int margin: 32

    clip: true
    contentWidth: width
    contentHeight: Math.max(height, column.implicitHeight + 2 * margin)
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height

    ScrollBar.vertical: ScrollBar {
        policy: card.interactive ? ScrollBar.AsNeeded : ScrollBar.AlwaysOff
        Accessible.name: qsTr("Scroll")
    }

    ColumnLayout {
        id: column
        objectName: "cardColumn"
        width: Math.min(480, card.width) - 2 * card.margin
        height: implicitHeight
        x: (card.width - width) / 2
        y: (card.contentHeight - height) / 2
        spacing: 16
    }
}
