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
    actionText: offline.checking ? "Проверяем…" : "Проверить подключение"
    actionIcon: "refresh"
    action.objectName: "CheckConnectionButton"
    action.enabled: !offline.checking
    action.busy: offline.checking
    action.busyKeepsLabel: true
    onActionTriggered: offline.retry()

    OfflineModeScreenModel {
        id: offline
        routeId: root.routeId
    }
}
