import QtQml
import Wendlecast.Core

// How the user asked the people list to be ordered and which rows to show.
// Kept by the window's content, so that it lasts while the window is open,
// across readings; the program keeps nothing between launches.
QtObject {
    property int order: RowSearchModel.MostPhotos
    property int show: RowSearchModel.Everyone
}
