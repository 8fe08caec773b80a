import QtQuick
import Tivola

// The social worker's and the administrator's home: their bar now, their tabs to come.
AppPage {
    id: root

    StaffShellModel {
        id: shell
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }

    header: StaffShellBar {
        heading: shell.heading
        displayName: shell.displayName
        busy: shell.busy
        onSignOutClicked: shell.signOut()
    }

    ComingSoon {
        anchors.fill: parent
    }
}
