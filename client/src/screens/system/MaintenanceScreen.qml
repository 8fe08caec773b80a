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
        routeId: root.routeId
    }
}
