# Files of this area in the Tivola QML module (paths relative to client/).
list(APPEND tivola_resources
    assets/ava.png
    assets/certificates/ambassador_bg.png
    assets/certificates/emotional_compass_bg.png
    assets/images/lumo.png
    assets/images/vela.png
    assets/partners/partner_1.png
    assets/partners/partner_1_dark.png
    assets/partners/partner_2.png
    assets/partners/partner_2_dark.png
    assets/partners/partner_3.png
    assets/partners/partner_3_dark.png
    assets/partners/partner_4.png
    assets/partners/partner_4_dark.png
)
