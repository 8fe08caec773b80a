import Tivola

// The program's second-rank button: the label and a thin border in the theme's colour.
AppButton {
    appearance: Theme.outlinedButton
}
