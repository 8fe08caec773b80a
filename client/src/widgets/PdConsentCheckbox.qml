import QtQuick
import Tivola

ConsentCheckbox {
    title: "Согласие на обработку персональных данных"
    before: "Даю согласие на обработку персональных данных в соответствии с "
    linkText: "Политикой конфиденциальности"
    after: "."
    tint: Theme.brand.primary
    onLinkActivated: Navigator.push("LegalDocumentScreen",
                                    { slug: "privacy", title: "Политика конфиденциальности" })
}
