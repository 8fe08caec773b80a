import QtQuick
import Tivola

GateScreenLayout {
    id: root

    property bool showDownloads

    iconName: "wifi_off"
    iconColor: Theme.text.smallBody
    heading: "Нет подключения к интернету"
    message: "Включите интернет (Wi‑Fi или мобильные данные), чтобы синхронизировать прогресс и пользоваться всеми разделами."
    secondaryActionText: root.showDownloads ? "Скачанные уроки" : ""
    secondaryActionIcon: "download_done"
    onSecondaryActionTriggered: offline.openDownloads()
    actionText: offline.busy ? "Проверяем…" : "Проверить подключение"
    actionIcon: "refresh"
    action.objectName: "CheckConnectionButton"
    action.enabled: !offline.busy
    action.busy: offline.busy
    action.busyKeepsLabel: true
    onActionTriggered: offline.retry()

    OfflineModeScreenModel {
        id: offline
        // Qt 6.4's qmllint has no type for the model's 64-bit route id.
        routeId: root.routeId // qmllint disable type
    }
}
