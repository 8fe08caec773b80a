import QtQuick
import Tivola

// Stands in for a screen that has not been built yet, so its route can already be reached and
// tells the user, in the screen's own words, that the section is on its way.
AppPage {
    id: root

    // The route's name, kept for whoever looks for this page; never shown.
    property string screenName

    objectName: screenName

    header: AppTitleBar {
        title: root.title
        // Inside a tab the shell is the route; only a page of its own leads back.
        backVisible: Navigator.depth > 1 && Navigator.currentRoute === root.screenName
    }

    ComingSoon {
        anchors.fill: parent
    }
}
