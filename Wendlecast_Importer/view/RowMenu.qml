import QtQuick.Controls

// A row's menu, with the row it was opened on.
Menu {
    objectName: "rowMenu"

    property real person: -1
    property string name
    property int photoCount
}
