pragma Singleton
import QtQuick

// The desktop's text styles, colours and number formats as the screens use
// them. Sizes follow the platform's default font, scaled by the ratios
// between the standard styles (body 13, headline 13 bold, title 3 15,
// title 2 17, caption 10), so the window keeps the desktop's proportions
// at whatever size the user picked.
QtObject {
    readonly property font base: Application.font

    readonly property font body: scaled(13, Font.Normal)
    readonly property font bodyMedium: scaled(13, Font.Medium)
    readonly property font headline: scaled(13, Font.Bold)
    readonly property font title3Medium: scaled(15, Font.Medium)
    readonly property font title2Semibold: scaled(17, Font.DemiBold)
    readonly property font caption: scaled(10, Font.Normal)

    // The fixed-pitch family that stands in for monospaced digits, which the
    // proportional font cannot be asked for here.
    readonly property string digitFamily: "monospace"

    function scaled(size, weight) {
        const ratio = size / 13
        const chosen = { family: base.family, weight: weight }
        if (base.pointSize > 0)
            chosen.pointSize = Math.max(base.pointSize * ratio, 8)
        else
            chosen.pixelSize = Math.max(Math.round(base.pixelSize * ratio), 11)
        return Qt.font(chosen)
    }

    function mix(a, b, amount) {
        return Qt.rgba(a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount,
                       a.b + (b.b - a.b) * amount, 1)
    }

    function isDark(palette) {
        return palette.window.hslLightness < 0.5
    }

    // The dimmer label colour: the text colour drawn part of the way
    // towards the background, dim enough to step back but still readable.
    function secondary(palette) {
        return mix(palette.windowText, palette.window, 0.4)
    }

    // A system-like green with enough contrast on either background.
    function green(palette) {
        return isDark(palette) ? "#32d74b" : "#1b8a35"
    }

    function divider(palette) {
        return mix(palette.windowText, palette.window, 0.82)
    }

    // Counts of people: plain decimals, never grouped.
    function decimal(count) {
        return Number(count).toFixed(0)
    }

    // Counts of photos: the locale's own number format, with its grouping.
    function grouped(count) {
        return Number(count).toLocaleString(Qt.locale(), "f", 0)
    }

    // A fixed text with counts in it, as rich text whose digits are set in
    // the fixed-pitch family so counts keep their width as they change. Only
    // for our own texts and numbers: anything a user typed stays plain text.
    function tabular(text) {
        const escaped = String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;")
                                    .replace(/>/g, "&gt;")
        return escaped.replace(/[0-9]+/g,
                               digits => "<font face=\"" + digitFamily + "\">" + digits + "</font>")
    }
}
