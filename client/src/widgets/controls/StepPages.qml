import QtQuick
import QtQuick.Layouts

// The pages of a step-by-step form, one shown at a time. A plain stack is as tall as its
// tallest page, which pushed a short step's buttons below the window's edge; this one is as
// tall as the page shown.
StackLayout {
    id: pages

    readonly property Item currentPage: currentIndex >= 0 && currentIndex < children.length
                                        ? children[currentIndex] : null

    Layout.fillWidth: true
    Layout.preferredHeight: currentPage ? currentPage.implicitHeight : 0
}
