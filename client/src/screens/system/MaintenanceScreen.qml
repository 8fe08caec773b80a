import QtQuick
import Tivola

GateScreenLayout {
    id: root

    property var status

    iconName: "construction"
    iconColor: Theme.warning
    heading: "Обновление приложения"
    message: root.status ? root.status.maintenanceMessage : ""
    actionText: "Проверить снова"
    actionIcon: "refresh"
    onActionTriggered: maintenance.checkAgain()

    MaintenanceScreenModel {
        id: maintenance
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }
}
