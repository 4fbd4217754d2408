import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// An icon followed by a text on one line, both in the label's style and
// colour. The icon repeats what the text says, so screen readers skip it.
RowLayout {
    id: symbolLabel

    property url source
    property alias text: label.text
    property alias font: label.font
    property alias color: label.color

    spacing: 6

    FontMetrics {
        id: metrics
        font: label.font
    }

    Symbol {
        source: symbolLabel.source
        size: Math.round(metrics.height)
        color: label.color
        Accessible.ignored: true
    }

    Label {
        id: label
        Layout.fillWidth: true
        wrapMode: Text.Wrap
    }
}
