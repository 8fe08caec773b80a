import QtQuick
import Tivola

ConsentCheckbox {
    title: "Пользовательское соглашение"
    before: "Принимаю "
    linkText: "Пользовательское соглашение"
    after: " проекта."
    tint: Theme.warning
    onLinkActivated: Navigator.push("LegalDocumentScreen",
                                    { slug: "terms", title: "Пользовательское соглашение" })
}
